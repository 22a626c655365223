#pragma once
// A guard of a standing building walks back to its post when the fight that drew it away is
// over (its own building's phase is not the one being fought). It hurries so that it stands at
// its post, facing the player's side, by the time the next phase is prepared; whatever is left
// of the way is closed at once when that phase begins (Unit::StandAtPost).
#include "units/UnitState.h"

namespace game {

class ReturnToPostState : public UnitState {
public:
    explicit ReturnToPostState(UnitStateMachine* machine = nullptr)
        : UnitState("ReturnToPostState", machine) {}
    // Close enough to the post to step onto it.
    static constexpr float ArriveDistance = 0.3f;

    void OnEnter() override;
    engine::Routine Update() override;
    void OnExit() override;
};

}  // namespace game
