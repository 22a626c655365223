/*
 * Holds the chosen speed in a static and applies it to the engine's clock. Taps and the start of a
 * fight both go through Show, which sets label and clock together; leaving a fight resets the
 * clock directly and keeps the choice.
 */
#include "screens/SpeedButton.h"

#include "match/MatchManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

using State = MatchManager::MatchState;

float SpeedButton::MatchTimeScale() {
    const MatchManager* match = MatchManager::Instance;
    // A missing MatchManager counts as no fight, which gives normal speed.
    const bool fighting = match && match->matchState == State::phasePlayed;
    return fighting && speed_ == 2 ? FastTimeScale : 1.0f;
}

void SpeedButton::Awake() {
    if (auto* button = GetComponent<engine::Button>())
        click_ = button->onClick().Subscribe([this] { OnClick(); });
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](State oldState, State newState) { OnMatchStateChanged(oldState, newState); });
    // Hidden only after subscribing, since the state event is what shows the button again.
    gameObject().SetActive(false);
}

void SpeedButton::OnDestroy() {
    matchStateChanged_.Unsubscribe();
    click_.Unsubscribe();
}

void SpeedButton::OnClick() {
    speed_ = speed_ == 1 ? 2 : 1;
    Show();
}

void SpeedButton::Show() {
    if (label) label->SetText(speed_ == 2 ? "2x" : "1x");
    engine::Time::SetTimeScale(MatchTimeScale());
}

void SpeedButton::OnMatchStateChanged(State oldState, State newState) {
    if (newState == State::phasePlayed) {
        gameObject().SetActive(true);
        // The choice may be 2 from an earlier fight while the clock is back at 1, so both label
        // and clock are brought in line with it.
        Show();
    } else if (oldState == State::phasePlayed) {
        gameObject().SetActive(false);
        engine::Time::SetTimeScale(1);
    }
}

}  // namespace game
