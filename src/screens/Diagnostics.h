#pragma once
// Diagnostics: the developer's helpers on the match screen.
//   - sets the target frame rate to 60 when created;
//   - a frames-per-second label, shown when the design's debugShowFPS is set;
//   - Tab held: time runs four times faster (released: back to the match's speed);
//   - Escape: asks the app to quit (QuitRequested; the app loop polls it).
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class Diagnostics : public engine::Component {
public:
    static constexpr int TargetFrameRate = 60;
    static constexpr float FastTimeScale = 4;
    static constexpr const char* FastKey = "Tab";
    static constexpr const char* QuitKey = "Escape";

    engine::Text* fpsText = nullptr;
    bool showFps = false;

    static bool QuitRequested() { return quitRequested_; }

    void Awake() override;
    void Update() override;

private:
    inline static bool quitRequested_ = false;
    float smoothedDelta_ = 1.0f / TargetFrameRate;
    float labelTimer_ = 0;
};

}  // namespace game
