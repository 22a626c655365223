/*
 * Exercises the formation editor in the real menu scene, mostly by pressing and dragging named UI
 * elements. A swap changes the saved deck and the editor's card lists at once, while the cards
 * move to their new holders over the following frames, so the tests check the data first and the
 * hierarchy after waiting. Other tests cover the choice of drop target, the wobble of that target,
 * the paging of the reserve and an empty reserve. The last one compares the strength on a card's
 * face with that of spawned units.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Text.h"
#include "placement/CardGraphics.h"
#include "placement/UnitGroup.h"
#include "screens/MenuFixture.h"
#include "units/Unit.h"

namespace game::testing {
namespace {

class FormationEditorTest : public MenuFixture {
protected:
    // Each area has one child per slot, and a card at rest is parented to the child with its
    // slot's number. Comparing parents therefore tells where a card has settled.
    static engine::Transform* Holder(engine::Transform* area, int k) {
        return area->GetChild(static_cast<std::size_t>(k));
    }
};

TEST_F(FormationEditorTest, DraggingAReserveCardOntoTheDeckSwapsSavesAndGlides) {
    OpenEditor(4);
    ASSERT_EQ(Editor().deckCards.size(), 1u);
    FormationCard* reserveCard = Editor().deckCards[0];
    FormationCard* formationCard = Editor().formationCards[1];
    // The deck holds collection indices 0, 1 and 2 of four owned cards, which leaves index 3 for
    // the reserve. Dropping it on slot 1 turns the deck into 0, 3, 2.
    EXPECT_EQ(reserveCard->cardIndexInCollection, 3);
    EXPECT_EQ(reserveCard->originalParent, Holder(Editor().deckCardsParent, 0));

    int swaps = 0;
    bool dirtyAtSwap = false;
    // The dirty flag is read inside the callback because the order matters: the save must already
    // be marked when listeners hear of the swap.
    engine::Subscription count = FormationController::OnCardsSwapped.Subscribe([&] {
        ++swaps;
        dirtyAtSwap = Save().Dirty();
    });
    DragUi("ReserveCard0", "FormationCard1");
    EXPECT_EQ(Save().currentDeckIndexInCollection, (std::vector<std::int32_t>{0, 3, 2}));
    EXPECT_EQ(swaps, 1);
    EXPECT_TRUE(dirtyAtSwap);
    // The two lists have traded their cards already, although both cards are still gliding and
    // swappingCard is set.
    EXPECT_EQ(Editor().formationCards[1], reserveCard);
    EXPECT_EQ(Editor().deckCards[0], formationCard);
    EXPECT_TRUE(Editor().swappingCard);

    // A second drag while the cards glide is ignored.
    const glm::vec3 before = Editor().formationCards[0]->transform().Position();
    DragUi("FormationCard0", "ReserveCard0");
    EXPECT_EQ(Editor().formationCards[0]->transform().Position(), before);
    EXPECT_EQ(Save().currentDeckIndexInCollection, (std::vector<std::int32_t>{0, 3, 2}));

    // Only after the glide are the cards children of their new holders and is dragging possible
    // again.
    Wait(FormationController::SwapSeconds);
    EXPECT_FALSE(Editor().swappingCard);
    EXPECT_EQ(reserveCard->transform().Parent(), Holder(Editor().formationCardsParent, 1));
    EXPECT_EQ(formationCard->transform().Parent(), Holder(Editor().deckCardsParent, 0));
    // Element names belong to the slot and not to the card, so later drags by name reach whichever
    // card lies there now.
    EXPECT_EQ(reserveCard->gameObject().Name(), "FormationCard1");

    // The saved deck is what the next level deals.
    Click("InvadeButton");
    EXPECT_EQ(Match().matchState, MatchState::phasePreStart);
    // The collection was filled in the order of allCards, so collection index 3 in deck slot 1
    // must be dealt as allCards[3] in the bar's slot 1.
    EXPECT_EQ(Bar().Slots()[1]->UnitData(), design.allCards[3]);
}

TEST_F(FormationEditorTest, OnlyTheNearestCardOfTheOtherAreaIsATarget) {
    OpenEditor(5);
    FormationCard& dragged = *Editor().formationCards[0];
    const glm::vec3 at = dragged.transform().Position();
    // A card of its own row right on top of it is never a target.
    Editor().formationCards[1]->transform().SetPosition(at);
    EXPECT_EQ(Editor().GetOverlappingCard(dragged), nullptr);

    // Two reserve cards overlapping it at distances 40 and 25: the nearer one.
    Editor().deckCards[0]->transform().SetPosition(at + glm::vec3(40, 0, 0));
    // The nearer card comes second in the list, so taking the first overlap found would fail here.
    Editor().deckCards[1]->transform().SetPosition(at + glm::vec3(0, 25, 0));
    EXPECT_EQ(Editor().GetOverlappingCard(dragged), Editor().deckCards[1]);
    // Apart from both: none.
    dragged.transform().SetPosition(at + glm::vec3(0, -2000, 0));
    EXPECT_EQ(Editor().GetOverlappingCard(dragged), nullptr);
}

TEST_F(FormationEditorTest, WobbleRunsWhileACardIsTheTarget) {
    OpenEditor(4);
    const glm::vec2 from = CentreOf("FormationCard2");
    const glm::vec2 to = CentreOf("ReserveCard0");
    Player().Press(from);
    Player().MoveInSteps(to);
    // Gives the wobble time to turn the card away from upright before its rotation is compared.
    Wait(0.1f);
    FormationCard& target = *Editor().deckCards[0];
    EXPECT_TRUE(target.rotationSeq.IsActive());
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity, meaning no rotation.
    EXPECT_NE(target.transform().LocalRotation(), glm::quat(1, 0, 0, 0));
    // Back home: the wobble stops and the card stands straight; the release swaps nothing.
    Player().MoveInSteps(from);
    EXPECT_FALSE(target.rotationSeq.IsActive());
    EXPECT_EQ(target.transform().LocalRotation(), glm::quat(1, 0, 0, 0));
    Player().Release();
    EXPECT_EQ(Save().currentDeckIndexInCollection, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(Editor().formationCards[2]->transform().Parent(),
              Holder(Editor().formationCardsParent, 2));
}

TEST_F(FormationEditorTest, EveryOwnedCardIsReachableThroughTheReservePages) {
    OpenEditor(12);  // 9 in the reserve, 6 to a page
    // Twelve owned cards less three in the deck leave nine: six on page 0 and three on page 1.
    ASSERT_EQ(Editor().ReservePageCount(), 2);
    std::set<int> shown;
    for (FormationCard* card : Editor().formationCards) shown.insert(card->cardIndexInCollection);
    // The set starts with the 3 deck cards and gains 6 and then 3 from the pages, which makes 12.
    // A card that is shown twice or on no page would leave it smaller.
    for (int page = 0; page < 2; ++page) {
        for (FormationCard* card : Editor().deckCards)
            if (card->gameObject().ActiveInHierarchy()) shown.insert(card->cardIndexInCollection);
        // Turns the page only after the first round, so the loop ends on page 1, where reserve
        // card 7 is active and card 0 is not.
        if (page == 0) Click("ReserveNextButton");
    }
    EXPECT_EQ(shown.size(), 12u);
    EXPECT_EQ(Editor().ReservePage(), 1);
    EXPECT_TRUE(Editor().deckCards[7]->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(Editor().deckCards[0]->gameObject().ActiveInHierarchy());

    // A card of the second page swaps like any other.
    const int index = Editor().deckCards[7]->cardIndexInCollection;
    DragUi("ReserveCard7", "FormationCard0");
    EXPECT_EQ(Save().currentDeckIndexInCollection[0], index);
}

TEST_F(FormationEditorTest, EveryCardInTheDeckLeavesNothingToDragAndBackReturnsToTheMenu) {
    // Four owned cards of which one is unknown to the design: the reserve is empty.
    Own(3);
    Save().currentCollectionList.emplace_back("retired-card");
    Save().currentDeckIndexInCollection = {0, 1, 2};
    // The unknown card still counts here: four entries in the collection open the editor, while
    // with three the same button goes straight into the level.
    Click("MenuPlayButton");
    ASSERT_TRUE(Editor().Shown());
    EXPECT_TRUE(Editor().deckCards.empty());
    EXPECT_TRUE(Editor().DragDisabled());
    EXPECT_FALSE(Editor().GetSwappableCards().has_value());
    Click("BackButton");
    EXPECT_FALSE(Editor().Shown());
    EXPECT_TRUE(Menu().gameObject().ActiveSelf());
}

TEST_F(FormationEditorTest, CardFaceShowsLevelAndTheStrengthTheLevelGives) {
    // The multiplier is 1 + bonus * (level - 1). With a bonus of 0.1, level 3 gives 1.2, and 106.1
    // * 1.2 = 127.32; with a bonus of 0, level 3 is no stronger than level 1.
    struct Case {
        float bonus;
        int level;
        float power;   // health + attack, times the level's multiplier
        float health;  // of one of its units at merge level 0, over a level-1 unit
    };
    // The fractions show where the cut happens: 90.5 + 15.6 = 106.1 is printed as 106, whereas
    // cutting each part first would give 105 and rounding each would give 107.
    knight.stats.health = 90.5f;
    knight.stats.atk = 15.6f;
    for (const Case c :
         {Case{0, 1, 106.1f, 1}, Case{0, 3, 106.1f, 1}, Case{0.1f, 3, 127.32f, 1.2f}}) {
        design.cardLevelBonus = c.bonus;
        Own(3);
        Save().currentCollectionList[0].level = c.level;
        engine::SceneManager::ActiveScene().Construct([&] {
            engine::GameObject* go = engine::GameObject::Create("Face");
            CardGraphics& g = go->AddComponent<CardGraphics>();
            g.powerText = &engine::GameObject::Create("Power", &go->transform())
                               ->AddComponent<engine::Text>();
            g.levelText = &engine::GameObject::Create("Level", &go->transform())
                               ->AddComponent<engine::Text>();
            g.SetupGraphics(nullptr, knight, -1, &Save().currentCollectionList[0]);
            EXPECT_NEAR(g.power, c.power, 1e-3f);
            EXPECT_EQ(g.powerText->text(), std::to_string(static_cast<int>(c.power)));
            EXPECT_EQ(g.levelText->text(), "LV " + std::to_string(c.level));
        });
        // Spawned while the save still has the level of this case; the level is set to 1 only
        // afterwards, for the group it is compared with. Swapping these steps would make the ratio
        // 1 in every case.
        UnitGroup* group = Units().SpawnUnits(knight, 0);
        Save().currentCollectionList[0].level = 1;
        UnitGroup* plain = Units().SpawnUnits(knight, 0);
        EXPECT_NEAR(group->Units()[0]->MaxHealth().CurrentValue() /
                        plain->Units()[0]->MaxHealth().CurrentValue(),
                    c.health, 1e-4f);
        EXPECT_NEAR(
            group->Units()[0]->Atk().CurrentValue() / plain->Units()[0]->Atk().CurrentValue(),
            c.health, 1e-4f);
    }
}

}  // namespace
}  // namespace game::testing
