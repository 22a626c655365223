#pragma once
// ProgBarElementUI: one dot of the main menu's row of levels: filled for a level already won,
// enlarged with its current marker for the level to be played, empty for the levels after it.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class ProgBarElementUI : public engine::Component {
public:
    static constexpr float CurrentScale = 1.2f;

    engine::GameObject* fill = nullptr;         // shown for a level won
    engine::GameObject* fillCurrent = nullptr;  // shown for the level to be played

    // currentMission: this dot's level in its world; missionSavedIndex: the level to play next.
    void SetFill(int currentMission, int missionSavedIndex);
};

}  // namespace game
