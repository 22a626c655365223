/*
 * Checks the target-search helpers, first as plain functions and then through a unit's brain. The
 * angle test runs on bare vectors, while the rest spawn units in the combat fixture and hand their
 * colliders, or the brain's own queries, to the code under test. Positions are chosen so that
 * distance alone decides the outcome, and the expectations depend on the order in which colliders
 * are listed or ranked. The crowd tests put more volumes in reach than a query keeps, to pin down
 * what is cut off.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "CombatFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "units/GameUtil.h"

namespace {

using game::Faction;
using game::GameUtil;

// The angle is measured to either side of the look direction: with a limit of 15 degrees a target
// 14 degrees off is seen and one 16 degrees off is not. The length of toTarget plays no part, and
// a zero vector on either side gives true, as it has no direction to compare.
TEST(GameUtilTest, LookingMeansWithinTheAngleAndZeroDirectionsCountAsLooking) {
    struct Case {
        glm::vec3 look, toTarget;
        float angle;
        bool looking;
    } cases[] = {
        {{0, 0, 1}, {0, 0, 5}, 15, true},
        {{0, 0, 1}, {glm::sin(glm::radians(14.0f)), 0, glm::cos(glm::radians(14.0f))}, 15, true},
        {{0, 0, 1}, {glm::sin(glm::radians(16.0f)), 0, glm::cos(glm::radians(16.0f))}, 15, false},
        {{0, 0, 1}, {0, 0, -1}, 45, false},
        {{0, 0, 1}, {0, 0, 0}, 15, true},  // on top of the target
        {{0, 0, 0}, {1, 0, 0}, 15, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameUtil::IsLooking(c.look, c.toTarget, c.angle), c.looking)
            << c.toTarget.x << "," << c.toTarget.z << " within " << c.angle;
}

TEST_F(CombatTest, NearestAliveSkipsTheDeadAndNonEntitiesAndPrefersTheEarlierOnTies) {
    // The dead unit at distance 1 would win if death were ignored. The next two tie at distance 2,
    // and the last is at 4.
    game::Unit& nearDead = SpawnUnit(melee, Faction::Opponent, {1, 0, 0});
    game::Unit& tieFirst = SpawnUnit(melee, Faction::Opponent, {0, 0, 2});
    game::Unit& tieSecond = SpawnUnit(melee, Faction::Opponent, {0, 0, -2});
    game::Unit& far = SpawnUnit(melee, Faction::Opponent, {4, 0, 0});
    nearDead.TakeDamage(1000, nullptr);
    engine::Collider* of[] = {
        nearDead.GetComponent<engine::Collider>(), tieFirst.GetComponent<engine::Collider>(),
        tieSecond.GetComponent<engine::Collider>(), far.GetComponent<engine::Collider>()};
    // The order is far, null, nearDead, tieFirst, tieSecond. The nearest living unit is thus
    // neither first nor last, and tieFirst comes before its equal.
    std::array<engine::Collider*, 5> colliders{of[3], nullptr, of[0], of[1], of[2]};
    EXPECT_EQ(GameUtil::NearestAlive({0, 0, 0}, colliders.data(), 5), &tieFirst);
    // The first three entries hold far, a null and the dead unit, which leaves far as the one
    // valid answer although nearer units follow.
    EXPECT_EQ(GameUtil::NearestAlive({0, 0, 0}, colliders.data(), 3), &far)
        << "only the first count entries";
    EXPECT_EQ(GameUtil::NearestAlive({0, 0, 0}, colliders.data(), 0), nullptr);
    EXPECT_TRUE(GameUtil::ContainsTarget(&tieSecond, colliders.data(), 5));
    // tieSecond sits at index 4, so a count of 4 stops just before it.
    EXPECT_FALSE(GameUtil::ContainsTarget(&tieSecond, colliders.data(), 4));
    EXPECT_FALSE(GameUtil::ContainsTarget(nullptr, colliders.data(), 5));
    EXPECT_TRUE(GameUtil::IsDeadOrNull(&nearDead));
    EXPECT_TRUE(GameUtil::IsDeadOrNull(nullptr));
    EXPECT_FALSE(GameUtil::IsDeadOrNull(&far));
}

TEST_F(CombatTest, AllyListHoldsTheOwnerAndSearchesStillFindATargetInACrowdBeyondTheBuffer) {
    game::Unit& seeker = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    // Six columns from x = -2.5 to 2.5 and, by integer division, four rows from z = 1 to 4.
    for (int i = 0; i < 24; ++i)
        SpawnUnit(melee, Faction::Opponent, {(i % 6) - 2.5f, 0, 1.0f + i / 6});
    game::Unit& ally = SpawnUnit(melee, Faction::Player, {1, 0, 0});
    EXPECT_NE(seeker.Brain()->GetNearestHostileEntity(), nullptr);
    const game::UnitBrain::Allies allies = seeker.Brain()->GetAlliesInRange(3);
    // The two entries are the seeker itself and the ally, so callers must expect the owner in its
    // own list.
    EXPECT_EQ(allies.size(), 2u) << "its own volume is on its allies' layer too";
    EXPECT_NE(std::find(allies.begin(), allies.end(), &ally), allies.end());
}

TEST_F(CombatTest, InRangeMeansAmongTheSixteenNearestVolumesOfTheTargetsOwnObject) {
    game::Unit& seeker = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    game::UnitBrain& brain = *seeker.Brain();
    std::vector<game::Unit*> crowd;  // 20 opponents, one farther than the one before
    // Distances run from 1.0 in steps of 0.25: crowd[15] stands at 4.75 and crowd[16] at 5.0, all
    // well inside the range of 10. Rank, not range, is what excludes the later ones.
    for (int i = 0; i < 20; ++i)
        crowd.push_back(&SpawnUnit(melee, Faction::Opponent, {1.0f + 0.25f * i, 0, 0}));
    EXPECT_TRUE(brain.IsInRange(crowd[0], 10));
    EXPECT_TRUE(brain.IsInRange(crowd[15], 10)) << "the sixteenth nearest";
    EXPECT_FALSE(brain.IsInRange(crowd[16], 10)) << "beyond what a query keeps";
    // With crowd[1] out of the query, crowd[16] moves up from seventeenth to sixteenth and is
    // kept.
    crowd[1]->GetComponent<engine::Collider>()->SetEnabled(false);
    EXPECT_TRUE(brain.IsInRange(crowd[16], 10)) << "one fewer before it";
    EXPECT_FALSE(brain.IsInRange(crowd[1], 10)) << "its volume is off";
    // This one fails on distance: crowd[3] stands at 1.75, though it ranks fourth.
    EXPECT_FALSE(brain.IsInRange(crowd[3], 1.0f));
    EXPECT_FALSE(brain.IsInRange(nullptr, 10));
    // A second volume of the target's own object counts as the target; the first Damageable of
    // an object is the one its volumes carry.
    game::Unit& away = SpawnUnit(melee, Faction::Opponent, {0, 0, 30});
    EXPECT_FALSE(brain.IsInRange(&away, 5));
    // A sphere of 40 around z = 30 reaches past the seeker at the origin, while the unit's first
    // volume stays out of range.
    away.gameObject().AddComponent<engine::SphereCollider>(40.0f);
    EXPECT_TRUE(brain.IsInRange(&away, 5));
    // The object's volumes still lead to its first Damageable, so the added one is not found
    // although it stands at the same spot.
    game::Damageable& second = crowd[0]->gameObject().AddComponent<game::Damageable>();
    EXPECT_FALSE(brain.IsInRange(&second, 10));
    EXPECT_TRUE(brain.IsInRange(crowd[0], 10));
}

}  // namespace
