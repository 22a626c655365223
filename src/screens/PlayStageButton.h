#pragma once
// PlayStageButton: the button that starts the fight of a phase. It slides in from the side when
// the army is ready (phaseStarted) and out again once pressed, by moving its rectangle's pivot x
// between 0 (hidden: the anchoring puts that pivot off screen) and 1 (shown).
//
// Two seconds into a phasePreStart with units already on the grid (the survivors of the last
// phase) it enters phaseStarted itself, unless the state has moved on meanwhile.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "match/MatchState.h"

namespace engine {
class RectTransform;
}

namespace game {

class PlayStageButton : public engine::Component {
public:
    static constexpr float SlideTime = 0.2f;
    static constexpr float SurvivorsCheckDelay = 2;

    engine::RectTransform* rect = nullptr;  // its own rectangle, taken in Awake

    void Awake() override;
    void OnDestroy() override;

    void OnMatchStateChanged(MatchState oldState, MatchState newState);
    void OnClick();

private:
    void Slide(float pivotX);
    void CheckSurvivors();

    engine::Subscription matchStateChanged_;
    engine::Subscription click_;
};

}  // namespace game
