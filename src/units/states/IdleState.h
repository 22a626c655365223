#pragma once
// The unit looks for something to fight, searching every frame (throttled by the unit). A player's
// unit coming off the grid turns back to its group's forward; a guard sets off towards the grid.
#include "units/UnitState.h"

namespace game {

class IdleState : public UnitState {
public:
    explicit IdleState(UnitStateMachine* machine = nullptr) : UnitState("IdleState", machine) {}
    void OnEnter() override;
    engine::Routine Update() override;
};

}  // namespace game
