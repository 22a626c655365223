#pragma once
// Internal: collider shapes placed in the world, and the exact overlap tests between them.
// No promises beyond the physics module and its benchmarks.
#include <cmath>
#include <cstddef>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// Everything a capsule's tests read lies on its first cache line: a fight's bodies are capsules,
// read cold by every contact and range check.
struct alignas(64) WorldShape {
    ColliderShape type = ColliderShape::Sphere;
    float radius = 0;       // sphere and capsule
    glm::vec3 segmentA{0};  // capsule core segment
    glm::vec3 segmentB{0};
    glm::vec3 boundsMin{0};  // world axis-aligned bounds
    glm::vec3 boundsMax{0};
    glm::vec3 center{0};       // sphere and box centre
    glm::vec3 halfExtents{0};  // box, along its own axes
    glm::quat rotation{1, 0, 0, 0};
};
static_assert(offsetof(WorldShape, center) <= 64, "a capsule's test data fits one cache line");

// Reads the collider's current world placement into `shape`; `transform` is the collider's.
void CaptureShape(const Collider& collider, const Transform& transform, WorldShape& shape);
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
// Whether the shapes overlap: for a sphere, SphereOverlaps of the other shape.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
// ShapesOverlap of a sphere's shape (centre, radius) and `shape`, from the sphere's placement
// alone: the trigger step has it at hand and need not read the sphere's shape.
bool SphereOverlaps(const WorldShape& shape, glm::vec3 centre, float radius);

// How far rounding may move a bound computed near `magnitude` (coordinates, extents): the
// margin by which the cheaper tests widen what they let through.
inline float BoundsSlack(float magnitude) {
    return 1e-6f * (1.0f + (magnitude < 0 ? -magnitude : magnitude));
}

}  // namespace engine
