/*
 * Stateless tests and scans over entities. The two array readers go from a collider to its entity
 * through Collider::Attached and step over null entries.
 */
#include "units/GameUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "units/Damageable.h"

namespace game {

bool GameUtil::IsDeadOrNull(const Damageable* entity) {
    return !entity || entity->IsDead();
}

Damageable* GameUtil::NearestAlive(glm::vec3 point, engine::Collider* const* colliders,
                                   int collidersCount) {
    float best = std::numeric_limits<float>::max();
    Damageable* result = nullptr;
    for (int i = 0; i < collidersCount; ++i) {
        const engine::Collider* collider = colliders[i];
        if (!collider) continue;
        const glm::vec3 offset = collider->transform().Position() - point;
        const float distance = glm::dot(offset, offset);
        // Squared distances sort like real ones without a root. This cheap test runs before the
        // component lookup, and >= keeps the earlier of two equally near entities.
        if (distance >= best) continue;
        Damageable* entity = collider->Attached<Damageable>();
        if (!entity || entity->IsDead()) continue;
        result = entity;
        best = distance;
    }
    return result;
}

bool GameUtil::ContainsTarget(const Damageable* target, engine::Collider* const* colliders,
                              int collidersCount) {
    if (!target) return false;
    for (int i = 0; i < collidersCount; ++i)
        if (colliders[i] && colliders[i]->Attached<Damageable>() == target) return true;
    return false;
}

bool GameUtil::IsLooking(glm::vec3 lookDir, glm::vec3 targetDir, float angle) {
    const double lengths = static_cast<double>(glm::length(lookDir)) * glm::length(targetDir);
    double degrees = 0;
    // With a near-zero direction the angle stays 0 and passes for a positive limit. The clamp
    // matters because rounding can push the cosine just past 1, where acos gives NaN and the
    // comparison fails. Perpendicular directions give 90, which fails the default 45.
    if (lengths >= 1e-15) {
        const double cosine = std::clamp(glm::dot(lookDir, targetDir) / lengths, -1.0, 1.0);
        degrees = std::acos(cosine) * 180.0 / 3.14159265358979323846;
    }
    return degrees < angle;
}

}  // namespace game
