/*
 * Plays the game from code by injecting pointer and key input and advancing the frame loop one
 * step after each event, so the game can handle it before the next arrives. pointer_ remembers the
 * last position, from which MoveInSteps starts and at which Release lifts. The Point methods turn
 * a slot, grid cell or UI element into screen coordinates for those gestures, and throw
 * DriverError when the target cannot be found.
 */
#include "automation/PlayerDriver.h"

#include <fmt/format.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "match/MatchManager.h"
#include "placement/Grid.h"
#include "placement/Slot.h"
#include "placement/SlotsController.h"

namespace game {

namespace {

void Step() {
    engine::FrameLoop::StepFixed(1);
}

glm::vec2 CentreOf(const engine::GameObject& go, std::string_view what) {
    const auto* rect = go.GetComponent<engine::RectTransform>();
    if (!rect) throw DriverError(fmt::format("{} is not a UI element", what));
    // The canvas lays itself out when it is drawn or hit; make sure it fits the screen now.
    if (auto* canvas = go.GetComponentInParent<engine::Canvas>())
        canvas->UpdateLayout(engine::Screen::Width(), engine::Screen::Height());
    return rect->GetWorldRect().Center();
}

}  // namespace

void PlayerDriver::Press(glm::vec2 at) {
    pointer_ = at;
    engine::Input::InjectPointerDown(at);
    Step();
}

void PlayerDriver::MoveTo(glm::vec2 to) {
    pointer_ = to;
    engine::Input::InjectPointerMove(to);
    Step();
}

void PlayerDriver::MoveInSteps(glm::vec2 to, int steps) {
    // Copied first, because MoveTo changes pointer_ on every pass.
    const glm::vec2 from = pointer_;
    // From x 0 to 100 in 4 steps the pointer visits 25, 50, 75 and 100; the cast keeps k / steps
    // from being cut to 0. With 0 steps it stays put.
    for (int k = 1; k <= steps; ++k) MoveTo(from + (to - from) * (float(k) / steps));
}

void PlayerDriver::Release() {
    ReleaseAt(pointer_);
}

void PlayerDriver::ReleaseAt(glm::vec2 at) {
    pointer_ = at;
    engine::Input::InjectPointerUp(at);
    Step();
}

// Advances the game steps + 2 times: once for the press, once per move and once for the release.
void PlayerDriver::Drag(glm::vec2 from, glm::vec2 to, int steps) {
    Press(from);
    MoveInSteps(to, steps);
    Release();
}

void PlayerDriver::Tap(glm::vec2 at) {
    Press(at);
    Release();
}

void PlayerDriver::Key(std::string_view name, bool down) {
    engine::Input::InjectKey(name, down);
    Step();
}

glm::vec2 PlayerDriver::SlotPoint(int k) {
    const auto* bar = engine::SceneManager::ActiveScene().FindObjectOfType<SlotsController>(true);
    if (!bar || k < 0 || k >= static_cast<int>(bar->Slots().size()))
        throw DriverError(fmt::format("there is no slot {}", k));
    const Slot& slot = *bar->Slots()[static_cast<std::size_t>(k)];
    // A hidden bar still has its slots, so this is checked apart from the index, and the message
    // gives the match state as a clue.
    if (!slot.gameObject().ActiveInHierarchy())
        throw DriverError(fmt::format(
            "the slot bar is hidden (match state {})",
            MatchManager::Instance ? MatchStateName(MatchManager::Instance->matchState) : "none"));
    return CentreOf(slot.gameObject(), fmt::format("slot {}", k));
}

glm::vec2 PlayerDriver::CellPoint(int i, int j) {
    const Grid* grid = Grid::Instance;
    if (!grid || i < 0 || j < 0 || i >= grid->gridSize.x || j >= grid->gridSize.y)
        throw DriverError(fmt::format("there is no cell [{}, {}]", i, j));
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw DriverError("there is no main camera");
    // Projected through the camera as it is now, so ask again after the camera has moved.
    const glm::vec3 s = camera->WorldToScreenPoint(grid->Cell(i, j).Pos());
    return {s.x, s.y};
}

glm::vec2 PlayerDriver::ElementPoint(std::string_view name) {
    engine::GameObject* go = engine::SceneManager::ActiveScene().Find(name);
    if (!go) throw DriverError(fmt::format("no active UI element named '{}'", name));
    return CentreOf(*go, name);
}

}  // namespace game
