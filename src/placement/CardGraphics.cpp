/*
 * Fills a card's face from its unit design, its save and the slot it sits in. SetupGraphics does
 * the whole face and puts back what greying or the formation view changed; the smaller methods
 * then update uses, cost or greyscale alone. Scene references are checked before use, so a card
 * may lack parts of the face.
 */
#include "placement/CardGraphics.h"

#include <string>

#include "artwork/ScreenSprites.h"
#include "designdata/GameDesign.h"
#include "designdata/GameDesignSO.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/MatchManager.h"
#include "placement/Slot.h"
#include "progress/UnitSave.h"

namespace game {

void CardGraphics::SetupGraphics(const Slot* slot, const UnitSO& unitSO, int usagesLeft,
                                 const UnitSave* unitSave) {
    if (nameText) {
        // Long names shrink to the ribbon rather than wrap onto a second line.
        if (nameTextSize <= 0) nameTextSize = nameText->fontSize;
        // Back to the built size first, because PreferredSize has to measure the unshrunk text;
        // otherwise each new setup would shrink the name further.
        nameText->fontSize = nameTextSize;
        nameText->SetText(unitSO.unitName);
        const float width = nameText->rectTransform().rect().width;
        const float wanted = nameText->PreferredSize().x;
        // At size 40, a name wanting 250 on a ribbon 200 wide is drawn at 32.
        if (width > 0 && wanted > width) nameText->fontSize = nameTextSize * width / wanted;
    }
    if (roleImage) roleImage->SetSprite(ScreenSprites::RoleMark(RoleOf(unitSO)));
    const engine::Color accent = AccentOf(unitSO);
    for (engine::Image* image : accentImages)
        if (image) image->SetColor(accent);
    if (icon) {
        icon->SetSprite(unitSO.icon);
        icon->SetMaterial(nullptr);
        icon->transform().SetLocalPosition(glm::vec3{0});
    }
    if (usageCostText) usageCostText->SetColor(usageCostColor);
    if (levelGraphics) levelGraphics->SetActive(false);
    if (cooldownImage) cooldownImage->SetFillAmount(0);
    // Without a slot the uses and the cost stay as they were; SetupForFormation hides both.
    if (slot) {
        UpdateUsagesLeftText(usagesLeft);
        if (MatchManager::Instance)
            UpdateUsageCostText(MatchManager::Instance->UnitUsageCost(slot->index));
    }
    // The power the card really fights with: its level raises base health and attack.
    const float levelMultiplier = unitSave && GameDesign::config
                                      ? GameDesign::config->CardLevelMultiplier(unitSave->level)
                                      : 1;
    // Health 100 and attack 20 at a multiplier of 1.5 give 180; the text below drops any fraction.
    power = (unitSO.stats.health + unitSO.stats.atk) * levelMultiplier;
    if (powerText) powerText->SetText(std::to_string(static_cast<long long>(power)));
    if (unitSave && levelText) levelText->SetText("LV " + std::to_string(unitSave->level));
}

void CardGraphics::UpdateUsagesLeftText(int usagesLeft) {
    // Zero uses still show, as "x0".
    if (usagesLeftContainer) usagesLeftContainer->SetActive(usagesLeft >= 0);
    if (usagesLeft >= 0 && usagesLeftText)
        usagesLeftText->SetText("x" + std::to_string(usagesLeft));
}

void CardGraphics::UpdateUsageCostText(int cost) {
    if (usageCostContainer) usageCostContainer->SetActive(cost > 0);
    if (cost > 0 && usageCostText) usageCostText->SetText(std::to_string(cost));
}

// Call it after SetupGraphics, which hides the level again.
void CardGraphics::SetupForFormation() {
    if (usagesLeftContainer) usagesLeftContainer->SetActive(false);
    if (usageCostContainer) usageCostContainer->SetActive(false);
    if (levelGraphics) levelGraphics->SetActive(true);
}

void CardGraphics::SetGreyscaleColor(bool isGrayscale) {
    if (icon) icon->SetMaterial(isGrayscale ? uiGrayscaleMat : nullptr);
    if (usageCostText) usageCostText->SetColor(isGrayscale ? usageCostGreyColor : usageCostColor);
}

engine::Color CardGraphics::AccentOf(const UnitSO& unitSO) {
    // An accent with alpha 0 counts as not authored, and the role's colour takes its place.
    if (unitSO.accent.a > 0) return unitSO.accent;
    switch (RoleOf(unitSO)) {
        case CardRole::Ranged:
            return {0.25f, 0.64f, 0.30f, 1};
        case CardRole::Area:
            return {0.56f, 0.27f, 0.68f, 1};
        case CardRole::Melee:
            // Melee shares the final return, which also covers a role outside the cases.
            break;
    }
    return {0.85f, 0.51f, 0.17f, 1};
}

}  // namespace game
