#include "units/UnitVFX.h"

#include "engine/render/ParticleSystem.h"
#include "units/Unit.h"

namespace game {

void UnitVFX::Awake() {
    target = GetComponentInParent<Unit>(true);
    // The spark is played straight from the subscription: a hit reads nothing of this component.
    if (target && hitSpark)
        hit_ = target->OnTakeDamage.Subscribe(
            [spark = hitSpark](float, Damageable*) { spark->Play(); });
}

}  // namespace game
