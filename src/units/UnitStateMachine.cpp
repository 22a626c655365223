/*
 * Keeps a unit's states in a list searched by run-time class and switches between them.
 */
#include "units/UnitStateMachine.h"

namespace game {

void UnitStateMachine::AddState(std::unique_ptr<UnitState> state) {
    if (!state) return;
    const UnitState& added = *state;  // typeid of a named reference: no side effect to warn of
    const std::type_index type(typeid(added));
    if (Find(type)) return;
    state->Init(*this);
    states_.emplace_back(type, std::move(state));
}

UnitState* UnitStateMachine::Find(std::type_index type) const {
    for (const auto& [registered, state] : states_)
        if (registered == type) return state.get();
    return nullptr;
}

void UnitStateMachine::SetCurrentState(UnitState* state) {
    // Recorded before either hook runs, so OnEnter can ask where the unit came from, as IdleState
    // does.
    lastState_ = currentState_;
    if (currentState_) currentState_->OnExit();
    currentState_ = state;
    if (state) state->OnEnter();
}

}  // namespace game
