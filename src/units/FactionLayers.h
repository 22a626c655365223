#pragma once
// The physics layers of the two sides: every fighter, guard and building sits on its faction's
// layer (Damageable::Initialize), and a brain finds its targets and allies through masks over
// them. Projectiles and area bursts sit on the volumes layer, which makes no trigger contacts
// with itself: a volume only ever hurts a body (its Hitbox looks for a Hurtbox on what it
// touches, and volumes carry none), so the many contacts of volumes flying and bursting
// together would each be sent twice a frame for nothing.
#include "units/Faction.h"

namespace game {

struct FactionLayers {
    static constexpr int kPlayer = 6;
    static constexpr int kEnemy = 7;
    static constexpr int kVolumes = 8;
    static constexpr int Of(Faction faction) {
        return faction == Faction::Player ? kPlayer : kEnemy;
    }
};

}  // namespace game
