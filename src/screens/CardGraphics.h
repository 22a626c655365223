#pragma once
// CardGraphics: the card face shown in the slot bar and the formation editor: the card's icon,
// its uses left, the coin cost of its next unit, its power and level. Greyed out (the icon drawn
// with the greyscale material) while the card cannot be used.
#include <memory>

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

    // The last power computed: health + atk, times the card level's multiplier for a saved card.
    float power = 0;

    // Fills the face: icon in full colour at its home position; with a slot, the uses left and
    // the cost of the slot's next unit; with a saved card, its level.
    void SetupGraphics(const Slot* slot, const UnitSO& unitSO, int usagesLeft,
                       const UnitSave* unitSave);
    // Negative hides the uses; otherwise "x" and the number.
    void UpdateUsagesLeftText(int usagesLeft);
    // 0 or less hides the cost; otherwise the number.
    void UpdateUsageCostText(int cost);
    void SetupForFormation();
    void SetGreyscaleColor(bool isGrayscale);
};

}  // namespace game
