/*
 * Drives a match through the shared fixture and checks its phases, coins, unit prices, saved
 * progress and analytics events. A typical test starts a level, moves it on with PlayPhase,
 * KillBuilding or a forced SetMatchState, and lets game time pass with Wait or Step. Transitions
 * are read as (from, to) pairs in states or directly from matchState. Both states and the
 * analytics recorder keep what earlier steps left in them, so tests that count entries clear them
 * first.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/AnalyticsClient.h"
#include "match/MatchFixture.h"

namespace game::testing {
namespace {

using S = MatchState;

class MatchManagerTest : public MatchFixture {};

// The subscription and both clears come before StartLevel because the checks count exactly what
// starting a level causes.
TEST_F(MatchManagerTest, PlayLevelPaysStartingMoneyOnceAndEntersPreStart) {
    int moneyChanges = 0;
    auto sub = MatchManager::OnMoneyChanged.Subscribe([&] { ++moneyChanges; });
    engine::Analytics::Recorder()->Clear();
    states.clear();

    StartLevel(0);

    EXPECT_EQ(Match().CurrentMoney(), 100);
    EXPECT_EQ(moneyChanges, 1);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], std::pair(S::menu, S::phasePreStart));
    ASSERT_NE(BuildingManager::Instance()->GetBuildingToDestroy(), nullptr);
    const auto& events = engine::Analytics::Recorder()->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "gameplay-started");
    EXPECT_EQ(events[1].name, "level-started");
    EXPECT_EQ(events[1].fields["levelNumber"], 1) << "levels are reported from 1";
}

// A purchase is charged at the current price and then raises that slot's price by 10. Slot 0 goes
// 10, 20, 30 and slot 2 goes 10, 20, so 10 + 20 + 10 is paid and 60 of the 100 coins remain.
TEST_F(MatchManagerTest, UnitPricesRisePerSlotAndCarryAcrossPhases) {
    StartLevel(1);
    Match().BuyUnit(0);
    Match().BuyUnit(0);
    Match().BuyUnit(2);
    EXPECT_EQ(Match().UnitUsageCost(0), 30);
    EXPECT_EQ(Match().UnitUsageCost(1), 10);
    EXPECT_EQ(Match().UnitUsageCost(2), 20);
    EXPECT_EQ(Match().CurrentMoney(), 100 - 10 - 20 - 10);

    Match().PlayPhase();
    KillBuilding(0);
    Wait(2.1f);
    ASSERT_EQ(Match().matchState, S::phasePreStart);
    EXPECT_EQ(Match().UnitUsageCost(0), 30);
    EXPECT_EQ(Match().UnitUsageCost(2), 20);
    // Money may go below zero: the slot bar guards purchases, not BuyUnit.
    for (int k = 0; k < 5; ++k) Match().BuyUnit(1);
    EXPECT_LT(Match().CurrentMoney(), 0);
}

// Prices and coins stop at the 32-bit limits instead of overflowing.
TEST_F(MatchManagerTest, PricesAndCoinsSaturate) {
    // With this increment the first purchase already takes the price from 10 past INT32_MAX, and
    // the second starts from the limit itself.
    design.unitCostIncrement = INT32_MAX;
    StartLevel(0);
    Match().BuyUnit(0);
    Match().BuyUnit(0);
    EXPECT_EQ(Match().UnitUsageCost(0), INT32_MAX);
    Match().AddMoney(INT32_MIN);
    Match().AddMoney(INT32_MIN);
    EXPECT_EQ(Match().CurrentMoney(), INT32_MIN);
    // From INT32_MIN the first addition gives -1 and the second INT32_MAX - 1, so a third is
    // needed to push against the upper limit.
    Match().AddMoney(INT32_MAX);
    Match().AddMoney(INT32_MAX);
    Match().AddMoney(INT32_MAX);
    EXPECT_EQ(Match().CurrentMoney(), INT32_MAX);
}

TEST_F(MatchManagerTest, RepeatedStateNotifiesAgain) {
    StartLevel(0);
    Match().SetMatchState(S::phaseStarted);
    states.clear();
    Match().SetMatchState(S::phaseStarted);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], std::pair(S::phaseStarted, S::phaseStarted));
}

TEST_F(MatchManagerTest, SingleBuildingWinsAtOnceAndShowsTheWinScreenFiveSecondsLater) {
    StartLevel(0);
    Match().SetMatchState(S::phaseStarted);
    Match().PlayPhase();
    int levelIndexAtWin = -1;
    auto sub = MatchManager::OnMatchStateChanged.Subscribe([&](S, S to) {
        // The save is read inside the callback because a check after KillBuilding would see the
        // new index whichever came first, the save or the announcement.
        if (to == S::matchWin) levelIndexAtWin = SaveLoadManager::Instance->playerSave.levelIndex;
    });
    states.clear();

    KillBuilding(0);

    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], std::pair(S::phasePlayed, S::phaseEnded));
    EXPECT_EQ(states[1], std::pair(S::phaseEnded, S::matchWin));
    EXPECT_EQ(levelIndexAtWin, 1) << "NextLevel runs before matchWin is announced";
    // The checks at 4.9 s and 5.1 s bracket the delay, so a screen that comes too early fails as
    // well as one that comes too late.
    Wait(4.9f);
    EXPECT_EQ(Match().matchState, S::matchWin);
    Wait(0.2f);
    EXPECT_EQ(Match().matchState, S::matchWinUI);
}

// Level index 1 has three buildings. The first two falls lead back to phasePreStart after two
// seconds, bracketed by checks at 1.9 s and 2.1 s, while the third wins before any time passes.
TEST_F(MatchManagerTest, ThreeBuildingsGiveTwoDelayedPhasesThenAWin) {
    StartLevel(1);
    for (int key = 0; key < 2; ++key) {
        Match().SetMatchState(S::phaseStarted);
        Match().PlayPhase();
        KillBuilding(key);
        EXPECT_EQ(Match().matchState, S::phaseEnded);
        Wait(1.9f);
        EXPECT_EQ(Match().matchState, S::phaseEnded) << "building " << key;
        Wait(0.2f);
        EXPECT_EQ(Match().matchState, S::phasePreStart) << "building " << key;
    }
    Match().PlayPhase();
    KillBuilding(2);
    EXPECT_EQ(Match().matchState, S::matchWin);
    EXPECT_EQ(BuildingManager::Instance()->GetBuildingToDestroy(), nullptr);
}

// The cases share one level and run in order, so a surviving unit carries over. The fourth places
// two giants and loses one; the fifth finds that survivor, places nothing and loses it, which is
// the defeat.
TEST_F(MatchManagerTest, LosingTheLastUnitFailsOnlyDuringAFight) {
    struct Case {
        S state;
        int unitsLeft;
        bool fails;
    };
    const Case cases[] = {{S::phasePreStart, 0, false},
                          {S::phaseStarted, 0, false},
                          {S::phaseEnded, 0, false},
                          {S::phasePlayed, 1, false},
                          {S::phasePlayed, 0, true}};
    StartLevel(1);
    int cell = 0;
    for (const Case& c : cases) {
        // The state is forced instead of reached through PlayPhase, which would also empty and
        // hide the grid that the giants are placed on.
        Match().SetMatchState(c.state);
        // One-unit giants on the grid until one more than unitsLeft stand; then one dies.
        while (Units().Units().UnitCount() < c.unitsLeft + 1) {
            Place(giant, 0, cell % 5, cell / 5);
            ++cell;
        }
        ASSERT_EQ(Units().Units().UnitCount(), c.unitsLeft + 1);
        Match().levelProgression = 0.25f;
        engine::Analytics::Recorder()->Clear();
        engine::Destroy(&Units().Units().GetUnitGroups().front()->Units().front()->gameObject());
        Step();
        ASSERT_EQ(Units().Units().UnitCount(), c.unitsLeft) << static_cast<int>(c.state);
        EXPECT_EQ(Match().matchState == S::matchFailed, c.fails)
            << static_cast<int>(c.state) << " with " << c.unitsLeft;
        const auto& events = engine::Analytics::Recorder()->Events();
        EXPECT_EQ(events.size(), c.fails ? 1u : 0u);
        if (c.fails && !events.empty()) {
            EXPECT_EQ(events[0].name, "level-failed");
            EXPECT_EQ(events[0].fields["reason"], "TroopsDefeated");
            EXPECT_FLOAT_EQ(events[0].fields["completion"].get<float>(), 0.25f);
        }
    }
}

TEST_F(MatchManagerTest, LastBuildingFallingAfterDefeatDoesNotWin) {
    StartLevel(0);
    UnitGroup* army = Place(giant, 0, 2, 1);
    Match().PlayPhase();
    engine::Destroy(&army->Units().front()->gameObject());
    Step();
    ASSERT_EQ(Match().matchState, S::matchFailed);

    KillBuilding(0);
    EXPECT_EQ(Match().matchState, S::phaseEnded);
    // Six seconds outlast both the two-second step to the next phase and the five-second wait for
    // the win screen, so a pending change of either kind would show.
    Wait(6);
    EXPECT_EQ(Match().matchState, S::phaseEnded);
    EXPECT_EQ(SaveLoadManager::Instance->playerSave.levelIndex, 0);
}

// The saved record is repaired on load to name a level of the design; one that does not is a
// bug, and stops before the level is built.
TEST_F(MatchManagerTest, PlayingASavedLevelOutsideTheDesignStops) {
    struct Case {
        int world, mission;
        const char* message;
    };
    // World 0 passes the world check, so its two cases reach the mission check. Both checks are
    // tried above and below their range.
    for (const Case& c : {Case{0, 5, "saved mission index outside the world's levels"},
                          Case{0, -1, "saved mission index outside the world's levels"},
                          Case{9, 0, "saved world index outside the design's worlds"},
                          Case{-1, 0, "saved world index outside the design's worlds"}}) {
        SCOPED_TRACE(::testing::Message() << "world " << c.world << " mission " << c.mission);
        SaveLoadManager::Instance->playerSave.worldIndex = c.world;
        SaveLoadManager::Instance->playerSave.missionIndex = c.mission;
        // EXPECT_DEATH runs PlayLevel in a child process, so the stop does not end this loop, and
        // matches the message against the child's stderr.
        EXPECT_DEATH(Match().PlayLevel(), c.message);
    }
}

}  // namespace
}  // namespace game::testing
