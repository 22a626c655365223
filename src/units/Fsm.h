#pragma once
// Fsm: drives an animation controller by state name. The controller is looked up among the
// object and its children when the component wakes, and again at the next cross-fade if it was
// missing then.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace game {

class Fsm : public engine::Component {
public:
    void Awake() override;

    // The current pass of the animation has not ended, or a cross-fade runs.
    bool IsPlaying() const;
    void SetAnimatorSpeed(float speed);

protected:
    engine::Animator* anim() const { return anim_.Get(); }
    // Cross-fades to the named state over time seconds.
    void SetState(std::string_view state, float time = 0.2f);

private:
    engine::Ref<engine::Animator> anim_;
};

}  // namespace game
