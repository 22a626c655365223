/*
 * Projects the target's world position through the main camera in each LateUpdate and places this
 * element there at depth 0.
 */
#include "presentation/WorldToScreen.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

void WorldToScreen::Awake() {
    cam = engine::Camera::Main();
}

void WorldToScreen::LateUpdate() {
    if (!target || !cam) return;
    const glm::vec3 screen = cam->WorldToScreenPoint(target->transform().Position());
    transform().SetPosition({screen.x, screen.y, 0});
}

}  // namespace game
