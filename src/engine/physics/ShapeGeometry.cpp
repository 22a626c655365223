/*
 * Turns colliders into world-space shapes and answers distance and overlap questions about them.
 * CaptureShape has to fill a WorldShape first, because the tests read only what it stored and
 * never go back to the collider or its transform. An overlap question first compares bounds, then
 * goes to a test chosen by the pair of types: centre distance for spheres, segment distance for
 * two capsules, a search along the segment for a capsule and a box, separating axes for two boxes.
 * Touching counts as overlap throughout, and NaN placements fail the comparisons.
 */
#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// max(0, d), with a non-finite placement (NaN) counting as infinitely far.
float OutsideDistance(float d) {
    // NaN fails both this comparison and the next, which is how it ends up at infinity instead of
    // 0.
    if (d > 0) return d;
    return d <= 0 ? 0.0f : std::numeric_limits<float>::infinity();
}

float MaxComponent(glm::vec3 v) {
    return std::max({v.x, v.y, v.z});
}

glm::vec3 ClosestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A capsule no taller than its diameter has a segment of zero length; dividing by len2 would
    // then give NaN.
    if (len2 <= 0) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Squared distance between segments p1q1 and p2q2 (closest points of two segments).
float SegmentSegmentDistance2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    // With r = p1 - p2, the squared distance is smallest where a * s - b * t = -c and b * s - e *
    // t = -f; the branches below solve this pair with s and t held to 0..1.
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float kEps = 1e-12f;
    float s = 0, t = 0;
    if (a <= kEps && e <= kEps) {
        s = t = 0;
    } else if (a <= kEps) {
        // The first segment is a point, so s stays 0 and t is the projection of p1 onto the
        // second.
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // denom is a * e times the squared sine of the angle between the segments, so it
            // vanishes when they are parallel. Any s then serves as a start, and 0 is taken.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // The best t for the chosen s. If it falls outside 0..1 it is clamped, and s must be
            // solved again for that end. Example: (0,0,0)-(2,0,0) against (3,1,0)-(3,3,0) gives s
            // = 1.5, clamped to 1, then t = -0.5, clamped to 0, and s = 6 / 4, clamped to 1; the
            // squared distance is 2.
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(diff, diff);
}

float DistanceToBox(const WorldShape& box, glm::vec3 p) {
    // In the box's own frame the nearest point is a plain clamp per axis. Rotation keeps lengths,
    // so the result is also the world distance; a point inside clamps to itself and gives 0.
    const glm::vec3 local = glm::inverse(box.rotation) * (p - box.center);
    const glm::vec3 clamped = glm::clamp(local, -box.halfExtents, box.halfExtents);
    return glm::length(local - clamped);
}

// The distance from a point moving along a segment to a convex box is convex in the segment
// parameter, so a golden-section search finds its minimum.
float SegmentBoxDistance(glm::vec3 a, glm::vec3 b, const WorldShape& box) {
    constexpr float kInvPhi = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
    float f1 = DistanceToBox(box, a + (b - a) * x1), f2 = DistanceToBox(box, a + (b - a) * x2);
    // Each step keeps one probe and computes one new one, shrinking the interval by 0.618; 40
    // steps leave about 4e-9 of the segment. A probe at distance 0 ends the search early, as
    // nothing can be lower.
    for (int i = 0; i < 40 && (f1 > 0 && f2 > 0); ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = DistanceToBox(box, a + (b - a) * x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = DistanceToBox(box, a + (b - a) * x2);
        }
    }
    // The probes stay strictly inside the interval, so the two ends are measured separately for a
    // minimum that lies on one.
    return std::min({f1, f2, DistanceToBox(box, a), DistanceToBox(box, b)});
}

// Separating axis test of two oriented boxes (15 axes).
bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // The columns of each matrix are that box's axes in world space.
    const glm::mat3 ra = glm::mat3_cast(a.rotation), rb = glm::mat3_cast(b.rotation);
    const glm::vec3 t = b.center - a.center;
    auto separated = [&](glm::vec3 axis) {
        const float len2 = glm::dot(axis, axis);
        if (len2 < 1e-10f) return false;  // parallel edges: covered by the face axes
        float pa = 0, pb = 0;
        for (int i = 0; i < 3; ++i) {
            pa += a.halfExtents[i] * std::abs(glm::dot(ra[i], axis));
            pb += b.halfExtents[i] * std::abs(glm::dot(rb[i], axis));
        }
        // Both sides grow with the axis length, so cross products need no normalizing. The strict
        // comparison lets boxes that just touch count as overlapping.
        return std::abs(glm::dot(t, axis)) > pa + pb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(ra[i]) || separated(rb[i])) return false;
    // Two boxes can be kept apart by a pair of edges alone, which no face axis shows; the cross
    // products cover those cases.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(ra[i], rb[j]))) return false;
    return true;
}

// A quick look at two shapes' bounds before their exact test, widened by the rounding slack so
// that it never turns away a pair the exact tests accept; written so that a non-finite placement
// (NaN) never overlaps anything. Symmetric in the two shapes.
bool BoundsMeet(glm::vec3 minA, glm::vec3 maxA, glm::vec3 minB, glm::vec3 maxB) {
    for (int i = 0; i < 3; ++i) {
        // Slack grows with the coordinates: with all four bounds near 100 it is 1e-6 * 201, about
        // 0.0002.
        const float slack = BoundsSlack(std::max(std::abs(maxA[i]), std::abs(minB[i])) +
                                        std::max(std::abs(maxB[i]), std::abs(minA[i])));
        if (!(maxA[i] + slack >= minB[i]) || !(maxB[i] + slack >= minA[i])) return false;
    }
    return true;
}

// Reads the placement fields of the shape's type, so it must run after they are set.
void SetBounds(WorldShape& s) {
    switch (s.type) {
        case ColliderShape::Sphere:
            s.boundsMin = s.center - glm::vec3(s.radius);
            s.boundsMax = s.center + glm::vec3(s.radius);
            break;
        case ColliderShape::Box: {
            const glm::mat3 r = glm::mat3_cast(s.rotation);
            glm::vec3 extent(0);
            // Sums how far each half edge reaches along the world axes. A box with half extents of
            // 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
            for (int i = 0; i < 3; ++i) extent += glm::abs(r[i]) * s.halfExtents[i];
            s.boundsMin = s.center - extent;
            s.boundsMax = s.center + extent;
            break;
        }
        case ColliderShape::Capsule:
            s.boundsMin = glm::min(s.segmentA, s.segmentB) - glm::vec3(s.radius);
            s.boundsMax = glm::max(s.segmentA, s.segmentB) + glm::vec3(s.radius);
            break;
    }
}

}  // namespace

// Writes only the fields its type uses; the others keep whatever `s` held before, so they must not
// be read.
void CaptureShape(const Collider& collider, const Transform& t, WorldShape& s) {
    const glm::vec3 scale = glm::abs(t.LossyScale());
    s.type = collider.Shape();
    // The same point either way; Position skips a product for the common centred volume.
    s.center =
        collider.Center() == glm::vec3(0) ? t.Position() : t.TransformPoint(collider.Center());
    if (s.type != ColliderShape::Sphere) s.rotation = t.Rotation();  // a sphere has no use for it
    switch (s.type) {
        case ColliderShape::Sphere:
            // A sphere stays round under uneven scale by taking the largest of the three factors.
            s.radius = std::abs(static_cast<const SphereCollider&>(collider).Radius()) *
                       MaxComponent(scale);
            break;
        case ColliderShape::Box:
            s.halfExtents =
                glm::abs(static_cast<const BoxCollider&>(collider).Size()) * scale * 0.5f;
            break;
        case ColliderShape::Capsule: {
            const auto& c = static_cast<const CapsuleCollider&>(collider);
            const int axis = c.Direction();
            // The two axes across the capsule: for direction 1 these are 2 and 0.
            const float side = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            s.radius = std::abs(c.Radius()) * side;
            // Height includes both round caps, so height 2 with radius 0.5 at scale 1 leaves 0.5
            // each way from the centre. A height below the diameter gives 0, and the capsule acts
            // as a sphere.
            const float half = std::max(0.0f, std::abs(c.Height()) * scale[axis] * 0.5f - s.radius);
            glm::vec3 dir(0);
            dir[axis] = 1;
            dir = s.rotation * dir;
            s.segmentA = s.center - dir * half;
            s.segmentB = s.center + dir * half;
            break;
        }
    }
    // Last, since the bounds derive from the fields set above.
    SetBounds(s);
}

float DistanceToShape(const WorldShape& s, glm::vec3 p) {
    switch (s.type) {
        case ColliderShape::Sphere:
            return SphereDistance(s.center, s.radius, p);
        case ColliderShape::Box:
            return OutsideDistance(DistanceToBox(s, p));
        case ColliderShape::Capsule:
            return OutsideDistance(glm::length(p - ClosestOnSegment(s.segmentA, s.segmentB, p)) -
                                   s.radius);
    }
    return 0;
}

bool SphereTouches(const WorldShape& s, glm::vec3 centre, float radius) {
    switch (s.type) {
        case ColliderShape::Sphere:
            return SpheresTouch(s.center, s.radius, centre, radius);
        case ColliderShape::Box: {
            const glm::vec3 local = glm::inverse(s.rotation) * (centre - s.center);
            const glm::vec3 d = local - glm::clamp(local, -s.halfExtents, s.halfExtents);
            // Compares squares, which avoids a square root; a centre inside the box gives d = 0.
            return glm::dot(d, d) <= radius * radius;
        }
        case ColliderShape::Capsule:
            return SpheresTouch(ClosestOnSegment(s.segmentA, s.segmentB, centre), s.radius, centre,
                                radius);
    }
    return false;
}

bool SphereOverlaps(const WorldShape& shape, glm::vec3 centre, float radius) {
    // The sphere's bounds as its shape holds them (SetBounds).
    return BoundsMeet(centre - glm::vec3(radius), centre + glm::vec3(radius), shape.boundsMin,
                      shape.boundsMax) &&
           SphereTouches(shape, centre, radius);
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    // Spheres go first and skip the bounds check below, because SphereOverlaps makes its own from
    // centre and radius.
    if (a.type == ColliderShape::Sphere) return SphereOverlaps(b, a.center, a.radius);
    if (b.type == ColliderShape::Sphere) return SphereOverlaps(a, b.center, b.radius);
    if (!BoundsMeet(a.boundsMin, a.boundsMax, b.boundsMin, b.boundsMax)) return false;
    if (a.type == ColliderShape::Capsule && b.type == ColliderShape::Capsule) {
        const float r = a.radius + b.radius;
        return SegmentSegmentDistance2(a.segmentA, a.segmentB, b.segmentA, b.segmentB) <= r * r;
    }
    // Spheres and capsule pairs are already handled, so the other shape here is a box.
    if (a.type == ColliderShape::Capsule)
        return SegmentBoxDistance(a.segmentA, a.segmentB, b) <= a.radius;
    if (b.type == ColliderShape::Capsule)
        return SegmentBoxDistance(b.segmentA, b.segmentB, a) <= b.radius;
    return BoxesOverlap(a, b);
}

}  // namespace engine
