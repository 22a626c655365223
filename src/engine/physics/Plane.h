#pragma once
// An infinite plane: the points p with dot(normal, p) + distance = 0.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ray.h"

namespace engine {

struct Plane {
    glm::vec3 normal{0, 1, 0};  // unit length
    float distance = 0;

    Plane() = default;
    // The plane through `point` facing `inNormal`.
    Plane(glm::vec3 inNormal, glm::vec3 point)
        : normal(glm::normalize(inNormal)), distance(-glm::dot(normal, point)) {}

    float GetDistanceToPoint(glm::vec3 p) const { return glm::dot(normal, p) + distance; }

    // Where the ray meets the plane. Returns false when the ray is parallel to the plane
    // (enter = 0) or meets it only behind its origin (enter = that negative distance).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
