/*
 * Runs real units on the flat test field and checks how they choose targets, move, attack and
 * change state. A test spawns units and walls, starts them with Activate, SetState or a blow,
 * steps the fixed clock and then reads the target, the state, the agent's destination or the
 * animator. The cards and the engine's global clock and scene are shared, so a test that runs
 * several cases resets the frame loop and calls SetUp again before each. Times are counted in
 * frames, 60 to the second, and distances are set against the melee card's vision of 5 and attack
 * range of 1.
 */
#include <glm/geometric.hpp>

#include "CombatFixture.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "units/PropertyBlockManager.h"
#include "units/UnitFsm.h"
#include "units/UnitGraphics.h"

namespace {

using game::Faction;

class BehaviourTest : public CombatTest {
protected:
    // Walls keep a pointer to this card, so it has to outlive them. As a fixture member it does,
    // since TearDown resets the engine before the members go.
    game::UnitSO wallCard;
    void SetUp() override {
        CombatTest::SetUp();
        wallCard.id = "wall";
        // Far more than a few seconds of blows at 10 each can take, so the wall outlasts every
        // attack test.
        wallCard.stats.health = 100000;
    }
    // A melee unit at the origin that entered AttackingState against a wall at z = wallZ once the
    // game clock passed one attack interval.
    game::Unit& AttackingAWall(float wallZ) {
        // The wall is 2 deep, so its near face lies at wallZ - 1: a wallZ of 1.7 leaves a gap of
        // 0.7.
        game::Building& wall = SpawnWall(wallCard, {0, 0, wallZ}, {2, 3, 2});
        game::Unit& unit = SpawnUnit(melee, Faction::Player, {0, 0, 0});
        unit.transform().LookAt({0, 0, 5});
        unit.target = &wall;
        // 40 frames are about 0.67 s, more than the 0.5 s between attacks at rate 2. Without them
        // the first swing would not start on entering the state.
        StepFrames(40);
        unit.StateMachine().SetState<game::AttackingState>();
        return unit;
    }
    // Tests the condition before each step, so it returns 0 if it already holds. A result equal to
    // `limit` means that the condition was not seen, and callers have to check for that.
    static int FramesUntil(const std::function<bool()>& done, int limit) {
        for (int frames = 0; frames < limit; ++frames) {
            if (done()) return frames;
            StepFrames();
        }
        return limit;
    }
};

TEST_F(BehaviourTest,
       PlayerUnitTakesTheBuildingUntilAnOpponentComesIntoSightAndThenKeepsChasingIt) {
    game::Building& building = SpawnWall(wallCard, {0, 0, 30}, {4, 4, 4});
    game::Unit& unit = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    game::Unit& guard = SpawnUnit(melee, Faction::Opponent, {20, 0, 0});
    unit.Activate();
    EXPECT_EQ(unit.target.Get(), &building);
    EXPECT_TRUE(IsIn<game::MovingToTargetState>(unit));

    StepFrames(3);
    // Two units away, well within the vision of 5.
    guard.transform().SetPosition(unit.transform().Position() + glm::vec3(2, 0, 0));
    const int frames = FramesUntil([&] { return unit.target.Get() == &guard; }, 60);
    // 0.1 s is 6 frames. The seventh allows for the frame on which the search falls.
    EXPECT_LE(frames, 7) << "a search runs at least every 0.1 s";

    guard.transform().SetPosition({-30, 0, -30});  // out of sight
    // Time for about ten searches, each of which could have gone back to the building.
    Step(1);
    EXPECT_EQ(unit.target.Get(), &guard) << "a chased unit is never dropped for the building";
}

// The search for a target runs at most every 0.1 s of game time: a nearer opponent coming into
// sight is taken only once that much time has passed since the last search, and then at once.
TEST_F(BehaviourTest, ANearerOpponentInSightIsTakenOnlyAtTheNextSearchAfterTheInterval) {
    game::Unit& unit = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    game::Unit& far = SpawnUnit(melee, Faction::Opponent, {0, 0, 4});
    game::Unit& nearer = SpawnUnit(melee, Faction::Opponent, {30, 0, 0});  // out of sight
    unit.Activate();                                                       // searches at once
    ASSERT_EQ(unit.target.Get(), &far);
    const double searchedAt = engine::Time::GameTime();
    nearer.transform().SetPosition({-2, 0, 0});

    const double frame = 1.0 / engine::Time::TargetFrameRate();
    bool switched = false;
    while (!switched) {
        StepFrames();
        const double elapsed = engine::Time::GameTime() - searchedAt;
        // Half a frame either side of the interval is left unjudged, because summed frame times
        // may round to just under or over it. With 0.1 s and 60 frames a second, frame 5 (0.083 s)
        // must keep the old target, frame 6 may do either and frame 7 (0.117 s) must have the new
        // one. A failed ASSERT leaves the test, so the loop ends by then in any case.
        if (elapsed < game::Damageable::VisionCheckInterval - frame / 2) {
            ASSERT_EQ(unit.target.Get(), &far) << "searched again after " << elapsed << " s";
        } else if (elapsed > game::Damageable::VisionCheckInterval + frame / 2) {
            ASSERT_EQ(unit.target.Get(), &nearer) << "no search by " << elapsed << " s";
            switched = true;
        }
    }
}

TEST_F(BehaviourTest, GuardWithNobodyInSightStaysIdleWithoutTarget) {
    game::Unit& guard = SpawnUnit(melee, Faction::Opponent, {0, 0, 0});
    // 15 units away, three times the guard's vision.
    SpawnUnit(melee, Faction::Player, {0, 0, 15});
    guard.Activate();
    Step(1);
    EXPECT_TRUE(IsIn<game::IdleState>(guard));
    EXPECT_EQ(guard.target.Get(), nullptr);
}

TEST_F(BehaviourTest, HitUnitsTurnOnAttackersUnlessFightingAUnitAndAlertTheirAllies) {
    game::Building& building = SpawnWall(wallCard, {0, 0, 30}, {4, 4, 4});
    game::Unit& fighter = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    // The alert range is 4: this ally at 2 units hears the fighter, while `farAlly` and `sieger`
    // at 12 do not.
    game::Unit& ally = SpawnUnit(melee, Faction::Player, {2, 0, 0});
    game::Unit& farAlly = SpawnUnit(melee, Faction::Player, {12, 0, 0});
    game::Unit& sieger = SpawnUnit(melee, Faction::Player, {-12, 0, 0});
    game::Unit& foe = SpawnUnit(melee, Faction::Opponent, {0, 0, 5});
    game::Unit& attacker = SpawnUnit(melee, Faction::Opponent, {0, 0, -5});
    fighter.target = &foe;
    ally.target = &building;
    sieger.target = &building;

    // Fighting a living unit: the target is kept, and the allies in range take it on.
    fighter.TakeDamage(1, &attacker);
    EXPECT_EQ(fighter.target.Get(), &foe);
    // The ally is handed the foe that the fighter is busy with, not the attacker who struck the
    // blow, and drops its building for it.
    EXPECT_EQ(ally.target.Get(), &foe);
    EXPECT_TRUE(IsIn<game::MovingToTargetState>(ally));
    EXPECT_EQ(farAlly.target.Get(), nullptr);

    // Attacking a building: the unit turns on whoever hit it.
    sieger.TakeDamage(1, &attacker);
    EXPECT_EQ(sieger.target.Get(), &attacker);

    // No damager (destroyed, or the development key): nobody is taunted.
    game::Unit& bystander = SpawnUnit(melee, Faction::Player, {0, 0, 1});
    bystander.target = &building;
    bystander.TakeDamage(1, nullptr);
    EXPECT_EQ(bystander.target.Get(), &building);
}

TEST_F(BehaviourTest, AttacksFollowTheRateAndLandOnlyWithinTheAttackRange) {
    struct Case {
        const char* name;
        float wallDistance;  // from the unit to the near wall
        bool lands;
    } cases[] = {
        {"within range", 0.7f, true},
        {"in the half-unit band beyond it", 1.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::FrameLoop::Reset();
        SetUp();
        // Adds half the wall's depth, because AttackingAWall takes the centre and the case gives
        // the near face.
        game::Unit& unit = AttackingAWall(c.wallDistance + 1);
        const game::Damageable& wall = *unit.target.Get();
        EXPECT_EQ(unit.Fsm()->CurrentState(), game::UnitFsm::State::Attack)
            << "first swing at once";

        int swings = 0;
        auto counter = unit.Fsm()->OnAttackHit.Subscribe([&] { ++swings; });
        Step(3);
        EXPECT_TRUE(IsIn<game::AttackingState>(unit));
        // Rate 2 over 3 s gives 6 swings. One fewer is accepted, as the last hit moment may fall
        // after the end.
        EXPECT_GE(swings, 5);
        EXPECT_LE(swings, 6) << "attack rate 2: at most one swing per 0.5 s";
        const float lost = wallCard.stats.health - wall.CurHealth();
        EXPECT_EQ(lost > 0, c.lands);
    }
}

TEST_F(BehaviourTest, HitsMakeTheUnitFlinchWithoutMovingItsSwingsHitMoments) {
    struct Swing {
        std::int64_t frame;
        float normalizedTime;
    };
    // Frames and animation times of every hit moment over 3 s of attacking a wall, while taking
    // a blow every `every` frames (0: none).
    auto swings = [&](int every) {
        engine::FrameLoop::Reset();
        SetUp();
        game::Unit& unit = AttackingAWall(1.7f);
        auto* animator = unit.Fsm()->GetComponent<engine::Animator>();
        std::vector<Swing> landed;
        auto counter = unit.Fsm()->OnAttackHit.Subscribe([&] {
            landed.push_back({engine::Time::FrameCount(), animator->NormalizedTime()});
        });
        int flinches = 0;
        for (int frame = 0; frame < 180; ++frame) {
            if (every > 0 && frame % every == 0) {
                const bool flinching = animator->IsOverlayPlaying();
                // Small enough to survive: a blow on each of the 180 frames takes 1.8 of the
                // unit's 100 health.
                unit.TakeDamage(0.01f, nullptr);
                // Counts only flinches that this blow started, not one still playing from an
                // earlier blow.
                flinches += !flinching && animator->IsOverlayPlaying();
            }
            StepFrames();
        }
        // Guards the comparison below: if the blows caused no flinch, equal swings would prove
        // nothing.
        EXPECT_EQ(flinches > 0, every > 0) << every;
        EXPECT_TRUE(IsIn<game::AttackingState>(unit));
        return landed;
    };
    const std::vector<Swing> calm = swings(0);
    ASSERT_GE(calm.size(), 5u);
    // Blows on every frame, every fifth and every seventeenth. A swing interval is 30 frames, no
    // multiple of 17, so those last blows land at shifting points of the swing.
    for (int every : {1, 5, 17}) {
        const std::vector<Swing> hit = swings(every);
        // Has to stop the test on a mismatch, since the loop below indexes `hit` by the size of
        // `calm`.
        ASSERT_EQ(hit.size(), calm.size()) << "one hit moment per swing, every " << every;
        for (std::size_t i = 0; i < calm.size(); ++i) {
            EXPECT_EQ(hit[i].frame, calm[i].frame) << every;
            // Compared exactly on purpose: a flinch may not shift the swing's animation by even a
            // rounding error.
            EXPECT_EQ(hit[i].normalizedTime, calm[i].normalizedTime) << every;
        }
    }
}

TEST_F(BehaviourTest, LeavingAndReenteringAttackDoesNotResetTheCadence) {
    game::Unit& unit = AttackingAWall(1.7f);
    StepFrames(6);
    unit.StateMachine().SetState<game::WaitState>();
    // Takes the body out of its swing, so that a new swing on re-entry would show as Attack.
    unit.Fsm()->SetState(game::UnitFsm::State::Default);
    unit.StateMachine().SetState<game::AttackingState>();
    EXPECT_EQ(unit.Fsm()->CurrentState(), game::UnitFsm::State::Default) << "0.1 s after a swing";
}

TEST_F(BehaviourTest, UnitsKeepTheirLaneUntilEightUnitsFromTheBuilding) {
    const glm::vec3 buildingAt{5, 0, 20};
    SpawnWall(wallCard, buildingAt, {1, 2, 1});
    game::Unit& unit = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    unit.Activate();
    // The destination takes its depth from the building but keeps the unit's own x, although the
    // building stands 5 to the side.
    EXPECT_NEAR(unit.Agent()->Destination().x, 0, 0.01f);
    EXPECT_NEAR(unit.Agent()->Destination().z, 20, 0.01f);
    // Waits for 7.5 rather than 8, to be surely past the switch. In its lane the unit gets there
    // near z = 14.4, as 5.6 ahead and 5 aside make 7.5. That is about 4 s at 3.5 units a second,
    // well within the 20 s limit.
    const int frames = FramesUntil(
        [&] { return glm::distance(unit.transform().Position(), buildingAt) < 7.5f; }, 60 * 20);
    ASSERT_LT(frames, 60 * 20);
    EXPECT_NEAR(unit.transform().Position().x, 0, 0.3f) << "walked straight in its lane";
    // Gives the unit time to choose its new destination after crossing the distance.
    Step(0.4f);
    EXPECT_GT(unit.Agent()->Destination().x, 3) << "heads for the building itself";
}

TEST_F(BehaviourTest, AFallenBuildingPutsTheLivingIntoWaitAndLeavesTheDeadDead) {
    game::Building& building = SpawnWall(wallCard, {0, 0, 30}, {4, 4, 4});
    game::Unit& alive = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    game::Unit& dead = SpawnUnit(melee, Faction::Player, {3, 0, 0});
    alive.Activate();
    dead.Activate();
    dead.TakeDamage(1000, nullptr);
    // The dead unit was activated too and is still in the scene, so the building's fall may reach
    // it. It must not be put back into Wait.
    building.TakeDamage(game::Building::KillDamage, nullptr);
    EXPECT_TRUE(IsIn<game::WaitState>(alive));
    EXPECT_TRUE(IsIn<game::DeadState>(dead));
}

// The body is given the unit's pace only when it changes: walking, arriving to fight, taken back
// to its formation mid-walk and walking again, the animator holds the pace of every frame.
TEST_F(BehaviourTest, TheBodyKeepsTheUnitsPaceThroughWalksStopsAndAReturnToFormation) {
    // The near face is at 5 and the range is 1, so the unit has about 4 units to walk. At 3.5 a
    // second that takes some 70 of the 90 frames below, which leaves time to stand.
    game::Unit& unit = AttackingAWall(6);
    auto* animator = unit.Fsm()->GetComponent<engine::Animator>();
    const auto expectPace = [&](int frames) {
        bool walked = false, stood = false;
        for (int frame = 0; frame < frames; ++frame) {
            StepFrames();
            const float pace = unit.NormalizedSpeed();
            // Exact equality on every frame: a pace handed over one frame late would already fail.
            ASSERT_EQ(animator->GetFloat(game::UnitFsm::Speed()), pace) << frame;
            (pace > 0 ? walked : stood) = true;
        }
        // Both have to occur, otherwise the frames would not cover a change of pace.
        EXPECT_TRUE(walked);
        EXPECT_TRUE(stood);
    };
    expectPace(90);  // out of range: it walks up to the wall and stands to fight

    unit.StateMachine().SetState<game::MovingToTargetState>();
    StepFrames(3);
    unit.ReturnToFormation({0, 0, -3}, glm::quat(1, 0, 0, 0));
    // Read without a step in between, so the call itself has to set the pace to 0 rather than
    // leave it to the next frame.
    EXPECT_EQ(animator->GetFloat(game::UnitFsm::Speed()), 0) << "stopped at once";
    unit.StateMachine().SetState<game::MovingToTargetState>();
    // From z = -3 it is about 7 units back to the wall, 2 s or 120 frames, and the rest of the 160
    // are spent standing.
    expectPace(160);
}

TEST_F(BehaviourTest, StateChangesRestartTheStateAndDraggingShowsTheUnitSeeThrough) {
    game::Unit& unit = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    unit.StateMachine().SetState<game::WaitState>();
    // The unit was already in WaitState after spawning. Setting the same state again is a real
    // change, so the last and the current state are one object.
    EXPECT_EQ(unit.StateMachine().LastState(), unit.StateMachine().CurrentState());
    EXPECT_EQ(unit.StateMachine().CurrentState()->ToString(), "Wait");
    EXPECT_EQ(unit.StateMachine().GetState<game::MovingToTargetState>()->ToString(),
              "MovingToTarget");

    unit.StateMachine().SetState<game::DraggedState>();
    EXPECT_FALSE(unit.Agent()->Enabled());
    // Both vectors have length 1, so a dot product of 1 means that the unit faces -z, turned round
    // from the +z it spawned with.
    EXPECT_NEAR(glm::dot(unit.transform().Forward(), glm::vec3(0, 0, -1)), 1, 1e-4f);
    const int opacity = game::UnitGraphics::Opacity();
    auto* blocks = unit.Graphics()->GetComponent<game::PropertyBlockManager>();
    // The second argument is the fallback for a property that was not set. It differs from the
    // expected value here and below, so a missing opacity fails both checks.
    EXPECT_FLOAT_EQ(blocks->PropertyBlock().GetFloat(opacity, 1), 0.7f);
    unit.StateMachine().SetState<game::WaitState>();
    EXPECT_FLOAT_EQ(blocks->PropertyBlock().GetFloat(opacity, 0), 1);
}

}  // namespace
