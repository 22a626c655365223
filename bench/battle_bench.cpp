// Battles on the headless clock: N player units against N guards, all locked in steady fighting
// (health high enough that nobody falls), so every frame runs target searches, attack timing,
// animation events, hits, ally alerts and projectiles for everyone. Reported per frame and per
// fighting unit; the cost per unit must stay flat as N grows (searches and contacts are local,
// not quadratic). Baseline in the same run: the same units standing idle in WaitState.
//
// Heap allocations per frame are counted with a global operator new. A steady fight may make at
// most one per hit (hits_per_frame bounds it): first uses of pooled storage.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "foundation/PoolData.h"
#include "foundation/Registry.h"
#include "scene/UnitTemplates.h"
#include "units/Unit.h"

#include "Battlefield.h"
#include "Verdict.h"
#include "engine/AllocationCounter.h"  // counts every heap allocation of the binary

namespace {

using game::Faction;

struct Battle {
    game::GameDesignSO design;
    game::UnitSO swordsman;
    game::UnitSO archer;
    std::vector<game::Unit*> units;
    std::vector<engine::Subscription> hitCounters;
    std::int64_t hits = 0;

    explicit Battle(int perSide) {
        engine::FrameLoop::Reset();
        engine::Random::InitState(1);
        game::RegisterUnitTemplates();
        swordsman.id = "swordsman";
        swordsman.stats.health = 1e9f;
        swordsman.stats.atk = 1;
        swordsman.stats.visionRange = 6;
        swordsman.stats.atkRange = 1.3f;
        swordsman.stats.atkRate = 1.2f;
        swordsman.moneyDropProbability = 0;
        archer = swordsman;
        archer.id = "archer";
        archer.attackType = game::AttackType::Ranged;
        archer.stats.visionRange = 8;
        archer.stats.atkRange = 7;
        archer.projectilePool = *game::Registry<const game::PoolData*>::Find("ArrowPool");
        design.allCards = {&swordsman, &archer};
        game::GameDesign::config = &design;

        game::testing::AddFightManagers(game::UnitPools());

        // Two blocks facing each other across a short gap, 20 units per row.
        const int rows = (perSide + 19) / 20;
        game::testing::BuildOpenField({-16, -2.0f * rows - 6}, {16, 2.0f * rows + 6}, perSide);
        for (int side = 0; side < 2; ++side) {
            const Faction faction = side == 0 ? Faction::Player : Faction::Opponent;
            for (int i = 0; i < perSide; ++i) {
                const float x = (i % 20 - 9.5f) * 1.4f;
                const float z =
                    (side == 0 ? -1.0f : 1.0f) * (1.5f + 1.4f * static_cast<float>(i / 20));
                const game::UnitSO& card = i % 4 == 3 ? archer : swordsman;
                game::Unit& unit =
                    game::testing::SpawnFighter(card, faction, {x, 0, z}, glm::quat(1, 0, 0, 0));
                units.push_back(&unit);
                hitCounters.push_back(
                    unit.OnTakeDamage.Subscribe([this](float, game::Damageable*) { ++hits; }));
            }
        }
        engine::FrameLoop::StepFixed(10);
    }
    ~Battle() {
        hitCounters.clear();
        engine::FrameLoop::Reset();
        game::GameDesign::config = nullptr;
    }
    void Fight() {
        for (game::Unit* unit : units) unit->Activate();
        engine::FrameLoop::StepFixed(60 * 6);  // close in and settle into steady fighting
    }
};

void Measure(benchmark::State& state, Battle& battle) {
    const std::int64_t allocsBefore = test_alloc::count.load();
    const std::int64_t hitsBefore = battle.hits;
    for (auto _ : state) engine::FrameLoop::StepFixed(1);
    const double frames = static_cast<double>(state.iterations());
    const double fighters = static_cast<double>(battle.units.size());
    state.counters["allocs_per_frame"] =
        static_cast<double>(test_alloc::count.load() - allocsBefore) / frames;
    state.counters["hits_per_frame"] = static_cast<double>(battle.hits - hitsBefore) / frames;
    state.counters["per_unit"] = benchmark::Counter(
        frames * fighters, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Baseline: the same armies standing still (agents off, no routines running).
void BM_BattleIdle(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    Measure(state, battle);
}

void BM_BattleFighting(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    battle.Fight();
    Measure(state, battle);
    int attacking = 0;
    for (const game::Unit* unit : battle.units)
        attacking += unit->StateMachine().CurrentState()->ToString() == "Attacking";
    state.counters["attacking_share"] = attacking / static_cast<double>(battle.units.size());
}

// A frame with one hit on a unit that keeps its target, with two allies in alert range: what a
// hit costs on its own (events, health bar and flash tweens, the ally list, the allies' taunts).
void BM_Hit(benchmark::State& state) {
    Battle battle(0);
    std::vector<game::Unit*> unit;
    for (int i = 0; i < 4; ++i) {
        const engine::ObjectTemplate recipe("HitUnit", [&battle] {
            return game::BuildUnit(&battle.swordsman, {}, nullptr, glm::vec3(0));
        });
        engine::GameObject* go =
            engine::Instantiate(recipe, {i * 1.0f, 0, i < 3 ? 0.0f : 3.0f}, glm::quat(1, 0, 0, 0));
        unit.push_back(go->GetComponent<game::Unit>());
        unit.back()->Initialize(i < 3 ? Faction::Player : Faction::Opponent, 0, 1);
    }
    for (int i = 0; i < 3; ++i) unit[static_cast<std::size_t>(i)]->target = unit[3];
    engine::FrameLoop::StepFixed(2);
    const std::int64_t before = test_alloc::count.load();
    for (auto _ : state) {
        unit[0]->TakeDamage(1, unit[3]);
        engine::FrameLoop::StepFixed(1);
    }
    state.counters["allocs_per_hit"] = static_cast<double>(test_alloc::count.load() - before) /
                                       static_cast<double>(state.iterations());
}

BENCHMARK(BM_Hit);
BENCHMARK(BM_BattleIdle)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFighting)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv, [](const bench::Figures& f) {
        bench::Verdict("a hit: allocations", f.Counter("BM_Hit", "allocs_per_hit"), "", 1.0);
        for (const char* n : {"25", "100", "400"}) {
            const std::string run = std::string("BM_BattleFighting/") + n;
            const std::string what =
                std::string("steady fight ") + n + " a side: allocations per frame / hits";
            bench::Verdict(
                what.c_str(),
                bench::Ratio(f.Counter(run, "allocs_per_frame"), f.Counter(run, "hits_per_frame")),
                "", 1.0);
        }
        bench::Verdict("steady fight: cost per unit at 400 a side / at 25",
                       bench::Ratio(f.Counter("BM_BattleFighting/400", "per_unit"),
                                    f.Counter("BM_BattleFighting/25", "per_unit")),
                       "x", 1.3);
    });
}
