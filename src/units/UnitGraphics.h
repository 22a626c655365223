#pragma once
// UnitGraphics: a unit's looks. It shows the merge level (an alternative body per level, one more
// accessory per level, a larger size), the faction (by swapping the template's materials for
// their authored counterparts, so units of a type keep sharing materials), the spawn and merge
// flashes and the see-through look of a dragged unit. Per-unit values go through the property
// block of the PropertyBlockManager on the same object.
#include <map>
#include <memory>
#include <vector>

#include "designdata/GameDesignSO.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "units/Faction.h"

namespace engine {
class GameObject;
class Material;
class MaterialPropertyBlock;
}  // namespace engine

namespace game {

class Damageable;

class UnitGraphics : public engine::Component {
public:
    static int Flash();    // "_Flash": 0 none, up to 1
    static int Opacity();  // "_Opacity": 1 opaque

    // Stored with the template.
    std::vector<engine::GameObject*> graphicsOverride;  // alternative bodies, one per level
    std::vector<engine::GameObject*> accessories;       // one more shown per level
    Faction matFaction = Faction::Player;               // whose materials the renderers carry
    // For each material of matFaction, its counterpart of the other faction.
    std::map<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>> matOverride;

    void Awake() override;
    void OnDestroy() override;

    void SetOpacity(float value);
    // Swaps the materials when faction is not matFaction (matFaction itself stays).
    void SetFaction(Faction faction);
    void OnSetLevel(int level);
    // Spawn: lights up at once and fades to normal over 0.2 s.
    void FlashIn();
    // Merge: lights up to the design's flashAmount over 0.2 s and stays lit.
    void FlashOut();

    float FlashAlpha() const { return flashAlpha_; }

private:
    void SetFlash(float value);
    void SwapMaterials();

    engine::MaterialPropertyBlock* propertyBlock_ = nullptr;  // the model's, if it has one
    MergeUpgradeSO::Settings mergeSettings_;
    Damageable* target_ = nullptr;
    engine::Tween flashTween_;
    float flashAlpha_ = 0;
};

}  // namespace game
