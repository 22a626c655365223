#pragma once
// A sphere volume: centre (local) and radius. The radius may be changed every frame (a growing
// area of effect): queries and contacts see the new size at once.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    explicit SphereCollider(float radius) : Collider(ColliderShape::Sphere), radius_(radius) {}

    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeChanged();
    }

private:
    float radius_ = 0.5f;
};

}  // namespace engine
