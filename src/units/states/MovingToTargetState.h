#pragma once
// The unit walks to its target. Towards a building it keeps its own lane (its own x) until it is
// within LaneMergeDistance, so the army advances in columns and converges at the walls.
#include "units/UnitState.h"

namespace game {

class MovingToTargetState : public UnitState {
public:
    explicit MovingToTargetState(UnitStateMachine* machine = nullptr)
        : UnitState("MovingToTargetState", machine) {}
    static constexpr float AgentUpdateInterval = 0.3f;
    static constexpr float LaneMergeDistance = 8;

    void OnEnter() override;
    engine::Routine Update() override;

    float lastAgentUpdateTime = 0;

private:
    void SendDestination() const;
};

}  // namespace game
