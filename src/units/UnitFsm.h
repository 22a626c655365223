#pragma once
// UnitFsm: a unit's animation driver. The behaviour states pick the animation (Default while
// standing or walking, Attack, Dead, Dragged while the player holds its group); the unit feeds its
// normalized speed every frame. The attack clip's event "OnAttackEvent" at its hit moment becomes
// OnAttackHit, where the unit deals its damage, so a swing hurts only if it lands. A hit taken
// plays the flinch overlay "Hit" on top of the state, which keeps its time and its hit moment.
#include <cstdint>
#include <string_view>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Event.h"
#include "units/Fsm.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class UnitFsm : public Fsm, public engine::IAnimationEventReceiver {
public:
    // The names of the values are the names of the animation states.
    enum class State : std::int32_t { Default = 0, Attack = 1, Dead = 2, Dragged = 3 };
    static std::string_view StateName(State state);

    // Id of the controller's float parameter "speed".
    static int Speed();

    engine::Event<UnitFsm> OnAttackHit;
    // Puffs of dust kicked up while the unit walks (may be null); stored with the template.
    engine::ParticleSystem* dust = nullptr;

    State CurrentState() const { return currentState_; }

    void Awake() override;
    void SetState(State state, float time = 0.2f);
    // The body as built, standing in Default (a fallen unit taken again: nothing of the fall
    // stays).
    void Rest();
    void SetSpeed(float normalizedSpeed);
    // The flinch of a hit; a hit during a flinch lets it play out, so steady blows do not freeze
    // the unit in its first frame. None while dead or dragged.
    void Recoil();
    // Called by the attack animation at its hit moment.
    void OnAttackEvent() { OnAttackHit.Raise(); }
    void OnAnimationEvent(std::string_view function) override;

private:
    State currentState_ = State::Default;
    // The rate last given to the dust: a standing unit's dust, resting, is not touched again.
    float dustRate_ = -1;
};

}  // namespace game
