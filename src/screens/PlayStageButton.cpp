/*
 * Ties the button to the match state so that one press starts one fight. Entering phasePreStart
 * schedules CheckSurvivors, which may move the match on to phaseStarted; that change comes back
 * through OnMatchStateChanged and slides the button in. OnClick then starts the fight and slides
 * it out.
 */
#include "screens/PlayStageButton.h"

#include "match/MatchManager.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "foundation/CoroutineUtility.h"
#include "placement/UnitManager.h"

namespace game {

using State = MatchManager::MatchState;

void PlayStageButton::Awake() {
    rect = GetComponent<engine::RectTransform>();
    // Starts the button at the hidden end, whatever pivot x the scene stored; y is kept.
    if (rect) rect->SetPivot({0, rect->pivot().y});
    if (auto* button = GetComponent<engine::Button>())
        click_ = button->onClick().Subscribe([this] { OnClick(); });
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](State oldState, State newState) { OnMatchStateChanged(oldState, newState); });
}

void PlayStageButton::OnDestroy() {
    matchStateChanged_.Unsubscribe();
    click_.Unsubscribe();
}

void PlayStageButton::OnMatchStateChanged(State, State newState) {
    if (newState == State::phasePreStart)
        CoroutineUtility::Delay(this, SurvivorsCheckDelay, [this] { CheckSurvivors(); });
    else if (newState == State::phaseStarted)
        Slide(1);
}

void PlayStageButton::CheckSurvivors() {
    MatchManager* match = MatchManager::Instance;
    UnitManager* units = UnitManager::Instance();
    // This runs after a delay, so the managers and the state are looked up anew rather than
    // carried over from the event that scheduled it.
    if (!match || !units || match->matchState != State::phasePreStart) return;
    if (units->Units().UnitCount() > 0) match->SetMatchState(State::phaseStarted);
}

void PlayStageButton::OnClick() {
    // A second tap while the button slides out would start the same fight twice.
    MatchManager* match = MatchManager::Instance;
    if (!match || match->matchState != State::phaseStarted) return;
    match->PlayPhase();
    Slide(0);
}

void PlayStageButton::Slide(float pivotX) {
    if (!rect) return;
    engine::RectTransform* r = rect;
    // The start is read from the rectangle instead of being assumed to be 0 or 1, and y is read
    // again at each step, so the slide changes x alone.
    engine::Tweens::To([r] { return r->pivot().x; },
                       [r](float x) {
                           r->SetPivot({x, r->pivot().y});
                       },
                       pivotX, SlideTime, &gameObject());
}

}  // namespace game
