/*
 * Checks the main menu against the player's save: the price and state of the shop, what a purchase
 * changes and reports, which card it yields, and the reveal that follows. Tests write the save
 * directly and then call CurrencyUpdated where the shop has to show the new values. Counters and
 * levels are also tried at the largest 32-bit value, where they must stop and not wrap. The rest
 * covers level labels, progress dots and the way from the menu into a level.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "screens/LevelTitle.h"
#include "screens/MenuFixture.h"
#include "screens/NewCardAnimationUI.h"
#include "screens/ProgBarElementUI.h"

namespace game::testing {
namespace {

using MainMenuTest = MenuFixture;

TEST_F(MainMenuTest, PriceRisesWithEveryCardAndTheShopShowsWhetherItIsAffordable) {
    struct Case {
        int cardPurchased, currency, cost;
        bool affordable;
    };
    constexpr int kMost = std::numeric_limits<std::int32_t>::max();
    // A saved count as large as the file holds prices the card at the most gems, never less.
    for (const Case c : {Case{0, 99, 100, false}, Case{0, 100, 100, true}, Case{1, 149, 150, false},
                         Case{2, 240, 200, true}, Case{kMost, kMost - 1, kMost, false},
                         Case{kMost, kMost, kMost, true}}) {
        Save().cardPurchased = c.cardPurchased;
        Save().currency = c.currency;
        Menu().CurrencyUpdated();
        EXPECT_EQ(Menu().CurrentCardCost(), c.cost);
        EXPECT_EQ(Menu().cardCostText->text(), std::to_string(c.cost));
        EXPECT_EQ(Menu().currencyText->text(), std::to_string(c.currency));
        EXPECT_EQ(Menu().buyCardButton->interactable, c.affordable);
        EXPECT_FLOAT_EQ(Menu().buyCardCanvasGroup->alpha, c.affordable ? 1 : 0.2f);
        EXPECT_EQ(Menu().buyCardAnimation->Enabled(), c.affordable);
        EXPECT_EQ(Menu().buyCardShine->ActiveSelf(), c.affordable);
    }
}

TEST_F(MainMenuTest, APurchasePaysReportsTheNewBalanceThenTheCardAndRaisesThePrice) {
    Save().currency = 240;
    // The balance was changed behind the menu's back; this refreshes the button, which the click
    // depends on.
    Menu().CurrencyUpdated();
    // Opening the scene has already recorded events, so they are dropped to leave just the two of
    // this purchase.
    engine::Analytics::Recorder()->Clear();
    Click("BuyCardButton");

    EXPECT_EQ(Save().currency, 140);
    EXPECT_EQ(Save().cardPurchased, 1);
    EXPECT_EQ(Menu().cardCostText->text(), "150");
    EXPECT_FALSE(Menu().buyCardButton->interactable);  // 140 < 150
    EXPECT_FLOAT_EQ(Menu().buyCardCanvasGroup->alpha, 0.2f);
    ASSERT_EQ(Events().size(), 2u);
    // The payment is reported before the card, and its finalAmount is the balance after paying:
    // 240 - 100 = 140.
    EXPECT_EQ(Events()[0].name, "resource-flow");
    EXPECT_EQ(Events()[0].fields["flowType"], "sink");
    EXPECT_EQ(Events()[0].fields["amount"], 100.0);
    EXPECT_EQ(Events()[0].fields["finalAmount"], 140.0);
    EXPECT_EQ(Events()[1].name, "item-obtained");
    EXPECT_EQ(Events()[1].fields["itemId"], "c0");
    EXPECT_EQ(Events()[1].fields["itemLevel"], 1);

    // Refused without the gems: nothing changes, nothing is reported.
    Menu().BuyCard();
    // BuyCard was called directly, past the disabled button, so it is the method's own check that
    // refuses 140 gems for a price of 150.
    EXPECT_EQ(Save().currency, 140);
    EXPECT_EQ(Events().size(), 2u);
}

// At the counters' limits a purchase pays the largest price and the count stays at its largest.
TEST_F(MainMenuTest, APurchaseAtTheSavedLimitsStopsThere) {
    constexpr int kMost = std::numeric_limits<std::int32_t>::max();
    Save().cardPurchased = kMost;
    Save().currency = kMost;
    Menu().CurrencyUpdated();
    // The capped price equals the whole balance, so exactly 0 remains, and one more purchase must
    // not push the count past its largest value.
    Click("BuyCardButton");
    EXPECT_EQ(Save().currency, 0);
    EXPECT_EQ(Save().cardPurchased, kMost);
    EXPECT_EQ(Menu().cardCostText->text(), std::to_string(kMost));
}

TEST_F(MainMenuTest, FirstPurchaseYieldsTheFirstNewCardAsNewOrLevelUp) {
    struct Case {
        int ownedLevel;  // of the first new card; 0: not owned
        const char* title;
        const char* fromTo;
        int levelAfter;
    };
    for (const Case c : {Case{0, "NEW CARD!", nullptr, 1},
                         Case{2, "LEVEL UP!", "2            ----->            3", 3},
                         Case{std::numeric_limits<std::int32_t>::max(), "LEVEL UP!",
                              "2147483647            ----->            2147483647",
                              std::numeric_limits<std::int32_t>::max()}}) {
        // Refills the collection each round, which removes the c0 that the previous round added or
        // raised.
        Own(3);
        if (c.ownedLevel) Save().currentCollectionList.emplace_back("c0", c.ownedLevel);
        const std::size_t before = Save().currentCollectionList.size();
        // A count of 0 makes this the first purchase again, the one that yields c0 and not a
        // random card.
        Save().cardPurchased = 0;
        Save().currency = 100;
        const auto deck = Save().currentDeckIndexInCollection;
        Menu().BuyCard();

        const NewCardAnimationUI& reveal = *Menu().newCardAnim;
        EXPECT_TRUE(reveal.gameObject().ActiveSelf());
        EXPECT_EQ(reveal.afterCardText->text(), c.title);
        EXPECT_EQ(reveal.cardNameText->text(), "Card 0");
        EXPECT_EQ(reveal.fromToLevelText->gameObject().ActiveSelf(), c.fromTo != nullptr);
        if (c.fromTo) {
            EXPECT_EQ(reveal.fromToLevelText->text(), c.fromTo);
        }
        // A new card joins at the end of the collection, outside the deck.
        EXPECT_EQ(Save().currentCollectionList.size(), before + (c.ownedLevel ? 0 : 1));
        EXPECT_EQ(Save().CardLevel("c0"), c.levelAfter);
        EXPECT_EQ(Save().currentDeckIndexInCollection, deck);
        engine::GameObject& panel = Menu().newCardAnim->gameObject();
        // Hides the reveal so that the next round's check for an active panel cannot pass on this
        // one.
        panel.SetActive(false);
    }
}

TEST_F(MainMenuTest, LaterPurchasesNeverDrawTheLastCard) {
    // Skips the fixed first purchase, so that all the draws below are random.
    Save().cardPurchased = 1;
    std::map<std::string, int> drawn;
    for (int k = 0; k < 300; ++k) {
        // Topped up each round because the price keeps rising, up to 100 + 50 * 300 = 15100 for
        // the last purchase.
        Save().currency = 1000000;
        Menu().BuyCard();
        ++drawn[Menu().newCardAnim->ShownCard()->id];
    }
    EXPECT_EQ(drawn.count(design.allCards.back()->id), 0u);
    // The other 11 of the 12 cards must all turn up. With even draws, 300 rounds would miss one of
    // them about four times in a trillion.
    EXPECT_EQ(drawn.size(), design.allCards.size() - 1);
}

TEST_F(MainMenuTest, RevealClosesOnATapOnlyAfterItsAnimation) {
    Save().currency = 100;
    Menu().BuyCard();
    engine::GameObject& panel = Menu().newCardAnim->gameObject();
    Player().Tap({270, 480});
    EXPECT_TRUE(panel.ActiveSelf());  // still revealing
    Wait(NewCardAnimationUI::RevealSeconds);
    EXPECT_TRUE(Menu().newCardAnim->tapToClose);
    Player().Press({270, 480});
    // Checked before the release: once the reveal has finished, the press alone closes it.
    EXPECT_FALSE(panel.ActiveSelf());
    Player().Release();
}

TEST_F(MainMenuTest, LevelLabelsAndDots) {
    GameDesignSO five;
    five.worlds.emplace_back().levels.resize(5);
    struct Case {
        int mission, levelIndex;
        const char* label;
    };
    // Mission 4 is the last of the five levels, so it is the boss whatever its index. Other labels
    // show levelIndex + 1, so 7 becomes "Level 8", and the largest index is shown as it is because
    // adding 1 would overflow.
    for (const Case c : {Case{4, 9, "Boss Level"}, Case{2, 7, "Level 8"}, Case{0, 20, "Level 21"},
                         Case{0, std::numeric_limits<std::int32_t>::max(), "Level 2147483647"}})
        EXPECT_EQ(LevelTitle::Title(five, 0, c.mission, c.levelIndex), c.label);

    // Mission 2: dots 0 and 1 won, dot 2 enlarged with its marker, dots 3 and 4 empty.
    std::vector<ProgBarElementUI*> dots;
    engine::SceneManager::ActiveScene().Construct([&] {
        for (int i = 0; i < 5; ++i) {
            auto& dot = engine::GameObject::Create("Dot")->AddComponent<ProgBarElementUI>();
            dot.fill = engine::GameObject::Create("Fill", &dot.transform());
            dot.fillCurrent = engine::GameObject::Create("Current", &dot.transform());
            dots.push_back(&dot);
        }
    });
    for (int i = 0; i < 5; ++i) {
        dots[static_cast<std::size_t>(i)]->SetFill(i, 2);
        const ProgBarElementUI& dot = *dots[static_cast<std::size_t>(i)];
        EXPECT_EQ(dot.fill->ActiveSelf(), i < 2) << i;
        EXPECT_EQ(dot.fillCurrent->ActiveSelf(), i == 2) << i;
        EXPECT_FLOAT_EQ(dot.transform().LocalScale().x, i == 2 ? 1.2f : 1) << i;
    }
}

TEST_F(MainMenuTest, TheSceneOpensOnTheMenuAndThreeCardsGoStraightIntoTheLevel) {
    EXPECT_EQ(Match().matchState, MatchState::menu);
    EXPECT_TRUE(Menu().gameObject().ActiveInHierarchy());
    EXPECT_FALSE(Editor().Shown());
    // Asserted and not merely expected, since front() on an empty vector is undefined.
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().front().name, "main-menu-loaded");
    EXPECT_EQ(Menu().levelText->text(), "Level 1");
    EXPECT_EQ(Menu().worldNameText->text(), "Test");

    Click("MenuPlayButton");
    EXPECT_EQ(Match().matchState, MatchState::phasePreStart);
    EXPECT_FALSE(Menu().gameObject().ActiveSelf());
    EXPECT_FALSE(Editor().Shown());
}

}  // namespace
}  // namespace game::testing
