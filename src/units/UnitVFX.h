#pragma once
// UnitVFX: the particle effects of a unit that other systems play (the merge burst).
#include "engine/core/Component.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class Unit;

class UnitVFX : public engine::Component {
public:
    engine::ParticleSystem* mergeUpgrade = nullptr;  // stored with the template
    Unit* target = nullptr;                          // on the object or its nearest ancestor

    void Awake() override;
};

}  // namespace game
