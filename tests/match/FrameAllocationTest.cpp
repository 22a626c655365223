// Steady frames of the real game do not allocate: the real content and scene, the last level of
// the last world, a full grid bought and tapped in through the player driver. Placement frames
// allocate nothing; in the fight, frames without a hit, a death or a despawn allocate nothing,
// and frames with hits at most one block per hit (a tween record or particle room used for the
// first time).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "automation/PlayerDriver.h"
#include "designdata/ContentPaths.h"
#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "match/MatchManager.h"
#include "placement/Grid.h"
#include "progress/SaveLoadManager.h"
#include "scene/GameScene.h"
#include "units/Damageable.h"

#include "engine/AllocationCounter.h"  // counts every heap allocation of this test binary

namespace {

using game::MatchManager;

class FrameAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_.emplace("frame-alloc");
        engine::Random::InitState(3);
        const game::GameDesignSO& design = game::LoadedGameDesign();
        engine::SceneManager::ActiveScene().Construct(
            [&design] { game::BuildGameScene(design, {.menus = false}); });
        Step(1);
        auto& save = game::SaveLoadManager::Instance->playerSave;
        save.worldIndex = static_cast<int>(design.worlds.size()) - 1;
        save.missionIndex = static_cast<int>(design.worlds.back().levels.size()) - 1;
        MatchManager::Instance->PlayLevel();
        Step(5);
    }
    void TearDown() override { game_.reset(); }
    static void Step(int frames) { engine::FrameLoop::StepFixed(frames); }

    game::PlayerDriver driver;

private:
    std::optional<HeadlessGame> game_;
};

TEST_F(FrameAllocationTest, SteadyPlacementAndFightFramesAllocateOnlyForHits) {
    Step(180);  // the level's arrival settles; the drag hint appears
    EXPECT_EQ(AllocationsDuring([] { Step(60); }), 0) << "an empty grid waiting for the player";

    MatchManager::Instance->AddMoney(100000);
    for (int k = 0; !game::Grid::Instance->IsGridFull() && k < 100; ++k) {
        driver.Tap(game::PlayerDriver::SlotPoint(k % 3));
        Step(1);
    }
    ASSERT_TRUE(game::Grid::Instance->IsGridFull());
    Step(300);  // the groups land; the merge hint appears and plays its first gesture
    EXPECT_EQ(AllocationsDuring([] { Step(120); }), 0) << "a full grid before FIGHT!";

    driver.Tap(game::PlayerDriver::ElementPoint("PlayButton"));
    ASSERT_EQ(MatchManager::Instance->matchState, MatchManager::MatchState::phasePlayed);
    Step(600);  // the armies meet; pools and caches reach their working size

    std::vector<engine::Subscription> counters;
    int hits = 0, deaths = 0;
    std::vector<engine::Ref<game::Damageable>> alive;
    std::vector<game::Damageable*> damageables, found;
    for (engine::Transform* root : engine::SceneManager::ActiveScene().Roots()) {
        root->gameObject().GetComponentsInChildren(found);
        damageables.insert(damageables.end(), found.begin(), found.end());
    }
    for (game::Damageable* d : damageables) {
        alive.emplace_back(d);
        counters.push_back(
            d->OnTakeDamage.Subscribe([&hits](float, game::Damageable*) { ++hits; }));
        counters.push_back(d->OnDie.Subscribe([&deaths] { ++deaths; }));
    }
    const auto present = [&alive] {
        int n = 0;
        for (const auto& d : alive) n += d ? 1 : 0;
        return n;
    };
    int quietFrames = 0, hitFrames = 0;
    long quietAllocations = 0, hitAllocations = 0, hitsCounted = 0;
    for (int f = 0;
         f < 600 && MatchManager::Instance->matchState == MatchManager::MatchState::phasePlayed;
         ++f) {
        hits = deaths = 0;
        const int before = present();
        const std::size_t objects = engine::SceneManager::ActiveScene().ObjectCount();
        const long allocations = AllocationsDuring([] { Step(1); });
        // A death, or an object made or destroyed (a despawn, a coin's label).
        if (deaths > 0 || present() != before ||
            engine::SceneManager::ActiveScene().ObjectCount() != objects)
            continue;
        if (hits == 0) {
            ++quietFrames;
            quietAllocations += allocations;
        } else {
            ++hitFrames;
            hitAllocations += allocations;
            hitsCounted += hits;
        }
    }
    EXPECT_GT(quietFrames, 30);
    EXPECT_GT(hitFrames, 30);
    // Everything a fight uses is made before it or kept from its first frames (pools, contact
    // and grid storage, particles, trigger receivers, liveness tokens): a frame without a hit
    // allocates nothing.
    EXPECT_EQ(quietAllocations, 0) << "over " << quietFrames << " fight frames without a hit";
    EXPECT_LE(hitAllocations, hitsCounted) << "over " << hitFrames << " frames with hits";
}

}  // namespace
