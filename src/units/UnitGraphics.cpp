/*
 * Dresses a fighter for its faction and level, and flashes it. Materials are swapped through a map
 * of replacements, the level picks one body and adds accessories, and flash and opacity are
 * written to the property block found in Awake. flashAlpha_ holds the flash value that both flash
 * tweens read, and they move it through SetFlash.
 */
#include "units/UnitGraphics.h"

#include <algorithm>

#include "designdata/GameDesign.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "units/Damageable.h"
#include "units/PropertyBlockManager.h"

namespace game {

int UnitGraphics::Flash() {
    static const int id = engine::Shader::FlashId();
    return id;
}

int UnitGraphics::Opacity() {
    static const int id = engine::Shader::OpacityId();
    return id;
}

void UnitGraphics::Awake() {
    if (auto* blocks = GetComponent<PropertyBlockManager>())
        propertyBlock_ = &blocks->PropertyBlock();
    if (GameDesign::config) mergeSettings_ = GameDesign::config->mergeSettings;
    target_ = GetComponentInParent<Damageable>(true);
}

void UnitGraphics::OnDestroy() {
    // The flash tween's functions hold this, so it must not run on after the object is gone.
    flashTween_.Kill();
}

void UnitGraphics::SetOpacity(float value) {
    if (propertyBlock_) propertyBlock_->SetFloat(Opacity(), value);
}

void UnitGraphics::SetFlash(float value) {
    flashAlpha_ = value;
    if (propertyBlock_) propertyBlock_->SetFloat(Flash(), value);
}

void UnitGraphics::SetFaction(Faction faction) {
    if (faction != matFaction) SwapMaterials();
}

void UnitGraphics::SwapMaterials() {
    std::vector<engine::Renderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    for (engine::Renderer* renderer : renderers) {
        // A copy of the list: changing its entries leaves the renderer as it was until
        // SetSharedMaterials, which is skipped when nothing matched.
        std::vector<std::shared_ptr<engine::Material>> materials = renderer->sharedMaterials();
        bool replaced = false;
        for (auto& material : materials) {
            auto it = matOverride.find(material);
            if (it == matOverride.end()) continue;
            material = it->second;
            replaced = true;
        }
        if (replaced) renderer->SetSharedMaterials(std::move(materials));
    }
}

void UnitGraphics::OnSetLevel(int level) {
    const int bodies = static_cast<int>(graphicsOverride.size());
    if (bodies > 0) {
        // With 3 bodies, level 5 shows body 2, the last; a negative level shows body 0.
        const int shown = std::clamp(level, 0, bodies - 1);
        for (int i = 0; i < bodies; ++i)
            if (i != shown && graphicsOverride[i]) graphicsOverride[i]->SetActive(false);
        if (graphicsOverride[shown]) graphicsOverride[shown]->SetActive(true);
    }
    if (level <= 0) return;
    // Accessories add up: level 2 switches on the first two, and a level beyond the list switches
    // on all of it.
    const int count = std::min(level, static_cast<int>(accessories.size()));
    for (int i = 0; i < count; ++i)
        if (accessories[i]) accessories[i]->SetActive(true);
    engine::Tweens::Scale(transform(), mergeSettings_.graphicsSizeIncrement * level + 1, 0.2f)
        .SetEase(engine::Ease::OutBack);
}

void UnitGraphics::FlashIn() {
    // Set before the tween is made, because the tween starts from what its getter reads: 1 here,
    // falling to 0.
    SetFlash(1);
    flashTween_ = engine::Tweens::To([this] { return flashAlpha_; },
                                     [this](float v) { SetFlash(v); }, 0.0f, 0.2f, this)
                      .SetEase(engine::Ease::OutSine)
                      .OnComplete([this] { flashTween_ = {}; });
}

void UnitGraphics::FlashOut() {
    // The opposite way: from 0 up to flashAmount, or up to 1 without a config.
    SetFlash(0);
    const float amount = GameDesign::config ? GameDesign::config->flashAmount : 1.0f;
    flashTween_ = engine::Tweens::To([this] { return flashAlpha_; },
                                     [this](float v) { SetFlash(v); }, amount, 0.2f, this)
                      .SetEase(engine::Ease::InSine)
                      .OnComplete([this] { flashTween_ = {}; });
}

}  // namespace game
