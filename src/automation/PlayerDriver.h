#pragma once
// PlayerDriver: drives the game the way a player does, through the real input layer at screen
// positions (pixels, origin top left, y down); nothing calls game code directly. The script
// runner's commands and the game tests both play through it.
//
//   PlayerDriver driver;
//   driver.Drag(PlayerDriver::SlotPoint(0), PlayerDriver::CellPoint(2, 1));  // buy and place
//   driver.Tap(PlayerDriver::ElementPoint("PlayButton"));
//
// Every gesture steps the frame loop: one frame per press, move, release and key change.
// The point lookups throw DriverError when the thing is not on the screen.
#include <stdexcept>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace game {

struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PlayerDriver {
public:
    // Frames a gesture takes between its press and its release.
    static constexpr int kDragSteps = 12;

    void Press(glm::vec2 at);
    void MoveTo(glm::vec2 to);
    // From the pointer's last point to `to`, one frame per step.
    void MoveInSteps(glm::vec2 to, int steps = kDragSteps);
    // Lifts the pointer where it is, or at `at`.
    void Release();
    void ReleaseAt(glm::vec2 at);
    // Press at `from`, move in steps to `to`, release there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = kDragSteps);
    // Press and release at one point.
    void Tap(glm::vec2 at);
    // A key by name ("F", "Escape", "Space"...) pressed or released.
    void Key(std::string_view name, bool down);

    glm::vec2 Pointer() const { return pointer_; }

    // Where the centre of slot K's card is; the bar must be showing.
    static glm::vec2 SlotPoint(int k);
    // Where grid cell [I, J] is seen by the main camera.
    static glm::vec2 CellPoint(int i, int j);
    // The centre of the active UI element whose object is named `name`.
    static glm::vec2 ElementPoint(std::string_view name);

private:
    glm::vec2 pointer_{0};
};

}  // namespace game
