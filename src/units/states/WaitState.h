#pragma once
// The unit stands still with its agent off, moved by nothing but other systems (the grid,
// the merge animation, a fallen building).
#include "units/UnitState.h"

namespace game {

class WaitState : public UnitState {
public:
    explicit WaitState(UnitStateMachine* machine = nullptr) : UnitState("WaitState", machine) {}
    void OnEnter() override;
    engine::Routine Update() override;
    void OnExit() override;
};

}  // namespace game
