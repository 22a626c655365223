/*
 * Turns a hit on the entity above it into a short rise and fall of the flash value in the model's
 * property block. Awake finds the block and subscribes to the entity's damage event, and each hit
 * that finds no flash running starts one tween. alpha_ keeps the last value written, and the tween
 * reads its start from it.
 */
#include "units/DamageFlash.h"

#include "designdata/GameDesign.h"
#include "engine/render/Material.h"
#include "units/Damageable.h"
#include "units/PropertyBlockManager.h"
#include "units/UnitGraphics.h"

namespace game {

void DamageFlash::Awake() {
    if (auto* blocks = GetComponent<PropertyBlockManager>())
        propertyBlock_ = &blocks->PropertyBlock();
    target_ = GetComponentInParent<Damageable>(true);
    if (target_)
        takeDamage_ =
            target_->OnTakeDamage.Subscribe([this](float, Damageable*) { OnTakeDamage(); });
}

void DamageFlash::OnDestroy() {
    // The tween writes through raw pointers to alpha_ and the block, so it must stop before this
    // component goes away.
    colorTween_.Kill();
    takeDamage_.Unsubscribe();
}

namespace {
void WriteFlash(float& alpha, engine::MaterialPropertyBlock* block, float value) {
    alpha = value;
    // Without a block the value is still tracked in alpha_, so Alpha() works for a model that has
    // none.
    if (block) block->SetFloat(UnitGraphics::Flash(), value);
}
}  // namespace

void DamageFlash::SetAlpha(float value) {
    WriteFlash(alpha_, propertyBlock_, value);
}

void DamageFlash::OnTakeDamage() {
    if (colorTween_.IsActive()) return;
    SetAlpha(0);
    // Without a design record the flash rises to 1.
    const float amount = GameDesign::config ? GameDesign::config->flashAmount : 1.0f;
    // Up and back down: two yoyo loops of half the flash time each. Every step writes the
    // block through what the tween holds, without reading this component again.
    engine::MaterialPropertyBlock* block = propertyBlock_;
    float* alpha = &alpha_;
    // With the default flashTime of 0.25 this is 0.125 s up to amount and 0.125 s back to 0.
    colorTween_ = engine::Tweens::To([this] { return alpha_; },
                                     [alpha, block](float v) { WriteFlash(*alpha, block, v); },
                                     amount, flashTime * 0.5f, this)
                      .SetEase(engine::Ease::Linear)
                      .SetLoops(2, engine::LoopType::Yoyo)
                      .OnComplete([this] { colorTween_ = {}; });
}

}  // namespace game
