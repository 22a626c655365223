/*
 * Runs an endless hand drag between two cards as a routine, which Update starts and stops by what
 * is on the screen and whether the pointer is down. tutorialCo is both the handle and the sign
 * that the lesson is running, so stops go through HideTutorial, which clears it. A swap or the
 * start of a match switches the whole object off.
 */
#include "tutorials/MenuTutorialManager.h"

#include "match/MatchManager.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "progress/SaveLoadManager.h"
#include "screens/FormationController.h"
#include "tutorials/VirtualHand.h"

namespace game {

using State = MatchManager::MatchState;

namespace {

constexpr float kSwapDragSeconds = 1.5f;

// The cards are screen-space elements: their positions are screen pixels.
glm::vec2 ScreenPosition(const engine::Transform& card) {
    const glm::vec3 p = card.Position();
    return {p.x, p.y};
}

}  // namespace

void MenuTutorialManager::Awake() {
    const SaveLoadManager* saves = SaveLoadManager::Instance;
    // A finished lesson leaves before subscribing to anything. Without a save manager the lesson
    // counts as not yet done.
    if (saves && saves->playerSave.formationSwapTutorial) {
        gameObject().SetActive(false);
        return;
    }
    swapped_ = FormationController::OnCardsSwapped.Subscribe([this] { TutorialCompleted(); });
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](State oldState, State newState) { MatchStarted(oldState, newState); });
}

void MenuTutorialManager::OnDisable() {
    swapped_.Unsubscribe();
    matchStateChanged_.Unsubscribe();
}

void MenuTutorialManager::Update() {
    const FormationController* editor = FormationController::Instance;
    if (!editor || !editor->gameObject().ActiveInHierarchy()) return;

    const auto cards = editor->GetSwappableCards();
    // A reserve card on another page of the reserve is not on the screen to be shown.
    const bool onScreen = cards && (*cards)[0]->gameObject().ActiveInHierarchy();
    if (!onScreen) HideTutorial();
    // On the frame of a press the routine may start here and is stopped again just below.
    // isClicking then blocks a restart, and since the release is read after this test, the lesson
    // returns on the following frame.
    if (onScreen && !tutorialCo && !isClicking)
        tutorialCo = StartRoutine(SwapTutorial((*cards)[0], (*cards)[1]));

    if (engine::Input::GetPointerDown()) {
        isClicking = true;
        HideTutorial();
    }
    if (engine::Input::GetPointerUp()) isClicking = false;
}

void MenuTutorialManager::HideTutorial() {
    // SwapTutorial never hides the hand itself, so that happens here. Returning early without a
    // routine avoids hiding a hand that this lesson did not show.
    if (!tutorialCo) return;
    StopRoutine(tutorialCo);
    tutorialCo = {};
    if (VirtualHand::instance) VirtualHand::instance->Hide();
}

engine::Routine MenuTutorialManager::SwapTutorial(engine::Transform* from, engine::Transform* to) {
    VirtualHand* hand = VirtualHand::instance;
    // Waiting before Show means that a lesson stopped on the frame it began never flashes the
    // hand.
    co_await engine::NextFrame{};
    if (!hand) co_return;
    hand->Show();
    while (true)
        co_await hand->DragFromTo(ScreenPosition(*from), ScreenPosition(*to), kSwapDragSeconds);
}

void MenuTutorialManager::TutorialCompleted() {
    if (SaveLoadManager* saves = SaveLoadManager::Instance) {
        saves->playerSave.formationSwapTutorial = true;
        saves->playerSave.SetDirty();
    }
    HideTutorial();
    gameObject().SetActive(false);
}

void MenuTutorialManager::MatchStarted(State oldState, State newState) {
    if (oldState != State::menu || newState != State::phasePreStart) return;
    HideTutorial();
    gameObject().SetActive(false);
}

}  // namespace game
