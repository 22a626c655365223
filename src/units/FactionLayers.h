#pragma once
// The physics layers of the two sides: every fighter, guard and building sits on its faction's
// layer (Damageable::Initialize), and a brain finds its targets and allies through masks over
// them.
#include "units/Faction.h"

namespace game {

struct FactionLayers {
    static constexpr int kPlayer = 6;
    static constexpr int kEnemy = 7;
    static constexpr int Of(Faction faction) {
        return faction == Faction::Player ? kPlayer : kEnemy;
    }
};

}  // namespace game
