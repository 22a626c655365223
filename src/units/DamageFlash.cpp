#include "units/DamageFlash.h"

#include "designdata/GameDesign.h"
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
    colorTween_.Kill();
    takeDamage_.Unsubscribe();
}

void DamageFlash::SetAlpha(float value) {
    alpha_ = value;
    if (propertyBlock_) propertyBlock_->SetFloat(UnitGraphics::Flash(), value);
}

void DamageFlash::OnTakeDamage() {
    if (colorTween_.IsActive()) return;
    SetAlpha(0);
    const float amount = GameDesign::config ? GameDesign::config->flashAmount : 1.0f;
    // Up and back down: two yoyo loops of half the flash time each.
    colorTween_ = engine::Tweens::To([this] { return alpha_; }, [this](float v) { SetAlpha(v); },
                                     amount, flashTime * 0.5f, this)
                      .SetEase(engine::Ease::Linear)
                      .SetLoops(2, engine::LoopType::Yoyo)
                      .OnComplete([this] { colorTween_ = {}; });
}

}  // namespace game
