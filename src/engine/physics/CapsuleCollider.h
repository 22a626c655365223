#pragma once
// A capsule volume: a segment along one local axis (0 = x, 1 = y, 2 = z) swept by a sphere.
// Height is the full length including both caps; a height below twice the radius is a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    CapsuleCollider(float radius, float height)
        : Collider(ColliderShape::Capsule), radius_(radius), height_(height) {}

    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeChanged();
    }
    float Height() const { return height_; }
    void SetHeight(float height) {
        height_ = height;
        ShapeChanged();
    }
    int Direction() const { return direction_; }
    // Axes outside 0..2 are taken as y.
    void SetDirection(int axis) {
        direction_ = axis >= 0 && axis <= 2 ? axis : 1;
        ShapeChanged();
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
