/*
 * Follows projectiles and area bursts from launch to their return to the pool. Two helpers take an
 * object from its pool, place it and then initialize it, and the tests step the clock and read
 * health, position and state. A projectile homes on one target and harms that target alone; losing
 * the target turns it into an orphan that flies straight on until it is pooled again. Area attacks
 * hand the damage to a burst, which strikes opponents within its radius. Returned objects are
 * inactive but still exist, so the references stay readable.
 */
#include <glm/geometric.hpp>

#include "CombatFixture.h"
#include "engine/physics/SphereCollider.h"
#include "units/AreaOfEffect.h"
#include "units/Projectile.h"

namespace {

using game::Faction;

class ProjectileTest : public CombatTest {
protected:
    // Launches by hand instead of through an attack, so damage and moment of fire are exact. The
    // position is set before Initialize, because a pooled projectile may still be where its last
    // flight ended.
    game::Projectile& Fire(game::Unit& shooter, game::Unit& target, float damage) {
        game::Projectile* projectile = ranged.projectilePool->Get<game::Projectile>();
        projectile->transform().SetPosition(shooter.projectileStartTr->Position());
        projectile->Initialize(&shooter, &target, damage);
        return *projectile;
    }
    // Places a burst without a projectile, so centre, damage and radius are free to choose. As in
    // Fire, the position comes before Initialize.
    game::AreaOfEffect& Burst(game::Unit& shooter, glm::vec3 at, float damage, float radius) {
        const game::PoolData* pool = *game::Registry<const game::PoolData*>::Find("BurstPool");
        game::AreaOfEffect* area = pool->Get<game::AreaOfEffect>();
        area->transform().SetPosition(at);
        area->Initialize(&shooter, damage, radius);
        return *area;
    }
};

TEST_F(ProjectileTest, ReachesATargetFifteenUnitsAwayInAboutHalfASecondPassingThroughOthers) {
    game::Unit& archer = SpawnUnit(ranged, Faction::Player, {0, 0, 0});
    // Stands at z = 7 on the straight line to the target, so the projectile has to pass through
    // it.
    game::Unit& inTheWay = SpawnUnit(melee, Faction::Opponent, {0, 0, 7});
    game::Unit& target = SpawnUnit(melee, Faction::Opponent, {0, 0, 15});
    Fire(archer, target, 10);
    int frames = 0;
    // Runs frame by frame until the target loses health. The cap of 120 frames, 2 s, ends the loop
    // if the projectile misses.
    while (target.CurHealth() == target.MaxHealth().CurrentValue() && frames < 120) {
        StepFrames();
        ++frames;
    }
    // Accepts 0.4 to 0.6 s for the 15 units of flight.
    EXPECT_NEAR(frames / 60.0f, 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(target.CurHealth(), 90);
    EXPECT_FLOAT_EQ(inTheWay.CurHealth(), 100) << "only its own target reacts to a projectile";
    EXPECT_EQ(target.target.Get(), &archer) << "the hit taunts the target";
}

TEST_F(ProjectileTest, HomesOnATargetThatStepsSidewaysMidFlight) {
    game::Unit& archer = SpawnUnit(ranged, Faction::Player, {0, 0, 0});
    game::Unit& target = SpawnUnit(melee, Faction::Opponent, {0, 0, 15});
    game::Projectile& projectile = Fire(archer, target, 10);
    Step(0.2f);  // a third of the way
    // The projectile must still be in flight here, or the sidestep would prove nothing.
    ASSERT_FALSE(projectile.IsDestroying());
    target.transform().SetPosition({5, 0, 15});  // far outside the line it was fired along
    Step(0.6f);
    EXPECT_FLOAT_EQ(target.CurHealth(), 90) << "the projectile turned after its target";
    EXPECT_TRUE(projectile.IsDestroying());
    // The target moved to x = 5 while the line of fire was at x = 0, so an impact beyond x = 3
    // requires a real turn.
    EXPECT_GT(projectile.transform().Position().x, 3) << "it hit where the target stood then";
}

// A projectile whose target dies or is destroyed in flight keeps its last direction and speed:
// it neither turns towards the body nor stops there, and hurts nobody on its way.
TEST_F(ProjectileTest, OrphanKeepsItsLastDirectionPastTheBodyAndHurtsNobody) {
    struct Case {
        const char* what;
        bool destroy;
    } cases[] = {{"target dies", false}, {"target destroyed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::Unit& archer = SpawnUnit(ranged, Faction::Player, {0, 0, 0});
        game::Unit& target = SpawnUnit(melee, Faction::Opponent, {0, 0, 15});
        game::Projectile& projectile = Fire(archer, target, 10);
        Step(0.1f);
        target.transform().SetPosition({4, 0, 15});  // the projectile turns after it
        Step(0.1f);
        // A bystander on the line the projectile flies along now, beyond the target.
        const glm::vec3 dir = projectile.Direction();
        // A sideways part in the direction sets the orphan's path apart from the original line, so
        // flying on along either can be told apart.
        ASSERT_GT(dir.x, 0.05f) << "homing turned it";
        // 18 units ahead puts the bystander past the target yet within the flight that follows.
        const glm::vec3 ahead = projectile.transform().Position() + dir * 18.0f;
        game::Unit& bystander = SpawnUnit(melee, Faction::Opponent, {ahead.x, 0, ahead.z});
        if (c.destroy)
            engine::Destroy(&target.gameObject());
        else
            target.TakeDamage(1000, nullptr);
        // Noticed on the projectile's next update (a destroyed object goes at the frame's end).
        StepFrames(c.destroy ? 2 : 1);
        // IsDestroying is also the state of a projectile that has lost its target: it still flies
        // but deals no more damage.
        ASSERT_TRUE(projectile.IsDestroying());
        const glm::vec3 from = projectile.transform().Position();
        Step(1);
        const glm::vec3 travelled = projectile.transform().Position() - from;
        // Over one second the distance travelled equals the speed, give or take 0.6. A dot product
        // of 1 with the old direction rules out a turn.
        EXPECT_NEAR(glm::length(travelled), game::Projectile::Speed, 0.6f) << "it did not stop";
        EXPECT_NEAR(glm::dot(glm::normalize(travelled), dir), 1, 1e-4f) << "it did not turn";
        EXPECT_FLOAT_EQ(bystander.CurHealth(), 100);
        // Together with the second above this makes 3.2 s, past the 3 s an orphan stays out.
        Step(2.2f);
        EXPECT_FALSE(projectile.gameObject().ActiveSelf()) << "back in its pool";
        // Both rows share one scene, so the survivors are removed and a frame stepped before the
        // next row spawns its own.
        engine::Destroy(&archer.gameObject());
        engine::Destroy(&bystander.gameObject());
        StepFrames();
    }
}

TEST_F(ProjectileTest, OrphanFliesOnStraightHurtsNobodyAndReturnsThreeSecondsLater) {
    game::Unit& archer = SpawnUnit(ranged, Faction::Player, {0, 0, 0});
    game::Unit& target = SpawnUnit(melee, Faction::Opponent, {0, 0, 15});
    // At z = 12 it stands on the line of flight, in front of the target, and the orphan must pass
    // through it without harm.
    game::Unit& behind = SpawnUnit(melee, Faction::Opponent, {0, 0, 12});
    game::Projectile& projectile = Fire(archer, target, 10);
    // Ten frames are a sixth of a second, too short to reach either opponent.
    StepFrames(10);
    target.TakeDamage(1000, nullptr);
    StepFrames();  // the projectile notices the death on its next update
    ASSERT_TRUE(projectile.IsDestroying());
    const glm::vec3 dir = projectile.Direction();
    const glm::vec3 from = projectile.transform().Position();
    Step(1);
    EXPECT_NEAR(glm::dot(glm::normalize(projectile.transform().Position() - from), dir), 1, 1e-4f);
    EXPECT_FLOAT_EQ(behind.CurHealth(), 100);
    // 2.9 s after the loss the projectile is still out; 0.2 s later, at 3.1 s, it is gone.
    Step(1.9f);
    EXPECT_TRUE(projectile.gameObject().ActiveSelf());
    Step(0.2f);
    EXPECT_FALSE(projectile.gameObject().ActiveSelf()) << "back in its pool";
}

TEST_F(ProjectileTest, AreaProjectileBurstsAtImpactWithoutDirectDamage) {
    // A copy of the ranged card, so the area settings do not leak into units made from the
    // original.
    game::UnitSO mage = ranged;
    mage.stats.isAreaAtk = true;
    mage.stats.areaAtkRange = 2;
    mage.aoePool = *game::Registry<const game::PoolData*>::Find("BurstPool");
    game::Unit& shooter = SpawnUnit(mage, Faction::Player, {0, 0, 0});
    game::Unit& target = SpawnUnit(melee, Faction::Opponent, {0, 0, 10});
    game::Unit& neighbour = SpawnUnit(melee, Faction::Opponent, {1, 0, 10});
    game::Projectile& projectile = Fire(shooter, target, 1);
    Step(1);
    EXPECT_TRUE(projectile.IsDestroying());
    // The burst carries the shooter's attack (10), not the projectile's damage (1).
    EXPECT_FLOAT_EQ(target.CurHealth(), 90);
    // One unit from the impact, inside the radius of 2. The target ends on 90 as well: a direct
    // hit on top of the burst would have left it 89.
    EXPECT_FLOAT_EQ(neighbour.CurHealth(), 90);
}

TEST_F(ProjectileTest, AreaHurtsEachOpponentItReachesOnceAndSparesItsOwnSide) {
    // Ten units behind the centre, so the shooter stays out of the fight around the burst.
    game::Unit& shooter = SpawnUnit(melee, Faction::Player, {0, 0, -10});
    struct Case {
        const char* name;
        Faction faction;
        glm::vec3 at;
        float healthAfter;
    } cases[] = {
        {"opponent at the centre", Faction::Opponent, {0, 0, 0}, 75},
        {"opponent near the edge", Faction::Opponent, {2.6f, 0, 0}, 75},
        {"opponent beyond the radius", Faction::Opponent, {0, 0, 5}, 100},
        {"ally at the centre", Faction::Player, {0.5f, 0, 0.5f}, 100},
    };
    game::UnitSO harmless = melee;  // the taunted victims fight back; keep their blows out of it
    harmless.stats.atk = 0;
    std::vector<game::Unit*> units;
    for (const Case& c : cases) units.push_back(&SpawnUnit(harmless, c.faction, c.at));
    // A radius of 3 takes in the opponent at 2.6 but not the one at 5. One hit of 25 leaves 75; a
    // burst that struck again while it lasts would leave 50 or less.
    game::AreaOfEffect& area = Burst(shooter, {0, 1, 0}, 25, 3);
    EXPECT_FLOAT_EQ(area.graphics->LocalScale().x, 3) << "graphics at full size at once";
    // The burst is still active at 0.5 s and gone by 0.8 s, so health is read after its whole
    // life.
    Step(0.5f);
    EXPECT_TRUE(area.gameObject().ActiveSelf());
    Step(0.3f);
    EXPECT_FALSE(area.gameObject().ActiveSelf()) << "back in its pool when the growth ends";
    for (std::size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_FLOAT_EQ(units[i]->CurHealth(), cases[i].healthAfter);
    }
}

}  // namespace
