#pragma once
// The unit looks for something to fight, searching every frame (throttled by the unit). A player's
// unit coming off the grid turns back to its group's forward; a guard sets off towards the grid.
#include "units/UnitState.h"

namespace engine {
class Transform;
}

namespace game {

class IdleState : public UnitState {
public:
    explicit IdleState(UnitStateMachine* machine = nullptr) : UnitState("IdleState", machine) {}

    // The player's grid, whose row the guards walk towards; the grid (placement/) points it at
    // itself while it is the scene's grid. None: guards stay where they are.
    inline static const engine::Transform* gridTransform = nullptr;

    void OnEnter() override;
    engine::Routine Update() override;
};

}  // namespace game
