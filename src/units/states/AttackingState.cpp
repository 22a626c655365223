#include "units/states/AttackingState.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "units/GameUtil.h"
#include "units/Unit.h"
#include "units/UnitFsm.h"
#include "units/UnitStateMachine.h"
#include "units/states/IdleState.h"
#include "units/states/MovingToTargetState.h"

namespace game {

namespace {
constexpr float kStillFacing = 0.999999f;  // cosine of a turn too small to show (~0.08 degrees)
}  // namespace

void AttackingState::OnEnter() {
    if (engine::NavMeshAgent* agent = unit().Agent()) {
        agent->SetIsStopped(true);
        agent->SetVelocity(glm::vec3(0));
    }
    UnitState::OnEnter();
}

engine::Routine AttackingState::Update() {
    Unit& u = unit();
    const float attackInterval = 1.0f / u.AtkRate().CurrentValue();
    // Only this routine changes the two times: it keeps them in its frame, which it reads every
    // frame anyway, and writes them through to the state (cold in a large fight) when they change.
    float lastAttack = lastAttackTime;
    float lastAgentUpdate = lastAgentUpdateTime;
    for (;;) {
        Damageable* target = u.target.Get();
        if (GameUtil::IsDeadOrNull(target)) {
            Machine()->SetState<IdleState>();
            co_return;
        }
        const float now = static_cast<float>(engine::Time::GameTime());
        const glm::vec3 targetPosition = target->transform().Position();
        if (now - lastAgentUpdate > AgentUpdateInterval) {
            // The agent stays stopped: this only keeps a fresh destination for when it walks again.
            lastAgentUpdate = lastAgentUpdateTime = now;
            const glm::vec2 offset = engine::Random::InsideUnitCircle() * 2.0f;
            if (engine::NavMeshAgent* agent = u.Agent())
                agent->SetDestination(targetPosition + glm::vec3(offset.x, 0, offset.y));
        }
        if (!u.IsTargetInRange(u.AtkRange().CurrentValue() + RangeTolerance)) {
            Machine()->SetState<MovingToTargetState>();
            co_return;
        }
        const glm::vec3 position = u.transform().Position();
        const glm::vec3 toTarget = targetPosition - position;
        const float distance = glm::length(toTarget);
        const glm::vec3 dir = distance < 1e-5f ? glm::vec3(0) : toTarget / distance;
        const float turn =
            std::clamp(engine::Time::DeltaTime() * u.Data()->stats.rotationSpeed, 0.0f, 1.0f);
        const glm::vec3 oldForward = u.transform().Forward();
        const glm::vec3 forward = glm::mix(oldForward, dir, turn);
        // A unit already facing its target is left untouched: every moved transform makes the
        // next physics query re-read all volumes, and most fighters stand still.
        const float length = glm::length(forward);
        if (length > 1e-5f && glm::dot(forward / length, oldForward) < kStillFacing)
            u.transform().LookAt(position + forward / length);
        if (GameUtil::IsLooking(forward, dir, FacingAngle) && now > lastAttack + attackInterval) {
            lastAttack = lastAttackTime = now;
            if (UnitFsm* fsm = u.Fsm()) fsm->SetState(UnitFsm::State::Attack, 0.2f);
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace game
