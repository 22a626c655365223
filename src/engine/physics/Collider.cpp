#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider(ColliderShape shape) : shape_(shape), id_(PhysicsWorld::Get().NextId()) {}

Collider::~Collider() {
    if (registered_) PhysicsWorld::Get().Unregister(*this, false);
}

void Collider::SetCenter(glm::vec3 center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (registered_) PhysicsWorld::Get().ShapeChanged(*this);
}

bool Collider::OverlapsSphere(glm::vec3 centre, float radius) const {
    if (!registered_) return false;
    return DistanceToShape(PhysicsWorld::Get().ShapeOf(*this), centre) <= radius;
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(*this);
}
void Collider::OnDisable() {
    PhysicsWorld::Get().Unregister(*this, true);
}

}  // namespace engine
