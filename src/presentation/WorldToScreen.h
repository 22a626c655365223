#pragma once
// WorldToScreen: keeps a screen-space UI element over a world object. In a screen-space canvas
// element world units are screen pixels, so the camera's screen point is the element's position.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class WorldToScreen : public engine::Component {
public:
    // The world object to follow (authored); the element stays put while it is none or gone.
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Camera> cam;  // the main camera when the component is created

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace game
