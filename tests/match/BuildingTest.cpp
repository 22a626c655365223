/*
 * Tests attack order, guards and the announcement of a fall on towers built from the game's own
 * templates. The fixture sets up the managers first, then instantiates a level of three towers and
 * collects them in sibling order. Tests strike with TakeDamage or a key and step the frame loop,
 * then read the targets and states of the guards. One test adds a MatchManager to follow the
 * guards from one phase into the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "foundation/PoolManager.h"
#include "foundation/Registry.h"
#include "match/MatchManager.h"
#include "scene/BuildingTemplates.h"
#include "scene/UnitTemplates.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/Unit.h"
#include "units/UnitStateMachine.h"
#include "units/states/MovingToTargetState.h"
#include "units/states/ReturnToPostState.h"
#include "units/states/WaitState.h"

namespace {

using game::Building;
using game::BuildingManager;

// Three towers of the game's templates in attack order under one level root, as a level
// template lays them out, with their guards.
class BuildingTest : public ::testing::Test {
protected:
    // GameDesign::config points at this member during a test, so TearDown clears the pointer after
    // resetting the loop and before the fixture goes.
    game::GameDesignSO design;
    game::UnitSO attackerCard;
    std::vector<Building*> towers;

    void SetUp() override {
        engine::FrameLoop::Reset();
        game::GameDesign::config = &design;
        game::RegisterUnitTemplates();
        game::RegisterBuildingTemplates(std::filesystem::path(BANNERFALL_SOURCE_DIR) / "content");
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        // Kept inactive while components are added, so PoolManager has its list of pools before it
        // is activated.
        managers->SetActive(false);
        managers->AddComponent<BuildingManager>();
        managers->AddComponent<game::PoolManager>().poolDatas = game::UnitPools();
        managers->SetActive(true);

        const engine::ObjectTemplate& tower = *game::TemplateRegistry::Find("Tower");
        const engine::ObjectTemplate level("Level", [&tower] {
            engine::GameObject* root = engine::GameObject::Create("Level");
            // The towers stand at z = 20, 50 and 80, so sibling order is also the order of
            // distance.
            for (int i = 0; i < 3; ++i)
                engine::Instantiate(tower, {0, 0, 20.0f + 30 * i}, glm::quat(1, 0, 0, 0),
                                    &root->transform());
            return root;
        });
        engine::GameObject* root = engine::Instantiate(level);
        // Filled in child order, so towers[i] is the i-th building to be attacked.
        for (engine::Transform* child : root->transform().Children())
            towers.push_back(child->gameObject().GetComponent<Building>());
        attackerCard.id = "attacker";
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        game::GameDesign::config = nullptr;
    }

    // Builds a new unit of the player's faction on each call, initialized by hand because no
    // placement code runs here. The recipe refers to the fixture's card, which outlives it.
    game::Unit& Attacker() {
        const engine::ObjectTemplate recipe(
            "Attacker", [this] { return game::BuildUnit(&attackerCard, {}, nullptr, {}); });
        auto& unit = *engine::Instantiate(recipe)->GetComponent<game::Unit>();
        unit.Initialize(game::Faction::Player, 0, 1);
        return unit;
    }
};

TEST_F(BuildingTest, TargetIsTheFirstStandingBuildingInSiblingOrder) {
    BuildingManager& manager = *BuildingManager::Instance();
    ASSERT_EQ(manager.buildings.size(), 3u);
    EXPECT_EQ(manager.GetBuildingToDestroy(), towers[0]) << "known in the frame of instantiation";
    engine::FrameLoop::StepFixed(1);
    for (int i = 0; i < 3; ++i) {
        // Each kill moves the target on at once, with no frame in between: tower 0, then 1, then
        // 2, then none.
        EXPECT_EQ(manager.GetBuildingToDestroy(), towers[i]);
        towers[i]->TakeDamage(Building::KillDamage, nullptr);
    }
    EXPECT_EQ(manager.GetBuildingToDestroy(), nullptr);
}

TEST_F(BuildingTest, GuardsAreInitializedOnTheFirstFrameAndWait) {
    ASSERT_EQ(towers[0]->UnitsCount(), 3);
    // The guard exists as soon as the level does, but it gets its faction and state only in the
    // first frame, so tests that need working guards step once beforehand.
    game::Unit* guard = towers[0]->Units()[0].Get();
    EXPECT_FALSE(guard->Initialized());
    engine::FrameLoop::StepFixed(1);
    EXPECT_TRUE(guard->Initialized());
    EXPECT_EQ(guard->Faction(), game::Faction::Opponent);
    EXPECT_TRUE(guard->StateMachine().IsIn<game::WaitState>());
    EXPECT_FLOAT_EQ(towers[0]->CurHealth(), towers[0]->MaxHealth().CurrentValue());
}

TEST_F(BuildingTest, GuardsDieWithTheirBuildingBeforeItsFallIsAnnounced) {
    engine::FrameLoop::StepFixed(1);
    std::vector<std::string> order;
    auto died = game::Damageable::OnDamageableDie.Subscribe([&](game::Damageable* who) {
        order.push_back(who == towers[0]                 ? "building"
                        : dynamic_cast<game::Unit*>(who) ? "guard"
                                                         : "other");
    });
    auto fell = Building::OnBuildingDie.Subscribe([&] { order.push_back("fell"); });
    // Its own death is dropped from the log by the clear, so the list below must hold two guards:
    // a dead guard is not killed a second time.
    towers[0]->Units()[1]->TakeDamage(Building::KillDamage, nullptr);  // one guard is already dead
    order.clear();
    towers[0]->TakeDamage(Building::KillDamage, nullptr);
    // The building reports its death first, its living guards follow, and the fall is announced
    // last, so listeners to the fall find no guard of it alive.
    EXPECT_EQ(order, (std::vector<std::string>{"building", "guard", "guard", "fell"}));
    for (const auto& guard : towers[0]->Units()) EXPECT_TRUE(guard->IsDead());
    EXPECT_FALSE(towers[1]->Units()[0]->IsDead()) << "other buildings keep their guards";
}

TEST_F(BuildingTest, HitsTauntTheLivingGuardsOnlyWhenSomebodyStruck) {
    engine::FrameLoop::StepFixed(1);
    game::Unit& attacker = Attacker();
    // Damage without an attacker gives the guards nobody to chase, so their targets stay empty.
    towers[0]->TakeDamage(1, nullptr);
    for (const auto& guard : towers[0]->Units()) EXPECT_EQ(guard->target.Get(), nullptr);
    towers[0]->TakeDamage(1, &attacker);
    for (const auto& guard : towers[0]->Units()) {
        // The whole tower answers, although only the building was struck.
        EXPECT_EQ(guard->target.Get(), &attacker);
        EXPECT_TRUE(guard->StateMachine().IsIn<game::MovingToTargetState>());
    }
    // The alert stays within one building.
    EXPECT_EQ(towers[1]->Units()[0]->target.Get(), nullptr);
}

// A guard of a building that is not under attack answers a hit of its own, never an ally's
// alert; once the building under attack falls it walks back to its post, and the next phase
// finds every guard of the standing buildings at its post, waiting, facing the player's side.
TEST_F(BuildingTest, GuardsOfOtherBuildingsKeepToTheirPostsBetweenPhases) {
    engine::GameObject::Create("Match")->AddComponent<game::MatchManager>();
    engine::FrameLoop::StepFixed(2);
    // Both guards belong to the second tower while the first is under attack, so neither is part
    // of the current fight.
    game::Unit& drawn = *towers[1]->Units()[0].Get();
    game::Unit& neighbour = *towers[1]->Units()[1].Get();
    const glm::vec3 post = drawn.transform().Position();
    ASSERT_NE(drawn.Post(), nullptr);
    EXPECT_FLOAT_EQ(post.z, drawn.Post()->position.z);
    EXPECT_GT(post.z, 40) << "at its own building, not snapped onto an earlier ground";

    game::Unit& attacker = Attacker();
    // The attacker stands about 15 short of the tower at z = 50, far enough that the guard has to
    // leave its post to reach it.
    attacker.transform().SetPosition({0, 0, 35});
    drawn.TakeDamage(1, &attacker);
    EXPECT_TRUE(drawn.StateMachine().IsIn<game::MovingToTargetState>()) << "hit: it fights";
    EXPECT_TRUE(neighbour.StateMachine().IsIn<game::WaitState>()) << "not its building's phase";
    engine::FrameLoop::StepFixed(60);
    const float away = drawn.DistanceFromPost();
    // Makes sure the guard really walked off; otherwise the return checked below would prove
    // nothing.
    EXPECT_GT(away, 2);

    // The fall of the first tower, not its own, sends the guard home. The neighbour never left and
    // simply goes on waiting.
    towers[0]->TakeDamage(Building::KillDamage, nullptr);
    EXPECT_TRUE(drawn.StateMachine().IsIn<game::ReturnToPostState>());
    EXPECT_TRUE(neighbour.StateMachine().IsIn<game::WaitState>());
    // PostReturnSeconds in frames at 60 per second, plus half a second to spare.
    engine::FrameLoop::StepFixed(static_cast<int>(game::Unit::PostReturnSeconds * 60) + 30);
    // Walking back ends within ArriveDistance of the post, not exactly on it.
    EXPECT_LT(drawn.DistanceFromPost(), game::ReturnToPostState::ArriveDistance);
    EXPECT_TRUE(drawn.StateMachine().IsIn<game::WaitState>());

    // The next phase is prepared 2 s after the fall: whatever is left is closed then.
    engine::FrameLoop::StepFixed(60);
    ASSERT_EQ(game::MatchManager::Instance->matchState,
              game::MatchManager::MatchState::phasePreStart);
    // Starts at 1 because tower 0 has fallen.
    for (int b = 1; b < 3; ++b)
        for (const auto& guard : towers[b]->Units()) {
            // Exactly zero, where walking alone promised only ArriveDistance: preparing the phase
            // puts the guards right on their posts.
            EXPECT_EQ(guard->DistanceFromPost(), 0);
            EXPECT_TRUE(guard->StateMachine().IsIn<game::WaitState>());
            // The dot product of two unit vectors is 1 when they point the same way; the tolerance
            // allows under one degree.
            EXPECT_NEAR(glm::dot(guard->transform().Forward(), glm::vec3(0, 0, -1)), 1, 1e-4f);
        }
}

TEST_F(BuildingTest, DevelopmentKeyDestroysTheCurrentTarget) {
    engine::FrameLoop::StepFixed(1);
    // Pressed and released before a frame runs, so the press must still register in the next one.
    engine::Input::InjectKey("F", true);
    engine::Input::InjectKey("F", false);
    engine::FrameLoop::StepFixed(2);
    EXPECT_TRUE(towers[0]->IsDead());
    // The second tower becomes the target once the first dies, so its survival over two frames
    // shows that one press destroys one building.
    EXPECT_FALSE(towers[1]->IsDead());
}

}  // namespace
