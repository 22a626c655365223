#pragma once
// SceneHand: the PlayerHand on the running game scene. Gestures are the player driver's (the
// real input layer at screen points, as a finger); Look is the state dump. A gesture at
// something not on the screen (a hidden slot bar, a cell off the grid) does nothing.
#include "automation/PlayerDriver.h"
#include "sim/PlayerHand.h"

namespace game::sim {

class SceneHand : public PlayerHand {
public:
    nlohmann::ordered_json Look() override;
    void DragSlotToCell(int k, int i, int j) override;
    void TapSlot(int k) override;
    void MoveCell(int i, int j, int i2, int j2) override;
    void Click(const char* name) override;
    void Wait(int frames) override;

private:
    PlayerDriver driver_;
};

}  // namespace game::sim
