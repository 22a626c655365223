#pragma once
// Internal: collider shapes placed in the world, and the exact overlap tests between them.
// No promises beyond the physics module and its benchmarks.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

struct WorldShape {
    ColliderShape type = ColliderShape::Sphere;
    glm::vec3 center{0};       // sphere and box centre
    glm::vec3 halfExtents{0};  // box, along its own axes
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 segmentA{0};  // capsule core segment
    glm::vec3 segmentB{0};
    float radius = 0;        // sphere and capsule
    glm::vec3 boundsMin{0};  // world axis-aligned bounds
    glm::vec3 boundsMax{0};
};

// Reads the collider's current world placement.
WorldShape CaptureShape(const Collider& collider);
// Distance from `point` to the shape (0 inside it).
float DistanceToShape(const WorldShape& shape, glm::vec3 point);
// Whether the shapes overlap; touching counts.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace engine
