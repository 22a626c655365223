/*
 * Turns four events of the entity found in Awake into what the bar shows. A reset activates it but
 * leaves it transparent, activation picks the faction's colours, a health change makes it visible
 * and animates it, and death deactivates it. Visibility thus has two switches, the object's active
 * flag and the group's alpha, and IsVisible needs both.
 */
#include "units/HealthBar.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "foundation/StaticMath.h"
#include "units/Damageable.h"

namespace game {

void HealthBar::Awake() {
    target_ = GetComponentInParent<Damageable>(true);
    canvasGroup_ = GetComponent<engine::CanvasGroup>();
    // Added when the template has none, because the other methods use canvasGroup_ without a null
    // check.
    if (!canvasGroup_) canvasGroup_ = &gameObject().AddComponent<engine::CanvasGroup>();
    if (target_) {
        healthReset_ = target_->OnHealthReset.Subscribe([this](float c, float m) { Reset(c, m); });
        activated_ = target_->OnActivated.Subscribe([this] { ApplyStyle(); });
        healthChanged_ =
            target_->OnHealthChanged.Subscribe([this](float c, float m) { ShowChange(c, m); });
        die_ = target_->OnDie.Subscribe([this] { Hide(); });
    }
    canvasGroup_->alpha = 0;
}

void HealthBar::OnDestroy() {
    // The image and group tweens write through raw pointers and the subscriptions capture this, so
    // both must end before the bar goes.
    if (fillImage) engine::Tweens::Kill(fillImage);
    if (damageImage) engine::Tweens::Kill(damageImage);
    engine::Tweens::Kill(canvasGroup_);
    healthReset_.Unsubscribe();
    activated_.Unsubscribe();
    healthChanged_.Unsubscribe();
    die_.Unsubscribe();
}

// With the default ranges a maximum of 10 or less gives 0.2, and 200 or more gives 2.
float HealthBar::Width(float maxHealth) const {
    return StaticMath::RemapClamped(maxHealth, static_cast<float>(maxHealthRange.min),
                                    static_cast<float>(maxHealthRange.max), xSizeRange.min,
                                    xSizeRange.max);
}

bool HealthBar::IsVisible() const {
    return gameObject().ActiveInHierarchy() && canvasGroup_->alpha > 0;
}

// Reads target_ unchecked: it is called only from the OnActivated subscription, which Awake makes
// only when a target exists.
void HealthBar::ApplyStyle() {
    auto it = styles.find(target_->Faction());
    if (it == styles.end()) return;
    if (borderImage) borderImage->SetColor(it->second.borderColor);
    if (fillImage) fillImage->SetColor(it->second.fillColor);
    if (damageImage) damageImage->SetColor(it->second.damageColor);
}

void HealthBar::PlaceAboveBody() {
    // A height of 2 over a body scaled to 1.5 puts the bar at 3.
    if (body) transform().SetLocalPosition({0, height * body->LocalScale().y, 0});
}

void HealthBar::SetValue(float current, float maximum) {
    PlaceAboveBody();
    // A maximum of zero or below gives an empty bar instead of a division by zero; 30 of 120 gives
    // 0.25.
    const float share = maximum > 0 ? current / maximum : 0.0f;
    if (fillImage) fillImage->SetFillAmount(share);
    if (damageImage) damageImage->SetFillAmount(share);
    transform().SetLocalScale({Width(maximum), 1, 1});
}

void HealthBar::Reset(float current, float maximum) {
    gameObject().SetActive(true);
    // These tweens are killed before the values are written, since one still running would
    // overwrite the fresh fill or alpha on its next step.
    if (fillImage) engine::Tweens::Kill(fillImage);
    if (damageImage) engine::Tweens::Kill(damageImage);
    deactivation_.Kill();
    engine::Tweens::Kill(canvasGroup_);
    canvasGroup_->alpha = 0;
    SetValue(current, maximum);
}

void HealthBar::ShowChange(float current, float maximum) {
    // The bar shows again at once; a fade in progress (or waiting to start) starts over below.
    if (canvasGroup_->alpha <= 0) canvasGroup_->alpha = 1;
    PlaceAboveBody();
    const float width = Width(maximum);
    // The width depends on the maximum alone, so an ordinary hit starts no scale tween; the
    // tolerance absorbs float noise.
    if (std::abs(transform().LocalScale().x - width) > 0.01f)
        engine::Tweens::ScaleX(transform(), width, 0.15f).SetEase(engine::Ease::OutSine);
    const float share = maximum > 0 ? current / maximum : 0.0f;
    // The lambdas capture the image, not the bar. It is also passed as the tween's last argument,
    // the same pointer that Reset and OnDestroy give to Kill.
    if (engine::Image* fill = fillImage)
        engine::Tweens::To([fill] { return fill->fillAmount(); },
                           [fill](float v) { fill->SetFillAmount(v); }, share, 0.15f, fill)
            .SetEase(engine::Ease::OutExpo);
    // The lost health shows as a strip that catches up with the fill.
    if (engine::Image* strip = damageImage)
        engine::Tweens::To([strip] { return strip->fillAmount(); },
                           [strip](float v) { strip->SetFillAmount(v); }, share, 0.3f, strip)
            .SetDelay(0.1f);
    // The hide timer waits deactivationTime again from this change; it is the only tween of
    // the group, and in a fight it runs all the time (taken up again at every hit).
    if (deactivation_.Restart()) {
        deactivation_.SetDelay(deactivationTime);
        return;
    }
    engine::CanvasGroup* group = canvasGroup_;
    deactivation_ = engine::Tweens::To([group] { return group->alpha; },
                                       [group](float v) { group->alpha = v; }, 0.0f, 0.4f, group)
                        .SetEase(engine::Ease::OutSine)
                        .SetDelay(deactivationTime);
}

void HealthBar::Hide() {
    // The subscriptions stay in place, so a later health reset can still reach Reset, which
    // activates the object again.
    gameObject().SetActive(false);
}

}  // namespace game
