#pragma once
// Billboard: keeps a world-space label or bar facing the way the camera looks, so its face stays
// parallel to the screen. Takes the main camera the first frame one exists.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace game {

class Billboard : public engine::Component {
public:
    engine::Ref<engine::Camera> cam;

    void LateUpdate() override;
};

}  // namespace game
