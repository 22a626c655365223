// Realistic fights on the headless clock: N units a side with the game's own cards (sword,
// bow, hammer with an area blow, staff with an area bomb, scout, knight) in clusters of skirmishes
// of eight against eight across a wide field, everybody engaged from the first second. Health is
// the cards' own times three, so units die and are despawned while the measured ten seconds run,
// but most of each army is still fighting at the end. Reported per frame: simulation time
// (median and worst), the cost per living unit, heap allocations, hits and deaths.
//
// The cost per unit must stay flat from 25 to 800 a side: searches, contacts and bookkeeping
// grow with the neighbourhood, not with the army.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "designdata/ContentPaths.h"
#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "foundation/PoolData.h"
#include "scene/GameScene.h"
#include "scene/UnitTemplates.h"
#include "units/Unit.h"

#include "Battlefield.h"
#include "Verdict.h"
#include "engine/AllocationCounter.h"  // counts every heap allocation of the binary
#include "engine/platform/HeapPages.h"

namespace {

using game::Faction;

constexpr int kClusterSide = 8;    // units a side in one skirmish
constexpr float kClusterGap = 16;  // between skirmish centres: beyond every vision range
constexpr int kWarmupFrames = 60;  // the sides close in
constexpr int kMeasuredFrames = 600;

struct Fight {
    std::vector<game::UnitSO> cards;
    game::GameDesignSO design;
    std::vector<engine::Ref<game::Unit>> units;
    std::vector<engine::Subscription> counters;
    std::int64_t hits = 0, deaths = 0;

    explicit Fight(int perSide) {
        engine::FrameLoop::Reset();
        engine::Log::SetQuiet(true);
        engine::Random::InitState(5);
        game::SetContentRoot(std::filesystem::path(BANNERFALL_SOURCE_DIR) / "content");
        const game::GameDesignSO& loaded = game::LoadedGameDesign();
        for (const game::UnitSO* card : loaded.allCards) {
            cards.push_back(*card);
            cards.back().stats.health *= 3;
        }
        for (const game::UnitSO& card : cards) design.allCards.push_back(&card);
        game::GameDesign::config = &design;

        // The game's pools hold what its largest fight has in flight; this fight is larger, and
        // its pools start with as many copies as it throws at once, so none grows in the run.
        const std::vector<game::PoolData*> pools = game::UnitPools();
        std::vector<std::int32_t> gameAmounts;
        for (game::PoolData* pool : pools) {
            gameAmounts.push_back(pool->startingAmount);
            pool->startingAmount = std::max(pool->startingAmount, 4 * perSide);
        }
        game::testing::AddFightManagers(pools);
        for (std::size_t i = 0; i < pools.size(); ++i) pools[i]->startingAmount = gameAmounts[i];

        const int clusters = (perSide + kClusterSide - 1) / kClusterSide;
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(clusters))));
        const int rows = (clusters + columns - 1) / columns;
        game::testing::BuildOpenField({-kClusterGap * 0.5f, -kClusterGap * 0.5f},
                                      {kClusterGap * (columns - 0.5f), kClusterGap * (rows - 0.5f)},
                                      perSide);
        for (int side = 0; side < 2; ++side) {
            const Faction faction = side == 0 ? Faction::Player : Faction::Opponent;
            for (int i = 0; i < perSide; ++i) {
                const int cluster = i / kClusterSide, slot = i % kClusterSide;
                const glm::vec3 centre{kClusterGap * static_cast<float>(cluster % columns), 0,
                                       kClusterGap * static_cast<float>(cluster / columns)};
                const glm::vec3 at = centre + glm::vec3((slot - (kClusterSide - 1) * 0.5f) * 1.3f,
                                                        0, side == 0 ? -2.5f : 2.5f);
                const game::UnitSO& card = cards[static_cast<std::size_t>(slot) % cards.size()];
                game::Unit& unit = game::testing::SpawnFighter(
                    card, faction, at, side == 0 ? glm::quat(1, 0, 0, 0) : glm::quat(0, 0, 1, 0));
                units.emplace_back(&unit);
                counters.push_back(
                    unit.OnTakeDamage.Subscribe([this](float, game::Damageable*) { ++hits; }));
                counters.push_back(unit.OnDie.Subscribe([this] { ++deaths; }));
            }
        }
        engine::FrameLoop::StepFixed(10);
        for (const auto& unit : units) unit->Activate();
        engine::FrameLoop::StepFixed(kWarmupFrames);
    }
    ~Fight() {
        counters.clear();
        engine::FrameLoop::Reset();
        game::GameDesign::config = nullptr;
    }
    // Looks at every unit: only before and after the measured frames, or it would bring the
    // whole army into the cache between two frames, which no frame of the game has.
    int Living() const {
        int n = 0;
        for (const auto& unit : units) n += unit && !unit->IsDead();
        return n;
    }
};

void BM_RealisticFight(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    Fight fight(perSide);
    std::vector<double> frameMs;
    frameMs.reserve(kMeasuredFrames);
    double livingSum = 0;
    const int livingBefore = fight.Living();
    const std::int64_t hitsBefore = fight.hits, deathsBefore = fight.deaths;
    std::int64_t allocs = 0;
    for (auto _ : state) {
        for (int f = 0; f < kMeasuredFrames; ++f) {
            const long before = test_alloc::count.load();
            const auto start = std::chrono::steady_clock::now();
            engine::FrameLoop::StepFixed(1);
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            allocs += test_alloc::count.load() - before;
            livingSum += livingBefore - static_cast<double>(fight.deaths - deathsBefore);
        }
    }
    // A unit dies once and never comes back: the count by deaths is the count by looking.
    if (livingBefore - (fight.deaths - deathsBefore) != fight.Living())
        state.SkipWithError("living units counted by deaths differ from those alive");
    const double frames = static_cast<double>(frameMs.size());
    const double median = bench::Median(frameMs);
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = *std::max_element(frameMs.begin(), frameMs.end());
    state.counters["per_unit_us"] = median * 1e3 / (livingSum / frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["hits_per_frame"] = static_cast<double>(fight.hits - hitsBefore) / frames;
    state.counters["deaths"] = static_cast<double>(fight.deaths - deathsBefore);
    state.counters["living_at_end"] = fight.Living() / (2.0 * perSide);
    state.counters["large_pages_mib"] = static_cast<double>(engine::LargePageBytes() >> 20);
}

BENCHMARK(BM_RealisticFight)
    ->Arg(25)
    ->Arg(100)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(1)
    // The same seeded fight five times: the figures are the median's. One run's median frame
    // moves 10-30 % with what else the machine does; the middle of five moves much less.
    // Allocations are judged by the most any run made: later runs find the pools and lists
    // grown by the first.
    ->Repetitions(5)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) {
                            return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv, [](const bench::Figures& f) {
        bench::Verdict("realistic fight: cost per living unit at 800 a side / at 25",
                       bench::Ratio(f.Counter("BM_RealisticFight/800_median", "per_unit_us"),
                                    f.Counter("BM_RealisticFight/25_median", "per_unit_us")),
                       "x", 1.3);
        for (const char* n : {"25", "100", "400", "800"}) {
            const std::string run = std::string("BM_RealisticFight/") + n + "_max";
            const std::string what =
                std::string("realistic fight ") + n + " a side: allocations per frame / hits";
            bench::Verdict(
                what.c_str(),
                bench::Ratio(f.Counter(run, "allocs_per_frame"), f.Counter(run, "hits_per_frame")),
                "", 1.0);
        }
    });
}
