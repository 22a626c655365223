#pragma once
// UnitCoinsObtained: a floating "+N" label over an opponent that dropped coins. It rises,
// fades out during its second half and switches itself off after one second (the coins counter
// shows it again for the next drop; without a canvas group it destroys itself instead).
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
class Camera;
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class UnitCoinsObtained : public engine::Component {
public:
    static constexpr float StartHeight = 50;  // screen pixels above the unit
    static constexpr float Rise = 50;         // screen pixels
    static constexpr float RiseTime = 1;
    static constexpr float FadeDelay = 0.5f;
    static constexpr float FadeTime = 0.5f;

    engine::Text* coinsText = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;

    void Setup(int coinsAmount, glm::vec3 unitPos, const engine::Camera& cam);
};

}  // namespace game
