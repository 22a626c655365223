#pragma once
// The unit hangs under the player's finger while its group is dragged: agent off, facing the
// camera, drawn see-through, dangling (the Dragged animation); it stands again when it leaves.
#include "units/UnitState.h"

namespace game {

class DraggedState : public UnitState {
public:
    explicit DraggedState(UnitStateMachine* machine = nullptr)
        : UnitState("DraggedState", machine) {}
    static constexpr float DraggedOpacity = 0.7f;

    void OnEnter() override;
    engine::Routine Update() override;
    void OnExit() override;
};

}  // namespace game
