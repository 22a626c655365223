#pragma once
// Hitbox: on the trigger volume of a projectile or area volume (tagged "Projectile" or
// "AreaOfEffect"). It passes each contact with a receiving volume that carries a Hurtbox (on that
// volume's own object, not its parents) on to that hurtbox.
#include "engine/core/Component.h"
#include "engine/physics/ITriggerReceiver.h"

namespace game {

class Hitbox : public engine::Component, public engine::ITriggerReceiver {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
