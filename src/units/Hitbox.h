#pragma once
// Hitbox: on the trigger volume of a projectile or area volume (tagged "Projectile" or
// "AreaOfEffect"). It passes each contact with a receiving volume that carries a Hurtbox (on that
// volume's own object, not its parents) on to that hurtbox.
//
// Contacts come every frame for every volume a hitbox touches, so nothing here looks a component
// up by type per contact: the hurtbox of a volume is resolved once per collider
// (Collider::Attached), and the projectile or area a hitbox belongs to once per hitbox.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/ITriggerReceiver.h"

namespace game {

class AreaOfEffect;
class Projectile;

class Hitbox : public engine::Component, public engine::ITriggerReceiver {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The projectile / area on this hitbox's object or its nearest ancestor, or none; found
    // again when a component is added to or removed from this object.
    Projectile* OwningProjectile();
    AreaOfEffect* OwningArea();

private:
    void Resolve();
    engine::Ref<Projectile> projectile_;
    engine::Ref<AreaOfEffect> area_;
    std::uint32_t resolvedVersion_ = ~0u;
};

}  // namespace game
