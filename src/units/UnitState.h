#pragma once
// UnitState: one behaviour of a unit (waiting, dragged, idle, moving, attacking, dead). A state
// does its set-up in OnEnter, its clean-up in OnExit and its ongoing work in its routine Update,
// which OnEnter starts on the unit and OnExit stops.
//
// Ordering rule for derived states: OnEnter does its own steps first and then calls
// UnitState::OnEnter (which runs the routine's first step at once); OnExit calls
// UnitState::OnExit first (stopping the routine) and then does its own steps. A routine that
// sets another state returns right after: the change has already stopped it.
//
// State objects are created once per unit and live as long as its machine, so their fields keep
// their values from one visit to the next.
#include <string>
#include <string_view>

#include "engine/core/Routine.h"

namespace game {

class Unit;
class UnitStateMachine;

class UnitState {
public:
    explicit UnitState(std::string_view className, UnitStateMachine* machine = nullptr)
        : className_(className), machine_(machine) {}
    virtual ~UnitState() = default;
    UnitState(const UnitState&) = delete;
    UnitState& operator=(const UnitState&) = delete;

    UnitStateMachine* Machine() const { return machine_; }
    void Init(UnitStateMachine& stateMachine) { machine_ = &stateMachine; }

    // The class name without "State": "MovingToTarget", "Idle"...
    virtual std::string ToString() const;
    virtual void OnEnter();
    virtual engine::Routine Update() = 0;
    virtual void OnExit();

    bool IsRoutineRunning() const { return routine.IsRunning(); }

protected:
    Unit& unit() const;

    engine::RoutineHandle routine;

private:
    std::string_view className_;
    UnitStateMachine* machine_;
};

}  // namespace game
