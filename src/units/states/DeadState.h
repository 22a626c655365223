#pragma once
// The unit falls, lies for DelayBeforeShrink seconds, shrinks to nothing over ShrinkDuration and
// its object is destroyed.
#include "units/UnitState.h"

namespace game {

class DeadState : public UnitState {
public:
    explicit DeadState(UnitStateMachine* machine = nullptr) : UnitState("DeadState", machine) {}
    static constexpr float DelayBeforeShrink = 2;
    static constexpr float ShrinkDuration = 0.8f;

    void OnEnter() override;
    engine::Routine Update() override;
};

}  // namespace game
