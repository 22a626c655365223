#include "units/UnitState.h"

#include "units/Unit.h"
#include "units/UnitStateMachine.h"

namespace game {

std::string UnitState::ToString() const {
    std::string name(className_);
    static constexpr std::string_view kSuffix = "State";
    for (auto at = name.find(kSuffix); at != std::string::npos; at = name.find(kSuffix, at))
        name.erase(at, kSuffix.size());
    return name;
}

Unit& UnitState::unit() const {
    return machine_->Ctx();
}

void UnitState::OnEnter() {
    // A routine on an inactive object would be stopped at once; the state still counts as current.
    if (unit().gameObject().ActiveInHierarchy()) routine = unit().StartRoutine(Update());
}

void UnitState::OnExit() {
    if (routine.IsRunning()) unit().StopRoutine(routine);
    routine = {};
}

}  // namespace game
