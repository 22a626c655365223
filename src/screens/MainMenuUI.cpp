/*
 * Fills the menu from the save in Awake and keeps the shop display in line with gems and price.
 * Awake takes the save, world and level pointers first, since the other methods read through them.
 * Play hides the menu and passes control to FormationController::ShowCanvas; that editor's back
 * button returns through ShowMainMenuUI. Each purchase goes through BuyCard, which changes the
 * save and then calls CurrencyUpdated.
 */
#include "screens/MainMenuUI.h"

#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "designdata/GameDesign.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Saturating.h"
#include "match/MatchManager.h"
#include "progress/SaveLoadManager.h"
#include "screens/FormationController.h"
#include "screens/LevelTitle.h"
#include "screens/NewCardAnimationUI.h"
#include "screens/ProgBarElementUI.h"

namespace game {

void MainMenuUI::Awake() {
    Instance = this;
    const GameDesignSO& config = *GameDesign::config;
    save = &SaveLoadManager::Instance->playerSave;
    // The save component keeps both indexes valid (PlayerSave::Repair).
    world = &config.worlds[static_cast<std::size_t>(save->worldIndex)];
    level = &world->levels[static_cast<std::size_t>(save->missionIndex)];

    if (mapImage) {
        mapImage->SetSprite(level->levelProgressionImage);
        if (level->levelProgressionImage) mapImage->SetNativeSize();
    }
    if (progBar) {
        // The scene holds dots for the largest world; a smaller one hides the dots it lacks.
        std::vector<ProgBarElementUI*> dots;
        for (std::size_t k = 0; k < progBar->ChildCount(); ++k) {
            engine::GameObject& child = progBar->GetChild(k)->gameObject();
            auto* dot = child.GetComponent<ProgBarElementUI>();
            if (!dot) continue;
            // Hiding comes before the active test, so surplus dots never enter the list. With 5
            // dots and a world of 3 levels, the last two are hidden; a dot already inactive is
            // skipped and takes no level number.
            if (dots.size() >= world->levels.size()) child.SetActive(false);
            if (child.ActiveSelf()) dots.push_back(dot);
        }
        for (std::size_t i = 0; i < dots.size(); ++i)
            dots[i]->SetFill(static_cast<int>(i), save->missionIndex);
    }
    SetLevelText();
    if (worldNameText) worldNameText->SetText(world->worldName);
    CurrencyUpdated();
    if (newCardAnim) newCardAnim->gameObject().SetActive(false);
}

void MainMenuUI::Start() {
    AnalyticsManager::MainMenuLoaded();
    // The flag is static and outlives the scene, so it is lowered after use; otherwise the next
    // load would skip the menu too.
    if (MatchManager::isRetry) {
        Play();
        MatchManager::isRetry = false;
    }
}

void MainMenuUI::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

int MainMenuUI::CurrentCardCost() const {
    return GameDesign::config->CardCost(save->cardPurchased);
}

bool MainMenuUI::CardAffordable() const {
    return save->currency >= CurrentCardCost();
}

void MainMenuUI::SetLevelText() {
    if (levelText)
        levelText->SetText(LevelTitle::Title(*GameDesign::config, save->worldIndex,
                                             save->missionIndex, save->levelIndex));
}

void MainMenuUI::CurrencyUpdated() {
    const int cost = CurrentCardCost();
    const bool affordable = CardAffordable();
    if (buyCardButton) buyCardButton->interactable = affordable;
    // Dimmed through the group's alpha, while the button itself is blocked by interactable.
    if (buyCardCanvasGroup) buyCardCanvasGroup->alpha = affordable ? 1 : UnaffordableAlpha;
    if (buyCardAnimation) buyCardAnimation->SetEnabled(affordable);
    if (buyCardShine) buyCardShine->SetActive(affordable);
    if (cardCostText) cardCostText->SetText(std::to_string(cost));
    if (currencyText) currencyText->SetText(std::to_string(save->currency));
}

void MainMenuUI::Play() {
    gameObject().SetActive(false);
    if (FormationController::Instance) FormationController::Instance->ShowCanvas();
}

void MainMenuUI::BuyCard() {
    // The price is read before cardPurchased rises, because it depends on that count; this is the
    // amount both paid and reported.
    const int cost = CurrentCardCost();
    // Checked here as well, so the purchase does not rely on the button being disabled.
    if (save->currency < cost) return;
    save->currency -= cost;
    AnalyticsManager::GemsSpent(cost);
    save->cardPurchased = SaturatingAdd(save->cardPurchased, 1);
    save->SetDirty();
    // Runs after both gems and count have changed, so the button already reflects the next price
    // when the reveal starts.
    CurrencyUpdated();
    if (newCardAnim) newCardAnim->DoNewCard();
}

void MainMenuUI::ShowMainMenuUI() {
    gameObject().SetActive(true);
}

}  // namespace game
