/*
 * Plays the card bar as a player would, with presses, drags and taps on screen positions, and
 * checks the coins, cells, card faces and hints that follow. Do runs a whole gesture from a line
 * of text, while Press, MoveInSteps and Release are used separately where the state in the middle
 * of a drag matters. A drag from the bar holds a spawned group that is paid for when dropped, not
 * when picked up. Slots are refreshed by grid updates and at the end of a phase, so tests that
 * change coins or card data trigger one of these before reading a slot.
 */
#include <gtest/gtest.h>

#include "artwork/ScreenSprites.h"
#include "engine/anim/Animator.h"
#include "engine/haptics/HapticBackend.h"
#include "engine/haptics/Haptics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/MatchFixture.h"
#include "placement/CardGraphics.h"
#include "scene/UnitTemplates.h"
#include "screens/CoinsLeftNote.h"
#include "units/Unit.h"
#include "units/UnitFsm.h"

namespace game::testing {
namespace {

class SlotsControllerTest : public MatchFixture {
protected:
    // Tests begin on level index 1, which has three buildings, so the fall of the first one leads
    // to another phase and not to a win.
    void SetUp() override {
        MatchFixture::SetUp();
        StartLevel(1);
        Step(5);
    }
    static Slot& SlotAt(int k) { return *Bar().Slots()[static_cast<std::size_t>(k)]; }
    // The art greys and the price loses its gold together.
    static bool Grey(int k) {
        // A material on the icon means it is drawn grey. The second check makes the price colour
        // exactly one of the two, so a third colour fails even when the icon agrees.
        const CardGraphics& face = *SlotAt(k).CardGraphics();
        const bool iconGrey = face.icon->material() != nullptr;
        const bool priceGrey = face.usageCostText->color() == face.usageCostGreyColor;
        EXPECT_EQ(iconGrey, priceGrey) << "slot " << k;
        EXPECT_EQ(priceGrey, face.usageCostText->color() != face.usageCostColor) << "slot " << k;
        return iconGrey;
    }
};

TEST_F(SlotsControllerTest, DraggingACardOntoAFreeCellBuysAndPlacesIt) {
    // AddMoney takes a difference, so this sets the balance to exactly 25: enough for a first
    // knight at 10, but the 15 left cannot pay the next one at 20.
    Match().AddMoney(25 - Match().CurrentMoney());
    TheGrid().ResetGrid();  // the slots follow the money at every grid update

    Do("drag slot 0 cell 2 1");

    EXPECT_EQ(Match().CurrentMoney(), 15);
    EXPECT_EQ(Match().UnitUsageCost(0), 20);
    EXPECT_FALSE(SlotAt(0).slotAvailable);
    EXPECT_TRUE(Grey(0));
    for (int k : {1, 2}) {
        EXPECT_EQ(Match().UnitUsageCost(k), 10);
        EXPECT_TRUE(SlotAt(k).slotAvailable) << k;
        EXPECT_FALSE(Grey(k)) << k;
    }
    // The first placement itself moves the match on from phasePreStart.
    EXPECT_EQ(Match().matchState, MatchState::phaseStarted);
    UnitGroup* placed = TheGrid().Cell(2, 1).unitGroup.Get();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Data(), &knight);
    EXPECT_TRUE(placed->Units()[0]->Placed());
    EXPECT_EQ(Units().Units().UnitCount(), 3);

    // Slot 0 now costs more than the coins held: its card cannot be dragged.
    Do("drag slot 0 cell 3 1");
    EXPECT_EQ(TheGrid().Cell(3, 1).unitGroup.Get(), nullptr);
    EXPECT_EQ(Match().CurrentMoney(), 15);
}

TEST_F(SlotsControllerTest, DroppingOntoAnIdenticalGroupPaysAndMerges) {
    // Vibration is switched on and the recorder cleared, so the ticks counted below come from the
    // drops in this test.
    SaveLoadManager::Instance->settingsSave.vibration = true;
    engine::Haptics::Recorder()->Clear();
    Do("drag slot 0 cell 1 1");
    EXPECT_EQ(engine::Haptics::Recorder()->Played().size(), 1u) << "a drop ticks once";
    int enters = 0;
    // The subscription is on the group standing in the cell, so the flag is false: it is not the
    // one being dragged. The count must stay at one although the drag takes several steps.
    auto sub = TheGrid().Cell(1, 1).unitGroup->onTryMergeEnter.Subscribe([&](bool dragged) {
        EXPECT_FALSE(dragged);
        ++enters;
    });
    const glm::vec2 from = SlotOnScreen(0), to = CellOnScreen(1, 1);
    Player().Press(from);
    Player().MoveInSteps(to);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(TheGrid().gridMarker->color, TheGrid().gridMarkerMerge);
    Player().Release();
    // The second knight costs 20 and is paid at the drop, before the merge has finished.
    EXPECT_EQ(Match().CurrentMoney(), 100 - 10 - 20);
    EXPECT_EQ(engine::Haptics::Recorder()->Played().size(), 3u) << "a merging drop ticks twice";
    // Long enough for the units to fly together and for the merged group to take over the cell.
    Wait(1.1f);
    UnitGroup* merged = TheGrid().Cell(1, 1).unitGroup.Get();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->Level(), 1);
    EXPECT_EQ(Occupied(), 1);
}

TEST_F(SlotsControllerTest, OverAnOccupiedCellTheNearestFreeCellIsShownAndMergeHintsEnd) {
    Do("drag slot 0 cell 2 2");  // knight
    UnitGroup* knights = TheGrid().Cell(2, 2).unitGroup.Get();
    std::vector<bool> exits;
    // Subscribed before the archer passes over, so the single exit expected at the end also shows
    // that a group that cannot merge raises none.
    auto sub = knights->onTryMergeExit.Subscribe([&](bool dragged) { exits.push_back(dragged); });

    // An archer over the knights cannot merge: the marker shows a free neighbour.
    const glm::vec2 from = SlotOnScreen(1);
    Player().Press(from);
    Player().MoveInSteps(CellOnScreen(2, 2));
    Grid::GridCell* shown = TheGrid().lastHighlitedGridCell;
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, &TheGrid().Cell(2, 2));
    EXPECT_FALSE(shown->unitGroup);
    EXPECT_EQ(TheGrid().gridMarker->color, TheGrid().gridMarkerNormal);
    Player().Release();
    // The drop went to the free cell the marker showed, not to the occupied one under the finger.
    EXPECT_EQ(Occupied(), 2);

    // A knight over the knights may merge; moving on to a free cell ends the hint on both.
    Player().Press(SlotOnScreen(0));
    Player().MoveInSteps(CellOnScreen(2, 2));
    EXPECT_TRUE(TheGrid().dragginOver);
    Player().MoveInSteps(CellOnScreen(4, 0), 4);
    EXPECT_FALSE(TheGrid().dragginOver);
    EXPECT_EQ(exits, std::vector<bool>{false});
    Player().Release();
    EXPECT_EQ(Occupied(), 3);
}

TEST_F(SlotsControllerTest, DraggingBackOverTheBarCancelsWithoutBuying) {
    const glm::vec2 slot = SlotOnScreen(1);
    Player().Press(slot);
    Player().MoveInSteps(CellOnScreen(2, 1));
    ASSERT_TRUE(Bar().spawnedUnitGroup);
    ASSERT_NE(Bar().cancelHint, nullptr);
    EXPECT_TRUE(Bar().cancelHint->ActiveSelf()) << "the bar says it takes the group back";
    // A second Ref is kept because the bar clears its own during the drag, and this one still
    // tells whether the group was destroyed.
    engine::Ref<UnitGroup> spawned = Bar().spawnedUnitGroup;
    // Returning to the bar cancels at once, while the finger is still down; the Release afterwards
    // must not buy or place anything.
    Player().MoveInSteps(slot);
    EXPECT_FALSE(Bar().spawnedUnitGroup);
    EXPECT_FALSE(Bar().cancelHint->ActiveSelf());
    EXPECT_TRUE(SlotAt(1).CardGraphics()->icon->Enabled());
    Player().Release();
    Step();
    EXPECT_FALSE(spawned);
    EXPECT_EQ(Match().CurrentMoney(), 100);
    EXPECT_EQ(Occupied(), 0);
    EXPECT_EQ(Match().matchState, MatchState::phasePreStart);
}

TEST_F(SlotsControllerTest, TapPlacesOnAFreeCellUntilTheGridIsFull) {
    Player().Tap(SlotOnScreen(2));
    EXPECT_EQ(Occupied(), 0) << "the tapped group lands one frame later";
    Step();
    EXPECT_EQ(Occupied(), 1);
    EXPECT_EQ(Match().CurrentMoney(), 90);
    EXPECT_EQ(Match().matchState, MatchState::phaseStarted);

    // The 20 taps cost 770 coins in all, so the slots close at the end because the grid is full
    // and not for lack of money.
    Match().AddMoney(100000);
    for (int n = 1; n < 20; ++n) {
        // Going round the three cards puts many identical groups on the grid, which a tap could
        // merge if it did not look for a free cell.
        Player().Tap(SlotOnScreen(n % 3));
        Step();
    }
    EXPECT_EQ(Occupied(), 20);
    EXPECT_EQ(Units().Units().GetUnitGroups().size(), 20u) << "a tap never merges";
    EXPECT_TRUE(Bar().gridFullMessage->ActiveSelf());
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(SlotAt(k).slotAvailable);
    // On a full grid a tap must not take any coins, since there is no cell for the group to land
    // on.
    const int coins = Match().CurrentMoney();
    Player().Tap(SlotOnScreen(0));
    Step();
    EXPECT_EQ(Match().CurrentMoney(), coins);
}

TEST_F(SlotsControllerTest, PlacedGroupsArePickedUpAndMovedOrMerged) {
    Match().AddMoney(1000);
    Do("drag slot 0 cell 0 0");
    Do("drag slot 0 cell 4 3");
    Do("drag slot 1 cell 2 2");
    // Taken after the three purchases, so the later comparison covers a plain move and a merge by
    // moving.
    const int coins = Match().CurrentMoney();
    UnitGroup* archers = TheGrid().Cell(2, 2).unitGroup.Get();

    Do("move cell 2 2 cell 3 0");
    // The same group object has to arrive in the new cell, not a copy of it.
    EXPECT_EQ(TheGrid().Cell(3, 0).unitGroup.Get(), archers);
    EXPECT_FALSE(TheGrid().Cell(2, 2).unitGroup);

    Do("move cell 0 0 cell 4 3");
    Wait(1.1f);
    ASSERT_TRUE(TheGrid().Cell(4, 3).unitGroup);
    EXPECT_EQ(TheGrid().Cell(4, 3).unitGroup->Level(), 1);
    EXPECT_FALSE(TheGrid().Cell(0, 0).unitGroup);
    EXPECT_EQ(Match().CurrentMoney(), coins) << "moving costs nothing";

    // Pressing an empty cell picks nothing up.
    Do("move cell 1 1 cell 1 2");
    EXPECT_EQ(Occupied(), 2);
}

TEST_F(SlotsControllerTest, HeldGroupsDangleUntilDroppedCancelledOrMerged) {
    // The animation state of every unit of the group: one name when they all agree.
    auto pose = [](const UnitGroup* group) -> std::string {
        if (!group) return "gone";
        std::string shown;
        for (const auto& unit : group->Units()) {
            const auto* animator = unit->Fsm()->GetComponent<engine::Animator>();
            const std::string& state = animator->CurrentStateName();
            if (!shown.empty() && state != shown) return "mixed";
            shown = state;
        }
        return shown;
    };
    // Knights with the game's fighter bodies and clips.
    knight.template_ = engine::ObjectTemplate("knightGroup", [this] {
        engine::GameObject* root = engine::GameObject::Create("knightGroup");
        // Three units stand side by side at x = -0.8, 0 and 0.8.
        for (int k = 0; k < 3; ++k)
            BuildUnit(&knight, {}, &root->transform(), {0.8f * (k - 1), 0, 0});
        return root;
    });
    Match().AddMoney(1000);
    // Bought from the bar: dangling while held, standing once dropped.
    Player().Press(SlotOnScreen(0));
    Player().MoveInSteps(CellOnScreen(1, 1));
    EXPECT_EQ(pose(Bar().spawnedUnitGroup.Get()), "Dragged");
    Player().Release();
    UnitGroup* knights = TheGrid().Cell(1, 1).unitGroup.Get();
    EXPECT_EQ(pose(knights), "Default");

    // Picked up from the grid and put down elsewhere.
    Player().Press(CellOnScreen(1, 1));
    Player().MoveInSteps(CellOnScreen(3, 2));
    EXPECT_EQ(pose(knights), "Dragged");
    Player().Release();
    EXPECT_EQ(pose(knights), "Default");

    // Dropped onto an identical group: standing while they fly together.
    Do("drag slot 0 cell 0 0");
    // Held through a Ref because the merge will destroy this group, and the check after the drop
    // must first see that it still exists.
    engine::Ref<UnitGroup> second = TheGrid().Cell(0, 0).unitGroup;
    Player().Press(CellOnScreen(0, 0));
    Player().MoveInSteps(CellOnScreen(3, 2));
    EXPECT_EQ(pose(second.Get()), "Dragged");
    Player().Release();
    ASSERT_TRUE(second);
    EXPECT_EQ(pose(second.Get()), "Default");
    // The merged group is a new object, so its pose is read from the cell and not through the old
    // pointer.
    Wait(1.1f);
    EXPECT_EQ(pose(TheGrid().Cell(3, 2).unitGroup.Get()), "Default") << "the merged group";

    // Taken back to the bar: the held group goes with its pose.
    Player().Press(SlotOnScreen(0));
    Player().MoveInSteps(CellOnScreen(2, 1));
    // The Ref turns empty once the cancelled group is destroyed, which pose reports as "gone".
    engine::Ref<UnitGroup> cancelled = Bar().spawnedUnitGroup;
    EXPECT_EQ(pose(cancelled.Get()), "Dragged");
    Player().MoveInSteps(SlotOnScreen(0));
    Player().Release();
    Step();
    EXPECT_EQ(pose(cancelled.Get()), "gone");
}

TEST_F(SlotsControllerTest, PhaseEndRefillsTheSlotsFromTheCoinsHeldThen) {
    // Thirty coins less two first purchases at 10 leave 10, which would pay for slot 2 alone. The
    // 15 added during the fight make slots 0 and 1 affordable again.
    Match().AddMoney(30 - Match().CurrentMoney());
    Do("drag slot 0 cell 1 0");
    Do("drag slot 1 cell 3 0");
    ASSERT_EQ(Match().CurrentMoney(), 10);
    Match().PlayPhase();
    EXPECT_FALSE(Bar().gameObject().ActiveSelf());
    Match().AddMoney(15);  // loot of the fight
    // The slots are checked right after the fall, in phaseEnded, while the bar itself comes back
    // with the next phase two seconds later.
    KillBuilding(0);
    // Slot 0 and 1 cost 20 now, slot 2 costs 10; 25 coins afford all three.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(SlotAt(k).slotAvailable) << k;
    Wait(2.1f);
    EXPECT_TRUE(Bar().gameObject().ActiveSelf());
    EXPECT_EQ(SlotAt(0).UnitData(), &knight);
}

TEST_F(SlotsControllerTest, CardFacesShowUsesUnlessNegativeAndTheNextPrice) {
    // A negative count hides the uses on the card, and any change here shows on a face only after
    // the slots are filled again.
    knight.stats.cardUsages = -1;
    archer.stats.cardUsages = 3;
    Match().BuyUnit(1);
    Match().PlayPhase();
    KillBuilding(0);  // phaseEnded fills the slots again
    const CardGraphics& knightFace = *SlotAt(0).CardGraphics();
    const CardGraphics& archerFace = *SlotAt(1).CardGraphics();
    ASSERT_NE(knightFace.usagesLeftContainer, nullptr);
    EXPECT_FALSE(knightFace.usagesLeftContainer->ActiveSelf());
    EXPECT_TRUE(archerFace.usagesLeftContainer->ActiveSelf());
    EXPECT_EQ(archerFace.usagesLeftText->text(), "x3");
    // The archer was bought once, so its face shows the raised price, while the untouched knight
    // still shows 10.
    EXPECT_EQ(archerFace.usageCostText->text(), "20");
    EXPECT_EQ(knightFace.usageCostText->text(), "10");
}

// FIGHT! pressed while a card could still be bought says so for a moment, without holding the
// fight; with nothing affordable left it says nothing.
TEST_F(SlotsControllerTest, FightingWithCoinsThatCouldBuyAUnitShowsABriefNote) {
    const auto* note = engine::SceneManager::ActiveScene().FindObjectOfType<CoinsLeftNote>(true);
    ASSERT_NE(note, nullptr);
    // 45 coins less the first knight leave 35, which pays for any card: slot 0 now costs 20 and
    // the others 10.
    Match().AddMoney(45 - Match().CurrentMoney());
    TheGrid().ResetGrid();
    Do("drag slot 0 cell 2 1");
    Match().PlayPhase();
    EXPECT_EQ(Match().matchState, MatchState::phasePlayed);
    EXPECT_TRUE(note->Shown());
    EXPECT_EQ(note->text->text(), "35 coins left unspent!");
    // Waits out the full display and the fade, with 0.1 s to spare.
    Wait(CoinsLeftNote::ShowSeconds + CoinsLeftNote::FadeSeconds + 0.1f);
    EXPECT_FALSE(note->Shown());
}

TEST_F(SlotsControllerTest, NoNoteWhenTheCoinsCannotBuyAnything) {
    const auto* note = engine::SceneManager::ActiveScene().FindObjectOfType<CoinsLeftNote>(true);
    Match().AddMoney(15 - Match().CurrentMoney());
    TheGrid().ResetGrid();
    Do("drag slot 0 cell 2 1");  // 5 coins left, every card costs 10 or more
    Match().PlayPhase();
    EXPECT_FALSE(note->Shown());
}

// Between two buildings the camera pans to the next one; the bar is dimmed and takes no card
// until it has settled, so nothing lands on a grid still sliding under the finger.
TEST_F(SlotsControllerTest, TheBarWaitsForTheCameraToSettle) {
    Place(knight, 0, 0, 0);
    Match().PlayPhase();
    KillBuilding(0);
    while (Match().matchState != MatchState::phasePreStart) Step();
    Step();
    ASSERT_NE(Bar().barGroup, nullptr);
    EXPECT_LT(Bar().barGroup->alpha, 1);
    // Survivors may already have come back to the grid, so the drags are measured against this
    // count and not against a fixed number.
    const int before = Occupied();
    Do("drag slot 1 cell 3 2");
    EXPECT_EQ(Occupied(), before) << "taken while the camera still moved";
    Wait(2.1f);
    // The same drag is repeated, so the camera having settled is what makes the difference.
    Do("drag slot 1 cell 3 2");
    EXPECT_EQ(Occupied(), before + 1);
    EXPECT_EQ(Bar().barGroup->alpha, 1);
}

// Every face names its card and marks its role; the accent is the card's own, or its role's.
TEST_F(SlotsControllerTest, CardFacesNameTheCardAndMarkItsRole) {
    knight.unitName = "Knight";
    archer.unitName = "Archer";
    archer.attackType = AttackType::Ranged;
    giant.unitName = "Giant";
    // The area flag is enough to make the giant an area card; its attack type is not set here.
    giant.stats.isAreaAtk = true;
    knight.accent = {0.1f, 0.2f, 0.3f, 1};
    Match().PlayPhase();
    KillBuilding(0);  // phaseEnded fills the slots again
    const struct {
        const char* name;
        CardRole role;
    } expected[] = {
        {"Knight", CardRole::Melee}, {"Archer", CardRole::Ranged}, {"Giant", CardRole::Area}};
    for (int k = 0; k < 3; ++k) {
        const CardGraphics& face = *SlotAt(k).CardGraphics();
        EXPECT_EQ(face.nameText->text(), expected[k].name);
        EXPECT_EQ(face.roleImage->sprite(), ScreenSprites::RoleMark(expected[k].role));
        ASSERT_FALSE(face.accentImages.empty());
        EXPECT_EQ(face.accentImages[0]->color(), CardGraphics::AccentOf(*SlotAt(k).UnitData()));
    }
    EXPECT_EQ(SlotAt(0).CardGraphics()->accentImages[0]->color(), knight.accent);
    // Neither card is given an accent here, so the colours come from their roles and must differ.
    EXPECT_NE(CardGraphics::AccentOf(archer), CardGraphics::AccentOf(giant));
}

}  // namespace
}  // namespace game::testing
