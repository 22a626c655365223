/*
 * Walks a unit to its target while looking for a nearer opponent each frame. The routine hands
 * over to IdleState when the target is lost and to AttackingState once it is in range; otherwise
 * it refreshes the agent's destination now and then.
 */
#include "units/states/MovingToTargetState.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "units/GameUtil.h"
#include "units/Unit.h"
#include "units/UnitFsm.h"
#include "units/UnitStateMachine.h"
#include "units/states/AttackingState.h"
#include "units/states/IdleState.h"

namespace game {

void MovingToTargetState::SendDestination() const {
    Unit& u = unit();
    engine::NavMeshAgent* agent = u.Agent();
    Damageable* target = u.target.Get();
    if (!agent || !target) return;
    const glm::vec3 position = u.transform().Position();
    glm::vec3 destination = target->transform().Position();
    // A unit at x 2 walks along x 2 towards a building at x 5 that is 20 away; closer than 8 it
    // heads for x 5.
    if (target->KindOf() == Damageable::Kind::Building &&
        glm::distance(position, destination) >= LaneMergeDistance)
        destination.x = position.x;
    agent->SetDestination(destination);
}

void MovingToTargetState::OnEnter() {
    Unit& u = unit();
    if (UnitFsm* fsm = u.Fsm()) fsm->SetState(UnitFsm::State::Default, 0.2f);
    if (engine::NavMeshAgent* agent = u.Agent()) agent->SetIsStopped(false);
    SendDestination();
    UnitState::OnEnter();
}

engine::Routine MovingToTargetState::Update() {
    Unit& u = unit();
    // The first step runs inside OnEnter, so yielding here puts off a further state change to the
    // next frame.
    co_await engine::NextFrame{};
    // Only this routine changes the time: kept in its frame, written through to the state.
    float lastAgentUpdate = lastAgentUpdateTime;
    for (;;) {
        const bool changed = u.CheckNearestOpponent();
        if (GameUtil::IsDeadOrNull(u.target.Get())) {
            Machine()->SetState<IdleState>();
            co_return;
        }
        if (u.IsTargetInAttackRange()) {
            Machine()->SetState<AttackingState>();
            co_return;
        }
        const float now = static_cast<float>(engine::Time::GameTime());
        // A new target is walked to at once; an unchanged one is followed at intervals of just
        // over 0.3 s.
        if (now - lastAgentUpdate > AgentUpdateInterval || changed) {
            lastAgentUpdate = lastAgentUpdateTime = now;
            SendDestination();
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace game
