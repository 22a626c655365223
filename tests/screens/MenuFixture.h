#pragma once
// The real game scene with its menus (main menu, formation editor, settings) on a test design:
// the match fixture's three cards plus nine more ("c0".."c8", c0 is the first new card), so a
// collection can outgrow one page of the reserve. Presses go through engine::Input at the screen
// centres of named UI elements.
#include <deque>
#include <string>

#include "automation/PlayerDriver.h"
#include "engine/analytics/Analytics.h"
#include "engine/analytics/AnalyticsClient.h"
#include "match/MatchFixture.h"
#include "screens/FormationCard.h"
#include "screens/FormationController.h"
#include "screens/MainMenuUI.h"

namespace game::testing {

class MenuFixture : public MatchFixture {
protected:
    MenuFixture() { sceneOptions.menus = true; }

    void SetUp() override {
        engine::Analytics::UseClient(nullptr);
        MatchFixture::SetUp();
    }

    void ExtendDesign() override {
        for (int k = 0; k < 9; ++k) {
            UnitSO& card = extra.emplace_back();
            card.id = "c" + std::to_string(k);
            card.unitName = "Card " + std::to_string(k);
            card.template_ = GroupTemplate(&card, 1);
            design.allCards.push_back(&card);
        }
        design.firstNewCard = &extra.front();
        design.firstCardCost = 100;
        design.cardCostIncrement = 50;
    }

    static PlayerSave& Save() { return SaveLoadManager::Instance->playerSave; }
    static MainMenuUI& Menu() { return *MainMenuUI::Instance; }
    static FormationController& Editor() { return *FormationController::Instance; }
    static const std::vector<engine::AnalyticsEvent>& Events() {
        return engine::Analytics::Recorder()->Events();
    }

    // Gives the player the first `count` cards of allCards.
    void Own(std::size_t count) {
        Save().currentCollectionList.clear();
        for (std::size_t k = 0; k < count; ++k)
            Save().currentCollectionList.emplace_back(design.allCards[k]->id);
    }

    // Owns the first `cards` cards with the deck 0, 1, 2 and opens the editor from the menu.
    void OpenEditor(std::size_t cards) {
        Own(cards);
        Save().currentDeckIndexInCollection = {0, 1, 2};
        Click("MenuPlayButton");
        ASSERT_TRUE(Editor().Shown());
        Step();  // the cards of an earlier opening are gone
    }

    static glm::vec2 CentreOf(const char* name) { return PlayerDriver::ElementPoint(name); }
    void Click(const char* name) { Player().Tap(CentreOf(name)); }
    void DragUi(const char* from, const char* to) { Player().Drag(CentreOf(from), CentreOf(to)); }

    std::deque<UnitSO> extra;
};

}  // namespace game::testing
