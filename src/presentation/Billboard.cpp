/*
 * Copies the camera's rotation onto its object in LateUpdate, and does nothing while there is no
 * camera.
 */
#include "presentation/Billboard.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

void Billboard::LateUpdate() {
    if (!cam) cam = engine::Camera::Main();
    if (!cam) return;
    transform().SetRotation(cam->transform().Rotation());
}

}  // namespace game
