#include "units/UnitVFX.h"

#include "engine/render/ParticleSystem.h"
#include "units/Unit.h"

namespace game {

void UnitVFX::Awake() {
    target = GetComponentInParent<Unit>(true);
    if (target && hitSpark)
        hit_ = target->OnTakeDamage.Subscribe([this](float, Damageable*) { hitSpark->Play(); });
}

}  // namespace game
