#pragma once
// Collider: a volume on a game object that physics queries find and that takes part in trigger
// contacts. Concrete shapes: SphereCollider, BoxCollider, CapsuleCollider.
//
// A collider is known to the physics world while it is enabled and its object is active in the
// hierarchy. Its layer is its object's layer. Shapes are given in the object's local space and
// follow the object's world position, rotation and scale (a sphere's radius scales by the largest
// axis of the world scale).
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class ITriggerReceiver;

enum class ColliderShape { Sphere, Box, Capsule };

class Collider : public Component, private TransformObserver {
public:
    ~Collider() override;

    ColliderShape Shape() const { return shape_; }

    // A trigger reports contacts (see ITriggerReceiver). Every pair of overlapping colliders of
    // which at least one is a trigger is a contact, unless their layers are set apart
    // (Physics::SetLayerContacts); queries find triggers and solids alike.
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);

    // Whether this collider's shape, where it was at the last sync, reaches into the sphere.
    // Touching counts as overlapping. Queries and trigger contacts decide by this same test.
    bool OverlapsSphere(glm::vec3 centre, float radius) const;

    // Registration order: lower ids were created earlier. Orders contacts deterministically.
    std::uint32_t Id() const { return id_; }

    // The first T on this collider's object (as GetComponent<T>), looked up once and kept until a
    // component is added to or removed from the object: contact handlers and query users reach
    // the component that answers for a volume without a lookup by type each time.
    template <class T>
    T* Attached() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(ColliderShape shape);
    // Tells the physics world that the shape changed (radius, size...).
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    void OnTransformChanged() override;
    template <class T>
    static inline const char typeKey_ = 0;
    void* FindAttached(const void* key, void* (*lookup)(const GameObject&)) const;
    // Forgets the components found by Attached and finds the trigger receivers again when the
    // object's components changed since they were looked up.
    void Refresh() const;

    // Laid out by what a frame reads, a cache line at a time: a fighter's body is read cold by
    // its own moves, its attackers' range checks and every hitbox touching it.
    // With the transform observer's link, which a move reads anyway (Changed, range checks):
    std::uint32_t slot_ = 0;  // the world's slot while registered
    bool registered_ = false;

    struct Receiver {
        ITriggerReceiver* receiver = nullptr;
        Ref<Component> component;
    };
    // The trigger receivers in component order; only a collider with receivers reads them.
    std::uint32_t ReceiverCount() const {
        return firstReceiver_.receiver ? 1 + static_cast<std::uint32_t>(moreReceivers_.size()) : 0;
    }
    const Receiver& ReceiverAt(std::uint32_t i) const {
        return i == 0 ? firstReceiver_ : moreReceivers_[i - 1];
    }
    mutable Receiver firstReceiver_;
    mutable std::vector<Receiver> moreReceivers_;

    // A line of its own for contacts and the sync. The components found by Attached and the
    // receivers are valid while the object's components stay as this stamp last saw them.
    struct Lookup {
        const void* key = nullptr;
        void* found = nullptr;
    };
    alignas(64) mutable ComponentsStamp componentsStamp_;
    mutable Lookup lookups_[2];
    std::uint32_t id_;
    ColliderShape shape_;
    bool isTrigger_ = false;
    mutable bool hasReceivers_ = false;
    // The next line: what the sync reads of the shape, with the shapes' own sizes after it.
    alignas(16) glm::vec3 center_{0};
};

template <class T>
T* Collider::Attached() const {
    return static_cast<T*>(FindAttached(
        &typeKey_<T>, [](const GameObject& go) -> void* { return go.GetComponent<T>(); }));
}

}  // namespace engine
