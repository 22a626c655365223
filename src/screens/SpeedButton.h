#pragma once
// SpeedButton: the 1x/2x toggle of a fight. It is shown only while a fight runs (phasePlayed),
// where a tap switches the game clock between normal and double speed; leaving the fight puts
// the clock back to normal. The choice outlives scene reloads, so the next match fights at the
// same speed, but it lives only as long as the program and is never saved.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "match/MatchState.h"

namespace engine {
class Text;
}

namespace game {

class SpeedButton : public engine::Component {
public:
    static constexpr float FastTimeScale = 2;

    engine::Text* label = nullptr;  // "1x" or "2x"

    // 1 or 2: the speed fights run at.
    static int Speed() { return speed_; }
    // The clock's scale the match wants now: the chosen speed during a fight, else 1.
    static float MatchTimeScale();

    void Awake() override;
    void OnDestroy() override;
    void OnClick();

private:
    void OnMatchStateChanged(MatchState oldState, MatchState newState);
    void Show();

    inline static int speed_ = 1;
    engine::Subscription matchStateChanged_;
    engine::Subscription click_;
};

}  // namespace game
