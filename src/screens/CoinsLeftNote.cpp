/*
 * Listens for the start of the fight and shows the note if a card could still be bought. The
 * object is inactive while hidden, yet its subscription stays alive and is what switches it on
 * again.
 */
#include "screens/CoinsLeftNote.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "placement/Slot.h"
#include "placement/SlotsController.h"

namespace game {

using State = MatchManager::MatchState;

void CoinsLeftNote::Awake() {
    gameObject().SetActive(false);
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](State oldState, State newState) { OnMatchStateChanged(oldState, newState); });
}

void CoinsLeftNote::OnDestroy() {
    matchStateChanged_.Unsubscribe();
}

bool CoinsLeftNote::Shown() const {
    // Once faded the object is still active, so alpha decides; without a canvas group the note
    // stays shown.
    return gameObject().ActiveSelf() && (!canvasGroup || canvasGroup->alpha > 0);
}

void CoinsLeftNote::OnMatchStateChanged(State oldState, State newState) {
    if (newState != State::phasePlayed || oldState != State::phaseStarted) return;
    const MatchManager* match = MatchManager::Instance;
    // The cards are still as the player left them: one that can be dragged means a unit was
    // affordable and the grid had room.
    const bool couldBuy =
        slots && std::any_of(slots->Slots().begin(), slots->Slots().end(),
                             [](const Slot* slot) { return slot && slot->slotAvailable; });
    if (!match || !couldBuy) return;
    if (text) text->SetText(std::to_string(match->CurrentMoney()) + " coins left unspent!");
    gameObject().SetActive(true);
    if (!canvasGroup) return;
    // A fade left from an earlier showing would pull the new note's alpha down. The new fade
    // starts after 2.5 seconds and ends at 2.9.
    engine::Tweens::Kill(canvasGroup);
    canvasGroup->alpha = 1;
    engine::UiTweens::Fade(*canvasGroup, 0, FadeSeconds).SetDelay(ShowSeconds);
}

}  // namespace game
