/*
 * Polls the developer keys each frame and, when enabled, refreshes a smoothed frame rate four
 * times a second.
 */
#include "screens/Diagnostics.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "screens/SpeedButton.h"

namespace game {

void Diagnostics::Awake() {
    engine::Time::SetTargetFrameRate(TargetFrameRate);
    if (fpsText) fpsText->gameObject().SetActive(showFps);
}

void Diagnostics::Update() {
    // Only on the key's edges, so a time scale set by anything else is left alone otherwise.
    if (engine::Input::GetKeyDown(FastKey)) engine::Time::SetTimeScale(FastTimeScale);
    // Returns to the speed chosen for the match, not to a fixed 1.
    if (engine::Input::GetKeyUp(FastKey)) engine::Time::SetTimeScale(SpeedButton::MatchTimeScale());
    if (engine::Input::GetKeyDown(QuitKey)) quitRequested_ = true;

    if (!showFps || !fpsText) return;
    const float dt = engine::Time::UnscaledDeltaTime();
    // Each frame moves the average a tenth of the way: one 0.12 s hitch on an average of 0.02
    // gives 0.03, shown as 33 FPS rather than 8.
    smoothedDelta_ += (dt - smoothedDelta_) * 0.1f;
    labelTimer_ -= dt;
    if (labelTimer_ > 0 || smoothedDelta_ <= 0) return;
    labelTimer_ = 0.25f;
    fpsText->SetText(std::to_string(static_cast<int>(std::lround(1 / smoothedDelta_))) + " FPS");
}

}  // namespace game
