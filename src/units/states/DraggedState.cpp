/*
 * Sets a unit's pose for dragging on entry and undoes it on exit; nothing runs in between.
 */
#include "units/states/DraggedState.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/nav/NavMeshAgent.h"
#include "units/Unit.h"
#include "units/UnitFsm.h"
#include "units/UnitGraphics.h"

namespace game {

void DraggedState::OnEnter() {
    Unit& u = unit();
    if (engine::NavMeshAgent* agent = u.Agent()) {
        agent->SetEnabled(false);
        agent->SetVelocity(glm::vec3(0));
    }
    // Face the world's back, towards the camera.
    u.transform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    if (UnitGraphics* graphics = u.Graphics()) graphics->SetOpacity(DraggedOpacity);
    if (UnitFsm* fsm = u.Fsm()) fsm->SetState(UnitFsm::State::Dragged, 0.15f);
    UnitState::OnEnter();
}

// Ends at once, as the dragged unit needs no work per frame from this state.
engine::Routine DraggedState::Update() {
    co_return;
}

// Restores opacity, animation and agent. The rotation stays as it is, for the next state to deal
// with.
void DraggedState::OnExit() {
    UnitState::OnExit();
    Unit& u = unit();
    if (UnitGraphics* graphics = u.Graphics()) graphics->SetOpacity(1);
    if (UnitFsm* fsm = u.Fsm()) fsm->SetState(UnitFsm::State::Default, 0.2f);
    if (engine::NavMeshAgent* agent = u.Agent()) agent->SetEnabled(true);
}

}  // namespace game
