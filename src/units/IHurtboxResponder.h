#pragma once

namespace game {

class Hitbox;

// Receives the contacts that a Hurtbox relays: a hitbox (projectile or area volume) entering,
// staying in or leaving the receiving volume.
class IHurtboxResponder {
public:
    virtual ~IHurtboxResponder() = default;
    virtual void TriggerEnterBy(Hitbox& hitbox) = 0;
    virtual void TriggerExitBy(Hitbox& hitbox) = 0;
    virtual void TriggerStayBy(Hitbox& hitbox) = 0;
};

}  // namespace game
