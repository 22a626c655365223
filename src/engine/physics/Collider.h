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

namespace engine {

class ITriggerReceiver;

enum class ColliderShape { Sphere, Box, Capsule };

class Collider : public Component {
public:
    ~Collider() override;

    ColliderShape Shape() const { return shape_; }

    // A trigger reports contacts (see ITriggerReceiver). Every pair of overlapping colliders of
    // which at least one is a trigger is a contact; queries find triggers and solids alike.
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }

    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);

    // Whether this collider's shape, where it was at the last sync, reaches into the sphere.
    // Touching counts as overlapping.
    bool OverlapsSphere(glm::vec3 centre, float radius) const;

    // Registration order: lower ids were created earlier. Orders contacts deterministically.
    std::uint32_t Id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(ColliderShape shape);
    // Tells the physics world that the shape changed (radius, size...).
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    ColliderShape shape_;
    bool isTrigger_ = false;
    bool registered_ = false;
    std::uint32_t id_;
    std::uint32_t slot_ = 0;  // index in the world's collider list while registered
    glm::vec3 center_{0};
    // The trigger receivers on this object, found again whenever its components change.
    struct Receiver {
        ITriggerReceiver* receiver;
        Ref<Component> component;
    };
    std::vector<Receiver> receivers_;
    std::size_t receiversScannedAt_ = static_cast<std::size_t>(-1);  // component count then
};

}  // namespace engine
