/*
 * Checks the numbers and events behind anything that takes damage: first the arithmetic of a
 * single Stat, then real units of the combat fixture as they are initialized, hit, killed and
 * removed. Handlers subscribed to several events write into one local list, which makes the order
 * between different events comparable. Most checks need no clock, as initializing and damage take
 * effect within the call. Frames are stepped only where an object has to be destroyed or a death
 * has to run its course.
 */
#include <string>
#include <vector>

#include "CombatFixture.h"
#include "units/FactionLayers.h"
#include "units/Stat.h"

namespace {

using game::Faction;

TEST(StatTest, ChangesRaiseOnceEvenWithoutEffect) {
    game::Stat stat(10);
    int raised = 0;
    auto sub = stat.OnChanged.Subscribe([&] { ++raised; });
    // Adds to a factor that starts at 1: 10 * (1 + 0.2) = 12.
    stat.AddMultiplier(0.2f);
    EXPECT_FLOAT_EQ(stat.CurrentValue(), 12);
    EXPECT_EQ(raised, 1);
    stat.SetBaseValue(10);  // same value: still an event
    EXPECT_EQ(raised, 2);
    // The multiplier stays in force over the new base: (10 - 15) * 1.2 = -6.
    stat.AddBaseValue(-15);  // nothing is clamped
    EXPECT_FLOAT_EQ(stat.CurrentValue(), -6);
}

// A target held by a fighter reads as none once destroyed or hidden, and anew once set again,
// however often it was read before.
TEST_F(CombatTest, ATargetReadsAsGoneTheMomentItIsDestroyedOrHidden) {
    game::Unit& fighter = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    game::Unit& first = SpawnUnit(melee, Faction::Opponent, {3, 0, 0});
    game::Unit& second = SpawnUnit(melee, Faction::Opponent, {-3, 0, 0});
    fighter.target = &first;
    EXPECT_EQ(fighter.target.Get(), &first);
    // Read twice so that a remembered answer is in play before the target changes.
    EXPECT_EQ(fighter.target.Get(), &first);
    fighter.target = &second;  // nothing went meanwhile: the new answer all the same
    EXPECT_EQ(fighter.target.Get(), &second);
    second.gameObject().SetHiddenBelow(true);
    EXPECT_EQ(fighter.target.Get(), nullptr);
    second.gameObject().SetHiddenBelow(false);
    // Hiding does not clear the reference: the same target is back without being set again.
    EXPECT_EQ(fighter.target.Get(), &second);
    fighter.target = &first;
    EXPECT_TRUE(fighter.target);
    engine::Destroy(&first.gameObject());
    // From here on `first` refers to a destroyed unit and may not be used.
    StepFrames();  // gone at the end of the frame; the fighter waits and keeps its target
    EXPECT_EQ(fighter.target.Get(), nullptr);
    EXPECT_FALSE(fighter.target);
    fighter.target.Reset();
    EXPECT_EQ(fighter.target.Get(), nullptr);
}

// The card's strength is spread over its group's units; speed, ranges and rate grow per level.
TEST_F(CombatTest, InitializeScalesStatsByLevelAndGroupSize) {
    // Strength is (0.2 * level + 2^level) / units and applies to health and attack. Growth is 1 +
    // 0.2 * level / units and applies to rate, ranges and speed. A level-1 group of two gets 100 *
    // 1.1 = 110 health for each unit and a vision of 5 * 1.1 = 5.5.
    struct Case {
        int level, units;
        float strength, growth;
    } cases[] = {
        {0, 4, 0.25f, 1.0f},  // a level-0 group of four
        {1, 2, 1.1f, 1.1f},   // (0.2 + 2) / 2 and 1 + 0.2 / 2
        {2, 1, 4.4f, 1.4f},   // 0.4 + 4 and 1 + 0.4
        {0, 1, 1.0f, 1.0f},   // a guard or building
    };
    // Set before the units are spawned. The speed check below expects it on a Player unit too, so
    // it is not limited to opponents.
    design.enemyMoveSpeedMultiplier = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", units " << c.units);
        game::Unit& unit = SpawnUnit(melee, Faction::Player, {0, 0, 0}, c.level, c.units);
        EXPECT_FLOAT_EQ(unit.MaxHealth().CurrentValue(), 100 * c.strength);
        EXPECT_FLOAT_EQ(unit.Atk().CurrentValue(), 10 * c.strength);
        EXPECT_FLOAT_EQ(unit.CurHealth(), 100 * c.strength);
        EXPECT_FLOAT_EQ(unit.AtkRate().CurrentValue(), 2 * c.growth);
        EXPECT_FLOAT_EQ(unit.VisionRange().CurrentValue(), 5 * c.growth);
        EXPECT_FLOAT_EQ(unit.AtkRange().CurrentValue(), 1 * c.growth);
        // 3.5 is the speed the card has without the fixture setting it. At level 2 and one unit
        // this gives 3.5 * 1.4 * 0.5 = 2.45.
        EXPECT_FLOAT_EQ(unit.MoveSpeed().CurrentValue(), 3.5f * c.growth * 0.5f);
    }
}

TEST_F(CombatTest, InitializeSetsLayerBrainAndReportsTheOldHealthFirst) {
    // Built by hand because SpawnUnit initializes the unit itself, and the events would be over
    // before the test could subscribe.
    const engine::ObjectTemplate recipe(
        "TestUnit", [this] { return game::BuildUnit(&melee, {}, nullptr, {}); });
    auto& unit = *engine::Instantiate(recipe)->GetComponent<game::Unit>();
    unit.curHealth = 40;  // what the template holds
    std::vector<std::string> order;
    auto reset = unit.OnHealthReset.Subscribe([&](float current, float maximum) {
        order.push_back("reset " + std::to_string(int(current)) + "/" +
                        std::to_string(int(maximum)));
    });
    auto activated = unit.OnActivated.Subscribe([&] { order.push_back("activated"); });
    unit.Initialize(Faction::Opponent, 0, 1);
    // The reset event carries the new maximum but still the old current health of 40. A handler
    // that needs the refilled value can't take it from this event; the unit holds 100 once
    // Initialize has returned.
    EXPECT_EQ(order, (std::vector<std::string>{"reset 40/100", "activated"}));
    EXPECT_EQ(unit.gameObject().Layer(), game::FactionLayers::kEnemy);
    EXPECT_EQ(unit.Brain(), &unit.opponentBrain);
    EXPECT_FLOAT_EQ(unit.CurHealth(), 100);
    EXPECT_TRUE(IsIn<game::WaitState>(unit));
}

TEST_F(CombatTest, KillingHitRaisesItsEventsInOrderAndLaterHitsNothing) {
    game::Unit& unit = SpawnUnit(melee, Faction::Opponent, {0, 0, 0});
    game::Unit& attacker = SpawnUnit(melee, Faction::Player, {10, 0, 0});
    std::vector<std::string> order;
    auto changed = unit.OnHealthChanged.Subscribe(
        [&](float current, float) { order.push_back("changed " + std::to_string(int(current))); });
    auto hit = unit.OnTakeDamage.Subscribe([&](float amount, game::Damageable* damager) {
        order.push_back("damage " + std::to_string(int(amount)) +
                        (damager == &attacker ? " by attacker" : ""));
    });
    auto die = unit.OnDie.Subscribe([&] { order.push_back("die"); });
    auto anyDie = game::Damageable::OnDamageableDie.Subscribe([&](game::Damageable* who) {
        // This event is shared by all damageables, so the handler has to pick out its own unit.
        if (who == &unit) order.push_back("any die");
    });
    unit.TakeDamage(30, &attacker);
    unit.TakeDamage(500, &attacker);
    // Health stops at 0, but the damage event reports the full 500 and not the 70 that were left.
    // Each hit reports health before damage, and the unit's own death comes before the shared
    // event.
    EXPECT_EQ(order, (std::vector<std::string>{"changed 70", "damage 30 by attacker", "changed 0",
                                               "damage 500 by attacker", "die", "any die"}));
    EXPECT_FLOAT_EQ(unit.CurHealth(), 0);
    EXPECT_TRUE(IsIn<game::DeadState>(unit));
    order.clear();
    // A hit on a dead unit raises nothing, so death can't be reported twice.
    unit.TakeDamage(5, &attacker);
    EXPECT_TRUE(order.empty());
}

TEST_F(CombatTest, RaisingMaximumHealthReportsTheUnchangedCurrentHealth) {
    game::Unit& unit = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    unit.TakeDamage(20, nullptr);
    // Values that health can't have here, so an event that never came would fail the checks.
    float reportedCurrent = -1, reportedMax = -1;
    auto changed = unit.OnHealthChanged.Subscribe([&](float current, float maximum) {
        reportedCurrent = current;
        reportedMax = maximum;
    });
    // The maximum goes to 100 * 1.2 = 120, while the 80 left after the hit is neither scaled nor
    // refilled.
    unit.MaxHealth().AddMultiplier(0.2f);
    EXPECT_FLOAT_EQ(reportedCurrent, 80);
    EXPECT_FLOAT_EQ(reportedMax, 120);
    EXPECT_FLOAT_EQ(unit.CurHealth(), 80);
}

TEST_F(CombatTest, DeadUnitShrinksAndIsDestroyedAfterTwoPointEightSeconds) {
    game::Unit& unit = SpawnUnit(melee, Faction::Opponent, {0, 0, 0});
    // Reads as empty once the unit is destroyed, when the plain reference could no longer be used.
    engine::Ref<game::Unit> ref(&unit);
    unit.TakeDamage(1000, nullptr);
    Step(2.0f);
    ASSERT_TRUE(ref);
    EXPECT_FLOAT_EQ(ref->transform().LocalScale().x, 1);
    // 2.4 s after death the unit is partly shrunk. At 2.0 s it was still at full size, and the
    // next step reaches 2.9 s, just past its removal at 2.8 s.
    Step(0.4f);
    ASSERT_TRUE(ref);
    EXPECT_GT(ref->transform().LocalScale().x, 0.1f);
    EXPECT_LT(ref->transform().LocalScale().x, 1);
    Step(0.5f);
    EXPECT_FALSE(ref);
}

}  // namespace
