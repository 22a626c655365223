#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
std::vector<Camera*>& Registry() {
    // Never destroyed: components may leave it during static destruction at exit.
    static auto* all = new std::vector<Camera*>();
    return *all;
}
}  // namespace

void Screen::SetSize(int width, int height) {
    if (width > 0) width_ = width;
    if (height > 0) height_ = height;
}

Camera* Camera::Main() {
    const auto& all = Registry();
    for (Camera* c : all)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    for (Camera* c : all)
        if (!c->targetTexture) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::All() {
    return Registry();
}

void Camera::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Camera::OnDisable() {
    std::erase(Registry(), this);
}

int Camera::PixelWidth() const {
    return targetTexture ? targetTexture->Width() : Screen::Width();
}
int Camera::PixelHeight() const {
    return targetTexture ? targetTexture->Height() : Screen::Height();
}
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(std::max(PixelHeight(), 1));
}

// View space is the camera's own axes: x = Right, y = Up, z = Forward (left-handed), so that
// with the world's x right and +z away from the camera, +x shows on the right of the screen.
glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 p = t.Position();
    return glm::lookAtLH(p, p + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1);
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const glm::vec2 ndc{clip.x / w, clip.y / w};
    const float depth = glm::dot(world - transform().Position(), transform().Forward());
    return {(ndc.x + 1) * 0.5f * static_cast<float>(PixelWidth()),
            (1 - ndc.y) * 0.5f * static_cast<float>(PixelHeight()), depth};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    const glm::vec2 ndc{screen.x / static_cast<float>(PixelWidth()) * 2 - 1,
                        1 - screen.y / static_cast<float>(PixelHeight()) * 2};
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1, 1);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1, 1);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return Ray(glm::vec3(nearPoint), glm::vec3(farPoint - nearPoint));
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 s) const {
    const Ray ray = ScreenPointToRay({s.x, s.y});
    // The ray's direction has a component of 1 / cos(angle) per unit of forward depth.
    const float along = glm::dot(ray.direction, transform().Forward());
    const float startDepth = glm::dot(ray.origin - transform().Position(), transform().Forward());
    return ray.GetPoint(along > 0 ? (s.z - startDepth) / along : 0);
}

}  // namespace engine
