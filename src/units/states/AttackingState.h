#pragma once
// The unit fights its target with its agent stopped: it turns towards the target and starts an
// attack animation whenever it faces it and one attack interval has passed. The damage itself is
// dealt by the animation's hit event (Unit::OnAttackHit). The unit keeps attacking up to
// RangeTolerance beyond its attack range (those swings deal nothing) before it walks again.
#include "units/UnitState.h"

namespace game {

class AttackingState : public UnitState {
public:
    explicit AttackingState(UnitStateMachine* machine = nullptr)
        : UnitState("AttackingState", machine) {}
    static constexpr float AgentUpdateInterval = 0.4f;
    static constexpr float RangeTolerance = 0.5f;
    static constexpr float FacingAngle = 15;

    void OnEnter() override;
    engine::Routine Update() override;

    // Kept across visits: leaving and re-entering does not allow an early attack.
    float lastAttackTime = 0;
    float lastAgentUpdateTime = 0;
};

}  // namespace game
