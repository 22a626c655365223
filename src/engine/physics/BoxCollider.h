#pragma once
// A box volume: centre (local) and full size along the object's local axes; it turns with the
// object.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    explicit BoxCollider(glm::vec3 size) : Collider(ColliderShape::Box), size_(size) {}

    glm::vec3 Size() const { return size_; }
    void SetSize(glm::vec3 size) {
        size_ = size;
        ShapeChanged();
    }

private:
    glm::vec3 size_{1};
};

}  // namespace engine
