#pragma once
// SceneHand: the PlayerHand on the running game scene. Gestures go through the engine's input
// layer at screen points, as a finger would; Look reads the screen's state in the dump's terms.
#include <glm/vec2.hpp>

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
    void Gesture(glm::vec2 from, glm::vec2 to);
    glm::vec2 pointer_{0};
};

}  // namespace game::sim
