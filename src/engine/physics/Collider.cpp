#include "engine/physics/Collider.h"

#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider(ColliderShape shape) : id_(PhysicsWorld::Get().NextId()), shape_(shape) {}

Collider::~Collider() {
    if (registered_) PhysicsWorld::Get().Unregister(*this, false);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(glm::vec3 center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (registered_) PhysicsWorld::Get().Changed(*this);
}

void Collider::OnTransformChanged() {
    PhysicsWorld::Get().Changed(*this);
}

bool Collider::OverlapsSphere(glm::vec3 centre, float radius) const {
    if (!registered_) return false;
    return SphereTouches(PhysicsWorld::Get().ShapeOf(*this), centre, radius);
}

void* Collider::FindAttached(const void* key, void* (*lookup)(const GameObject&)) const {
    // The object is read only when some object's components changed since the last look: in a
    // fight that is rare (volumes come from pools), and the other side of a contact is cold.
    Refresh();
    for (const Lookup& l : lookups_)
        if (l.key == key) return l.found;
    // Newest first: the slot looked up longest ago makes room.
    lookups_[1] = lookups_[0];
    lookups_[0] = {key, lookup(gameObject())};
    return lookups_[0].found;
}

void Collider::Refresh() const {
    // Current first: even the pointer to the object lies on another cache line.
    if (componentsStamp_.Current() || !componentsStamp_.Changed(gameObject())) return;
    const GameObject& object = gameObject();
    for (Lookup& l : lookups_) l = {};
    firstReceiver_ = {};
    moreReceivers_.clear();
    for (const auto& component : object.Components())
        if (auto* r = dynamic_cast<ITriggerReceiver*>(component.get())) {
            if (!firstReceiver_.receiver)
                firstReceiver_ = {r, component.get()};
            else
                moreReceivers_.push_back({r, component.get()});
        }
    hasReceivers_ = firstReceiver_.receiver != nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(*this);
}
void Collider::OnDisable() {
    PhysicsWorld::Get().Unregister(*this, true);
}

}  // namespace engine
