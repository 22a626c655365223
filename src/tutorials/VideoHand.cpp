/*
 * Places a hand graphic at the pointer in LateUpdate and swaps its open and pressed pictures,
 * while changes of the match state switch the whole hand object on and off. The two components
 * meet only in the static SetActive, which goes through the registered instance, so neither holds
 * a pointer to the other.
 */
#include "tutorials/VideoHand.h"

#include "match/MatchManager.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace game {

using State = MatchManager::MatchState;

VideoHand* VideoHand::instance = nullptr;

void VideoHand::SetActive(bool active) {
    if (instance) instance->gameObject().SetActive(active);
}

void VideoHand::Awake() {
    instance = this;
}

void VideoHand::OnDestroy() {
    // Clears the pointer only while it still names this object, so a newer hand that has already
    // woken stays registered.
    if (instance == this) instance = nullptr;
}

void VideoHand::LateUpdate() {
    const glm::vec2 p = engine::Input::PointerPosition();
    if (hand) hand->SetPosition({p.x, p.y, 0});
    const bool pressed = engine::Input::GetPointer();
    if (handClick) handClick->SetActive(pressed);
    if (handNormal) handNormal->SetActive(!pressed);
}

void VideoHandBehaviour::Awake() {
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](State oldState, State newState) { OnMatchStateChanged(oldState, newState); });
}

void VideoHandBehaviour::OnMatchStateChanged(State, State newState) {
    switch (newState) {
        case State::phasePreStart:
        case State::upgradePhaseStarted:  // the player taps an upgrade
        case State::matchWinUI:
        case State::matchFailed:
            VideoHand::SetActive(true);
            break;
        case State::phasePlayed:
            VideoHand::SetActive(false);
            break;
        // The remaining states leave the hand as it was, shown or hidden.
        default:
            break;
    }
}

}  // namespace game
