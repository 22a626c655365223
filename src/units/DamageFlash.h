#pragma once
// DamageFlash: flashes an entity when it is hit: "_Flash" rises to the design's flashAmount and
// back to 0, flashTime seconds in all. Hits during a flash do not restart it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace engine {
class MaterialPropertyBlock;
}

namespace game {

class Damageable;

class DamageFlash : public engine::Component {
public:
    float flashTime = 0.25f;

    void Awake() override;
    void OnDestroy() override;

    bool IsFlashing() const { return colorTween_.IsActive(); }
    float Alpha() const { return alpha_; }

private:
    void OnTakeDamage();
    void SetAlpha(float value);

    engine::Tween colorTween_;
    engine::MaterialPropertyBlock* propertyBlock_ = nullptr;  // the model's, if it has one
    Damageable* target_ = nullptr;
    float alpha_ = 0;
    engine::Subscription takeDamage_;
};

}  // namespace game
