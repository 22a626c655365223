#pragma once
// HealthBar: a world-space bar above an entity. Hidden until the entity's health first changes;
// then visible, the fill moving to the new share and a trailing damage strip catching up behind
// it, until deactivationTime seconds after the last change, when it fades out. Its width grows
// with the entity's maximum health. Gone (inactive) from the entity's death on. A health reset
// (Initialize) hides it again at once, and brings back the bar of a fallen unit taken again.
//
// With a body given, the bar stands `height` above the entity's base times the body's vertical
// scale, so it clears a figure grown by merging; without one it stays where it was built.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"
#include "foundation/Range.h"
#include "units/Faction.h"

namespace engine {
class CanvasGroup;
class Image;
class Transform;
}  // namespace engine

namespace game {

class Damageable;

class HealthBar : public engine::Component {
public:
    struct Style {
        engine::Color borderColor{1, 1, 1, 1};
        engine::Color fillColor{1, 1, 1, 1};
        engine::Color damageColor{1, 1, 1, 1};
    };

    // Stored with the template.
    float deactivationTime = 2;
    RangeInt maxHealthRange{10, 200};  // maximum health mapped onto...
    RangeFloat xSizeRange{0.2f, 2};    // ...bar widths (horizontal scale)
    std::map<Faction, Style> styles;   // a faction without a style keeps the template's colours
    engine::Image* borderImage = nullptr;
    engine::Image* fillImage = nullptr;
    engine::Image* damageImage = nullptr;
    float height = 0;
    engine::Transform* body = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Width for a maximum health, clamped to xSizeRange.
    float Width(float maxHealth) const;
    bool IsVisible() const;

private:
    void ApplyStyle();
    void PlaceAboveBody();
    void SetValue(float current, float maximum);
    // The bar of a fresh entity: hidden, at `current`, nothing moving.
    void Reset(float current, float maximum);
    void ShowChange(float current, float maximum);
    void Hide();

    Damageable* target_ = nullptr;
    engine::CanvasGroup* canvasGroup_ = nullptr;
    // The hide timer: a fade that starts deactivationTime seconds after the last change (a pooled
    // tween, so a hit allocates nothing).
    engine::Tween deactivation_;
    engine::Subscription healthReset_;
    engine::Subscription activated_;
    engine::Subscription healthChanged_;
    engine::Subscription die_;
};

}  // namespace game
