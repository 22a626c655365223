/*
 * Two lessons share one routine handle, one hand and one line of text, so Update shows one at a
 * time and considers the drag lesson first. ShowTutorial and HideTutorial set and clear the handle
 * together with the text, and the routines only move the hand. Match and merge events reach Update
 * through the flags they set.
 */
#include "tutorials/TutorialManager.h"

#include "match/MatchManager.h"

#include "designdata/GameDesign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "foundation/CoroutineUtility.h"
#include "placement/Grid.h"
#include "placement/UnitGroup.h"
#include "placement/UnitManager.h"
#include "tutorials/TutorialUI.h"
#include "tutorials/VirtualHand.h"

namespace game {

using State = MatchManager::MatchState;

namespace {

constexpr float kLessonsAfterPreStart = 2;
constexpr float kNoUnitsThreshold = 1;
constexpr float kMergeThreshold = 3;
constexpr float kDragSeconds = 1;
constexpr float kMergeDragSeconds = 1.5f;

}  // namespace

void TutorialManager::Awake() {
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](State oldState, State newState) { OnMatchStateChanged(oldState, newState); });
    merged_ = UnitGroup::onMerge.Subscribe([this] { OnMerge(); });
}

void TutorialManager::Start() {
    cam = engine::Camera::Main();
    onTutorialTextChange.Raise("");
    // Only a loaded config with the flag off removes the tutorial; without a config it stays.
    if (GameDesign::config && !GameDesign::config->tutorial) engine::Destroy(&gameObject());
}

void TutorialManager::OnMatchStateChanged(State, State newState) {
    // Clearing gameStarted stops the timers and new lessons, while Update goes on tracking the
    // pointer.
    if (newState == State::phasePlayed) {
        gameStarted = false;
        HideTutorial();
    } else if (newState == State::phasePreStart) {
        CoroutineUtility::Delay(this, kLessonsAfterPreStart, [this] { gameStarted = true; });
    }
}

void TutorialManager::OnMerge() {
    // The first merge counts even if its lesson was never shown. Without this return, later merges
    // would hide whatever lesson is showing at the time.
    if (mergeTutorialCompleted) return;
    HideTutorial();
    mergeTutorialCompleted = true;
}

// Call this only while tutorialCo is empty: a second start would overwrite the handle and put the
// older routine out of HideTutorial's reach.
void TutorialManager::ShowTutorial(engine::Routine cor, const std::string& text) {
    tutorialCo = StartRoutine(std::move(cor));
    onTutorialTextChange.Raise(text);
}

void TutorialManager::HideTutorial() {
    // Pointer presses call this whether or not a lesson is showing; the check spares listeners an
    // empty text each time.
    if (!tutorialCo) return;
    StopRoutine(tutorialCo);
    tutorialCo = {};
    onTutorialTextChange.Raise("");
    if (VirtualHand::instance) VirtualHand::instance->Hide();
}

void TutorialManager::Update() {
    // The pointer is read before the lessons are judged, so a press hides the lesson and blocks a
    // new one in the same frame, and a release lets it return at once. It also runs before the
    // gameStarted check, so isClicking stays right between phases.
    if (engine::Input::GetPointerDown()) {
        isClicking = true;
        HideTutorial();
    }
    if (engine::Input::GetPointerUp()) isClicking = false;
    if (!gameStarted) return;

    const bool hasGroups = HasUnitGroups();
    if (!noUnitsTutorialCompleted) {
        if (!tutorialCo && !hasGroups) {
            // Time adds up over separate spells: an empty grid for 0.6 s twice makes 1.2 s and
            // passes the 1 s threshold. It also runs while the pointer is held, which delays only
            // the showing.
            noUnitsTimer += engine::Time::DeltaTime();
            if (noUnitsTimer >= kNoUnitsThreshold && !isClicking)
                ShowTutorial(NoUnitsTutorial(), "Drag units!");
        }
        if (tutorialCo && hasGroups) {
            HideTutorial();
            noUnitsTutorialCompleted = true;
        }
    }
    // A drag lesson started just above also returns here, so two lessons cannot start in one
    // frame.
    if (mergeTutorialCompleted || tutorialCo) return;

    engine::Ref<UnitGroup> first, second;
    // mergeTimer grows only in frames where a matching pair stands on the grid and no lesson is
    // showing.
    if (!MergiableUnits(first, second)) return;
    mergeTimer += engine::Time::DeltaTime();
    if (mergeTimer >= kMergeThreshold && !isClicking)
        ShowTutorial(MergeTutorial(first, second), "Merge units!");
}

bool TutorialManager::HasUnitGroups() const {
    // Without a UnitManager the grid counts as empty.
    bool any = false;
    if (UnitManager::Instance())
        UnitManager::Instance()->Units().ForEachGroup([&any](UnitGroup&) { any = true; });
    return any;
}

bool TutorialManager::MergiableUnits(engine::Ref<UnitGroup>& first,
                                     engine::Ref<UnitGroup>& second) const {
    if (!UnitManager::Instance()) return false;
    // Groups come card by card, each card by ascending level: two neighbours of one card and
    // level are the first two groups of that card and level.
    UnitGroup* previous = nullptr;
    // The callback cannot stop the walk, so `found` makes the remaining calls do nothing and keeps
    // the first pair. For one card at levels 0, 1, 1 the third call pairs the last two. With no
    // pair, `first` and `second` stay untouched.
    bool found = false;
    UnitManager::Instance()->Units().ForEachGroup([&](UnitGroup& group) {
        if (found) return;
        if (previous && previous->Data() == group.Data() && previous->Level() == group.Level()) {
            first = engine::Ref<UnitGroup>(previous);
            second = engine::Ref<UnitGroup>(&group);
            found = true;
        }
        previous = &group;
    });
    return found;
}

glm::vec2 TutorialManager::ScreenPoint(glm::vec3 world) const {
    // Without a camera each point falls back to the screen origin.
    if (!cam) return {0, 0};
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    return {p.x, p.y};
}

engine::Routine TutorialManager::NoUnitsTutorial() {
    VirtualHand* hand = VirtualHand::instance;
    co_await engine::NextFrame{};
    if (!hand) co_return;
    hand->Show();
    while (true) {
        // Both are looked up again for each sweep, because either may have gone during the last
        // drag; the routine then ends instead of using a null pointer.
        const TutorialUI* ui = TutorialUI::instance;
        const Grid* grid = Grid::Instance;
        if (!ui || !ui->noUnitsFrom || !grid) co_return;
        // The start point is used as screen pixels directly, while the grid cell is a world
        // position and has to pass through the camera.
        const glm::vec3 from = ui->noUnitsFrom->Position();
        const glm::vec2 to = ScreenPoint(grid->Cell(1, 1).Pos());
        co_await hand->DragFromTo({from.x, from.y}, to, kDragSeconds);
    }
}

engine::Routine TutorialManager::MergeTutorial(engine::Ref<UnitGroup> unit1,
                                               engine::Ref<UnitGroup> unit2) {
    VirtualHand* hand = VirtualHand::instance;
    co_await engine::NextFrame{};
    if (!hand) co_return;
    hand->Show();
    // A group that leaves the grid while the lesson shows (it merged, or was picked up and
    // sold back) ends the demonstration; the lesson is offered again while two groups match.
    while (unit1 && unit2) {
        // Positions are read once per sweep, so a group that moves is followed from the next drag
        // on.
        const glm::vec2 from = ScreenPoint(unit1->transform().Position());
        const glm::vec2 to = ScreenPoint(unit2->transform().Position());
        co_await hand->DragFromTo(from, to, kMergeDragSeconds);
    }
    // This stops the very routine it is called from, so it has to stay the last statement.
    HideTutorial();
}

}  // namespace game
