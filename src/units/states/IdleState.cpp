#include "units/states/IdleState.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tween.h"
#include "units/GameUtil.h"
#include "units/Unit.h"
#include "units/UnitFsm.h"
#include "units/UnitStateMachine.h"
#include "units/states/MovingToTargetState.h"
#include "units/states/WaitState.h"

namespace game {

void IdleState::OnEnter() {
    Unit& u = unit();
    if (UnitFsm* fsm = u.Fsm()) fsm->SetState(UnitFsm::State::Default, 0.2f);
    engine::NavMeshAgent* agent = u.Agent();
    if (agent) agent->SetIsStopped(false);
    if (u.Faction() == Faction::Player) {
        // A unit waiting on the grid faces the camera; coming off it, it turns back to its group's
        // forward, each angle from where it is rather than along the shortest turn.
        if (Machine()->LastState() == Machine()->GetState<WaitState>())
            engine::Tweens::LocalRotate(u.transform(), glm::vec3(0), 0.8f,
                                        engine::RotateMode::Euler)
                .SetEase(engine::Ease::OutSine);
    } else if (agent && gridTransform) {
        // Guards walk straight along z towards the grid's row.
        const glm::vec3 position = u.transform().Position();
        agent->SetDestination({position.x, position.y, gridTransform->Position().z});
    }
    UnitState::OnEnter();
}

engine::Routine IdleState::Update() {
    Unit& u = unit();
    for (;;) {
        u.CheckNearestOpponent();
        if (!GameUtil::IsDeadOrNull(u.target.Get())) {
            Machine()->SetState<MovingToTargetState>();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace game
