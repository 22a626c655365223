#pragma once
// UnitVFX: the particle effects of a unit: the merge burst that other systems play, and a spark
// at every hit the unit takes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class Unit;

class UnitVFX : public engine::Component {
public:
    engine::ParticleSystem* mergeUpgrade = nullptr;  // stored with the template
    engine::ParticleSystem* hitSpark = nullptr;      // burst at every hit (read at Awake)
    Unit* target = nullptr;                          // on the object or its nearest ancestor

    void Awake() override;

private:
    engine::Subscription hit_;
};

}  // namespace game
