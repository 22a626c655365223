#pragma once
// CardGraphics: the card face shown in the slot bar and the formation editor: the card's name
// and role mark (melee, ranged or area) on a ribbon of the card's accent colour, its icon, its
// uses left, the coin cost of its next unit, its power and level. Greyed out (the icon drawn with
// the greyscale material, the price in grey) while the card cannot be used.
#include <memory>
#include <vector>

#include "engine/render/Color.h"

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class Material;
class Text;
}  // namespace engine

namespace game {

class Slot;
class UnitSave;
struct UnitSO;

class CardGraphics : public engine::Component {
public:
    // Scene data.
    engine::Image* icon = nullptr;
    engine::GameObject* usagesLeftContainer = nullptr;
    engine::Text* usagesLeftText = nullptr;
    engine::GameObject* usageCostContainer = nullptr;
    engine::Text* usageCostText = nullptr;
    engine::Image* cooldownImage = nullptr;  // filled overlay; cleared by SetupGraphics
    std::shared_ptr<engine::Material> uiGrayscaleMat;
    engine::GameObject* powerGraphics = nullptr;
    engine::Text* powerText = nullptr;
    engine::GameObject* levelGraphics = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* nameText = nullptr;
    engine::Image* roleImage = nullptr;        // the role's mark
    std::vector<engine::Image*> accentImages;  // tinted with the card's accent colour

    // The price's colours while the card can be bought and while it cannot.
    engine::Color usageCostColor{1.0f, 0.78f, 0.18f, 1};
    engine::Color usageCostGreyColor{0.62f, 0.62f, 0.62f, 1};

    // The last power computed: health + atk, times the card level's multiplier for a saved card.
    float power = 0;

    // Fills the face: name, role mark and accent; icon in full colour at its home position;
    // with a slot, the uses left and the cost of the slot's next unit; with a saved card, its
    // level.
    void SetupGraphics(const Slot* slot, const UnitSO& unitSO, int usagesLeft,
                       const UnitSave* unitSave);
    // Negative hides the uses; otherwise "x" and the number.
    void UpdateUsagesLeftText(int usagesLeft);
    // 0 or less hides the cost; otherwise the number.
    void UpdateUsageCostText(int cost);
    void SetupForFormation();
    void SetGreyscaleColor(bool isGrayscale);

    // The card's accent: authored, or its role's colour.
    static engine::Color AccentOf(const UnitSO& unitSO);

private:
    float nameTextSize = 0;  // the name's font size as built, before shrinking to fit
};

}  // namespace game
