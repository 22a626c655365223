/*
 * Solves dot(normal, origin + t * direction) + distance = 0 for t: from height 5 straight down
 * onto y = 0, -5 / -1 = 5.
 */
#include "engine/physics/Plane.h"

#include <cmath>

namespace engine {

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float facing = glm::dot(ray.direction, normal);
    const float along = -glm::dot(ray.origin, normal) - distance;
    if (std::abs(facing) < 1e-7f) {
        enter = 0;
        return false;
    }
    enter = along / facing;
    return enter > 0;
}

}  // namespace engine
