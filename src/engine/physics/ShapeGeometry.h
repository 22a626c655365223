#pragma once
// Internal: collider shapes placed in the world, and the exact overlap tests between them.
// No promises beyond the physics module and its benchmarks.
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A capsule's test reads its first 32 bytes only (a fight's bodies are capsules, read cold).
struct WorldShape {
    ColliderShape type = ColliderShape::Sphere;
    float radius = 0;       // sphere and capsule
    glm::vec3 segmentA{0};  // capsule core segment
    glm::vec3 segmentB{0};
    glm::vec3 center{0};       // sphere and box centre
    glm::vec3 halfExtents{0};  // box, along its own axes
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 boundsMin{0};  // world axis-aligned bounds
    glm::vec3 boundsMax{0};
};

// Reads the collider's current world placement into `shape`.
void CaptureShape(const Collider& collider, WorldShape& shape);
// Distance from `point` to the shape (0 inside it): what query results are ordered by.
float DistanceToShape(const WorldShape& shape, glm::vec3 point);

// The one overlap test of the physics module: queries, trigger contacts and
// Collider::OverlapsSphere all decide by it, and every cheaper test in front of it (bounds,
// cells) only ever lets more through, so the paths agree to the last bit. Touching counts.
inline bool SpheresTouch(glm::vec3 a, float radiusA, glm::vec3 b, float radiusB) {
    const glm::vec3 d = a - b;
    const float reach = radiusA + radiusB;
    return d.x * d.x + d.y * d.y + d.z * d.z <= reach * reach;  // symmetric in a and b
}
// DistanceToShape of a sphere.
inline float SphereDistance(glm::vec3 centre, float radius, glm::vec3 point) {
    const glm::vec3 d = point - centre;
    const float outside = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - radius;
    if (outside > 0) return outside;
    return outside <= 0 ? 0.0f : std::numeric_limits<float>::infinity();  // NaN: far away
}
// Whether the sphere (centre, radius) reaches the shape.
bool SphereTouches(const WorldShape& shape, glm::vec3 centre, float radius);
// Whether the shapes overlap: for a sphere, SphereTouches of the other shape.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

// How far rounding may move a bound computed near `magnitude` (coordinates, extents): the
// margin by which the cheaper tests widen what they let through.
inline float BoundsSlack(float magnitude) {
    return 1e-6f * (1.0f + (magnitude < 0 ? -magnitude : magnitude));
}

}  // namespace engine
