#pragma once
// UnitStateMachine: one per unit, holding one object of each behaviour state and the current
// one. Changing the state exits the old one and enters the new one; setting the current state
// again exits and re-enters it (its routine restarts) and makes LastState that same state.
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "units/UnitState.h"

namespace game {

class Unit;

class UnitStateMachine {
public:
    explicit UnitStateMachine(Unit& ctx) : ctx_(ctx) {}
    UnitStateMachine(const UnitStateMachine&) = delete;
    UnitStateMachine& operator=(const UnitStateMachine&) = delete;

    Unit& Ctx() const { return ctx_; }
    UnitState* LastState() const { return lastState_; }
    UnitState* CurrentState() const { return currentState_; }

    // Registers a new T unless a state of class T is registered already (the first stays).
    template <class T>
    void AddState() {
        if (Find(typeid(T))) return;
        states_.emplace_back(std::type_index(typeid(T)), std::make_unique<T>(this));
    }
    // Registers state under its run-time class unless that class is taken (then it is dropped).
    void AddState(std::unique_ptr<UnitState> state);

    // Makes the state of class T current; nothing when none is registered.
    template <class T>
    void SetState() {
        if (UnitState* state = Find(typeid(T))) SetCurrentState(state);
    }
    template <class T>
    T* GetState() const {
        return static_cast<T*>(Find(typeid(T)));
    }
    template <class T>
    bool IsIn() const {
        return currentState_ && currentState_ == Find(typeid(T));
    }

private:
    UnitState* Find(std::type_index type) const;
    void SetCurrentState(UnitState* state);

    UnitState* currentState_ = nullptr;  // first: its unit reads it every frame with its own fields
    Unit& ctx_;
    UnitState* lastState_ = nullptr;
    std::vector<std::pair<std::type_index, std::unique_ptr<UnitState>>> states_;
};

}  // namespace game
