#pragma once
// Frustum: the six planes of a camera's view volume, taken from its view-projection matrix, so
// the render queue can leave out what lies wholly outside the picture. Planes face inwards; a
// bounding sphere is outside when it lies wholly behind any one of them.
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection) {
        const glm::mat4 m = glm::transpose(viewProjection);  // m[i] is row i of viewProjection
        planes_[0] = m[3] + m[0];                            // left
        planes_[1] = m[3] - m[0];                            // right
        planes_[2] = m[3] + m[1];                            // bottom
        planes_[3] = m[3] - m[1];                            // top
        planes_[4] = m[3] + m[2];                            // near
        planes_[5] = m[3] - m[2];                            // far
        for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
    }

    bool Intersects(glm::vec3 center, float radius) const {
        for (const glm::vec4& p : planes_)
            if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
        return true;
    }

private:
    glm::vec4 planes_[6];
};

}  // namespace engine
