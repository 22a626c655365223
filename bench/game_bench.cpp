// The game's largest fight through the real scene, headless on the fixed clock: the real content,
// the level of the last world whose building has the largest garrison, a full grid of groups
// (the cards of the slot bar, bought with a QA purse and tapped onto random cells through the real
// input layer), played phase by phase. Reported per frame: simulation time (median and worst)
// and heap allocations, for
//   - placement: the grid full, nothing touched, before FIGHT! is pressed;
//   - the fight against the building before the largest garrison, ended with the F key, and the
//     frames after it until the survivors stand on the grid again (the phase end);
//   - the fight against the largest garrison;
//   - every phase end of the level before it (the first building's too): its worst frame, its
//     most allocating frame and the upgrade popup's first frame, against the same fight's median.
// The level is played five times: each time figure is the median over the plays (a single frame
// of a shared machine can lose its core to another process), each allocation figure the most of
// any play (they are exact and repeat). With a GL context the largest fight is also drawn once
// at 540x960 and its draw calls counted.
//
// Start-up: the game binary opened in a 540x960 window for one frame, on a fresh data folder (the
// first run: nothing kept, every card icon drawn) and again on the same folder (the icons read
// back); reported is the median over five rounds of the time from launching it to its line saying
// the first frame is shown, and of the share of that the game itself reports.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "automation/PlayerDriver.h"
#include "designdata/ContentPaths.h"
#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"
#include "match/MatchManager.h"
#include "placement/Grid.h"
#include "placement/UnitManager.h"
#include "progress/SaveLoadManager.h"
#include "scene/GameScene.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/Unit.h"
#include "upgrades/UpgradeManager.h"

#include "Verdict.h"
#include "engine/AllocationCounter.h"  // counts every heap allocation of the binary

namespace {

using game::MatchManager;
using MatchState = MatchManager::MatchState;

constexpr int kFightFrames = 600;
constexpr int kPlacementFrames = 120;
constexpr int kRounds = 5;  // plays of the level, launches of the game; times are their medians

std::unique_ptr<engine::Platform>& ThePlatform() {
    static std::unique_ptr<engine::Platform> platform = [] {
        engine::Log::SetQuiet(true);
        engine::PlatformOptions o;
        o.headless = true;
        o.audio = engine::AudioOutput::Silent;
        return engine::Platform::Create(o);
    }();
    return platform;
}

struct Frames {
    std::vector<double> ms;
    std::vector<long> allocs;
    std::size_t popupShown = SIZE_MAX;  // the frame the upgrade popup appeared in, if it did

    void Step() {
        const long before = test_alloc::count.load();
        const auto start = std::chrono::steady_clock::now();
        engine::FrameLoop::StepFixed(1);
        // Read before the lists below grow, which would count as the frame's.
        const long allocated = test_alloc::count.load() - before;
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        allocs.push_back(allocated);
    }
    double Median() const { return bench::Median(ms); }
    double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    std::size_t WorstIndex() const {
        return static_cast<std::size_t>(std::max_element(ms.begin(), ms.end()) - ms.begin());
    }
    double AllocsPerFrame() const {
        long sum = 0;
        for (long a : allocs) sum += a;
        return ms.empty() ? 0 : static_cast<double>(sum) / static_cast<double>(ms.size());
    }
    long MostAllocs() const {
        return allocs.empty() ? 0 : *std::max_element(allocs.begin(), allocs.end());
    }
};

MatchState State() {
    return MatchManager::Instance->matchState;
}

class Game {
public:
    Game() {
        ThePlatform();
        folder_ =
            std::filesystem::temp_directory_path() / ("bf-game-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        engine::DataFolder::Set(folder_);
        game::SetContentRoot(std::filesystem::path(BANNERFALL_SOURCE_DIR) / "content");
        design_ = &game::LoadedGameDesign();
    }
    ~Game() {
        engine::FrameLoop::Reset();
        engine::DataFolder::Set({});
        std::filesystem::remove_all(folder_);
    }

    // A fresh scene playing mission `mission` of world `world`.
    void Start(int world, int mission) {
        engine::FrameLoop::Reset();
        engine::Random::InitState(1);
        engine::SceneManager::ActiveScene().Construct(
            [this] { game::BuildGameScene(*design_, {.menus = false}); });
        engine::FrameLoop::StepFixed(1);
        game::SaveLoadManager::Instance->playerSave.worldIndex = world;
        game::SaveLoadManager::Instance->playerSave.missionIndex = mission;
        MatchManager::Instance->PlayLevel();
        engine::FrameLoop::StepFixed(5);
    }

    int LastWorld() const { return static_cast<int>(design_->worlds.size()) - 1; }

    // The mission of the last world and the building (in attack order) with the most guards.
    std::pair<int, int> LargestGarrison() {
        const int world = LastWorld();
        std::pair<int, int> best{0, 0};
        std::size_t most = 0;
        const int missions =
            static_cast<int>(design_->worlds[static_cast<std::size_t>(world)].levels.size());
        for (int m = 0; m < missions; ++m) {
            Start(world, m);
            int order = 0;  // the buildings in attack order
            for (const auto& [key, building] : game::BuildingManager::Instance()->buildings) {
                const std::size_t guards = building ? building->Units().size() : 0;
                if (guards > most) {
                    most = guards;
                    best = {m, order};
                }
                ++order;
            }
        }
        return best;
    }

    // Fills every free cell with a tapped card, a slot after the other.
    void FillGrid() {
        MatchManager::Instance->AddMoney(100000);
        for (int k = 0; !game::Grid::Instance->IsGridFull() && k < 200; ++k) {
            driver_.Tap(game::PlayerDriver::SlotPoint(k % 3));
            engine::FrameLoop::StepFixed(1);
        }
        engine::FrameLoop::StepFixed(300);  // groups settle; the merge hint shows its first gesture
    }

    void PressFight() {
        driver_.Tap(game::PlayerDriver::ElementPoint("PlayButton"));
        engine::FrameLoop::StepFixed(1);
    }

    // Steps until the match reaches `state` (at most `limit` frames), each frame recorded. The
    // upgrade popup between two buildings gets its first offer tapped as soon as it shows.
    void StepUntil(MatchState state, int limit, Frames& frames) {
        for (int f = 0; f < limit && State() != state; ++f) {
            if (game::UpgradeManager::Instance && game::UpgradeManager::Instance->ChoiceOpen())
                driver_.Tap(game::PlayerDriver::ElementPoint("UpgradeChoice0"));
            const bool shown = PopupShown();
            frames.Step();
            if (!shown && PopupShown()) frames.popupShown = frames.ms.size() - 1;
        }
    }

    static bool PopupShown() {
        return game::UpgradeManager::Instance && game::UpgradeManager::Instance->Shown();
    }

    int PlayerUnits() const { return game::UnitManager::Instance()->Units().UnitCount(); }

    game::PlayerDriver driver_;

private:
    std::filesystem::path folder_;
    const game::GameDesignSO* design_ = nullptr;
};

// One play of the level, the figures of one round.
struct Play {
    Frames placement, fight, before, phaseEnd;
    // Over every phase end: the worst frame and the most allocations in one frame, and the same
    // for the popup's first frame.
    double betweenWorst = 0, popupWorst = 0;
    long betweenMostAllocs = 0, popupMostAllocs = 0;
    int units = 0, guards = 0, drawCalls = -1;
};

Play PlayLargestFight(Game& game, int mission, int building) {
    Play play;
    game.Start(game.LastWorld(), mission);
    // The buildings before the largest garrison: a full grid fights each for three seconds,
    // then the F key fells it; the last of these fights and its phase end are measured.
    for (int phase = 0; phase < building; ++phase) {
        const bool measured = phase + 1 == building;
        Frames ignored;
        game.FillGrid();
        game.PressFight();
        for (int f = 0; f < 180; ++f) (measured ? play.before : ignored).Step();
        Frames& end = measured ? play.phaseEnd : ignored;
        engine::Input::InjectKey("F", true);
        end.Step();
        engine::Input::InjectKey("F", false);
        end.Step();
        // The fall, the camera's move to the next building, the upgrade popup and the
        // survivors' return.
        game.StepUntil(MatchState::phasePreStart, 600, end);
        for (int f = 0; f < 90; ++f) end.Step();
        // Only this phase end's frames: `ignored` also holds its fight.
        const std::size_t first = measured ? 0 : 182;
        for (std::size_t i = first; i < end.ms.size(); ++i) {
            play.betweenWorst = std::max(play.betweenWorst, end.ms[i]);
            play.betweenMostAllocs = std::max(play.betweenMostAllocs, end.allocs[i]);
        }
        if (end.popupShown < end.ms.size()) {
            play.popupWorst = std::max(play.popupWorst, end.ms[end.popupShown]);
            play.popupMostAllocs = std::max(play.popupMostAllocs, end.allocs[end.popupShown]);
        }
    }
    game.FillGrid();
    for (int f = 0; f < kPlacementFrames; ++f) play.placement.Step();
    play.units = game.PlayerUnits();
    play.guards =
        static_cast<int>(game::BuildingManager::Instance()->GetBuildingToDestroy()->Units().size());
    game.PressFight();
    for (int f = 0; f < kFightFrames; ++f) {
        play.fight.Step();
        if (f == 120 && engine::Graphics::IsInitialized()) {
            engine::Graphics::RenderOffscreen(540, 960);
            play.drawCalls = engine::Graphics::LastFrameStats().drawCalls;
        }
    }
    return play;
}

// The middle of one figure over the rounds.
template <class Figure>
double MedianOver(const std::vector<Play>& plays, Figure figure) {
    std::vector<double> v;
    for (const Play& play : plays) v.push_back(static_cast<double>(figure(play)));
    return bench::Median(std::move(v));
}

template <class Figure>
double MostOver(const std::vector<Play>& plays, Figure figure) {
    double most = 0;
    for (const Play& play : plays) most = std::max(most, static_cast<double>(figure(play)));
    return most;
}

void BM_LargestFight(benchmark::State& state) {
    Game game;
    const auto [mission, building] = game.LargestGarrison();
    if (building == 0) {
        state.SkipWithError("the largest garrison stands first: no phase end before it");
        return;
    }
    std::vector<Play> plays;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round)
            plays.push_back(PlayLargestFight(game, mission, building));
    // Times are the median over the rounds (a worst frame is one frame, and one frame of a shared
    // machine can lose its core); allocations are exact, so the most of any round.
    const Play& first = plays.front();
    state.counters["rounds"] = static_cast<double>(plays.size());
    state.counters["player_units"] = first.units;
    state.counters["guards"] = first.guards;
    state.counters["placement_allocs_per_frame"] =
        MostOver(plays, [](const Play& p) { return p.placement.AllocsPerFrame(); });
    state.counters["fight_median_ms"] =
        MedianOver(plays, [](const Play& p) { return p.fight.Median(); });
    state.counters["fight_worst_ms"] =
        MedianOver(plays, [](const Play& p) { return p.fight.Worst(); });
    state.counters["fight_allocs_per_frame"] =
        MostOver(plays, [](const Play& p) { return p.fight.AllocsPerFrame(); });
    state.counters["before_median_ms"] =
        MedianOver(plays, [](const Play& p) { return p.before.Median(); });
    state.counters["phase_end_worst_ms"] =
        MedianOver(plays, [](const Play& p) { return p.phaseEnd.Worst(); });
    state.counters["phase_end_allocs"] = MostOver(plays, [](const Play& p) {
        return p.phaseEnd.allocs.empty() ? 0 : p.phaseEnd.allocs[p.phaseEnd.WorstIndex()];
    });
    state.counters["phase_end_most_allocs"] =
        MostOver(plays, [](const Play& p) { return p.phaseEnd.MostAllocs(); });
    state.counters["between_buildings_worst_ms"] =
        MedianOver(plays, [](const Play& p) { return p.betweenWorst; });
    state.counters["between_buildings_most_allocs"] =
        MostOver(plays, [](const Play& p) { return p.betweenMostAllocs; });
    state.counters["popup_first_frame_ms"] =
        MedianOver(plays, [](const Play& p) { return p.popupWorst; });
    state.counters["popup_first_frame_allocs"] =
        MostOver(plays, [](const Play& p) { return p.popupMostAllocs; });
    // The slowest round's, to show the spread beside the medians.
    state.counters["popup_first_frame_slowest_round_ms"] =
        MostOver(plays, [](const Play& p) { return p.popupWorst; });
    if (first.drawCalls >= 0) state.counters["draw_calls"] = first.drawCalls;
}

BENCHMARK(BM_LargestFight)->Iterations(1)->Unit(benchmark::kMillisecond);

// Launches the game for one windowed frame; the milliseconds from launch to its start-up line
// (0 when it printed none), and what the line itself says.
std::pair<double, double> LaunchOnce(const std::filesystem::path& dataFolder) {
    const std::string command = std::string("ALSOFT_DRIVERS=null '") + BANNERFALL_BINARY +
                                "' --window 540x960 --frames 1 --data-dir '" + dataFolder.string() +
                                "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (!out) return {0, 0};
    double launched = 0, reported = 0;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        const char* found = std::strstr(line, "first frame shown ");
        if (!found || launched > 0) continue;
        launched =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        reported = std::atof(found + std::strlen("first frame shown "));
    }
    pclose(out);
    return {launched, reported};
}

void BM_StartUp(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display to open the window on");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bf-start-bench-" + std::to_string(getpid()));
    std::vector<double> firstLaunch, firstReported, secondLaunch, secondReported;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            std::filesystem::remove_all(folder);
            const auto [launched, reported] = LaunchOnce(folder);
            const auto [again, reportedAgain] = LaunchOnce(folder);
            if (launched == 0 || again == 0) {
                state.SkipWithError("the game printed no start-up line");
                break;
            }
            firstLaunch.push_back(launched);
            firstReported.push_back(reported);
            secondLaunch.push_back(again);
            secondReported.push_back(reportedAgain);
        }
    }
    std::filesystem::remove_all(folder);
    if (firstLaunch.size() != kRounds) return;
    state.counters["first_run_ms"] = bench::Median(firstLaunch);
    state.counters["first_run_reported_ms"] = bench::Median(firstReported);
    state.counters["second_run_ms"] = bench::Median(secondLaunch);
    state.counters["second_run_reported_ms"] = bench::Median(secondReported);
}

BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv, [](const bench::Figures& f) {
        const std::string run = "BM_LargestFight";
        bench::Verdict(
            "largest fight: worst phase-end frame / median fight frame",
            bench::Ratio(f.Counter(run, "phase_end_worst_ms"), f.Counter(run, "before_median_ms")),
            "x", 2.0);
        bench::Verdict("largest fight: allocations in the most allocating phase-end frame",
                       f.Counter(run, "phase_end_most_allocs"), "", 200);
        bench::Verdict("largest fight: worst frame of every phase end / median fight frame",
                       bench::Ratio(f.Counter(run, "between_buildings_worst_ms"),
                                    f.Counter(run, "before_median_ms")),
                       "x", 2.0);
        bench::Verdict("largest fight: upgrade popup's first frame / median fight frame",
                       bench::Ratio(f.Counter(run, "popup_first_frame_ms"),
                                    f.Counter(run, "before_median_ms")),
                       "x", 2.0);
        bench::Verdict("largest fight: allocations in the upgrade popup's first frame",
                       f.Counter(run, "popup_first_frame_allocs"), "", 200);
        bench::Verdict("largest fight: allocations in the most allocating frame of every phase end",
                       f.Counter(run, "between_buildings_most_allocs"), "", 200);
        bench::Verdict("largest fight: allocations per placement frame",
                       f.Counter(run, "placement_allocs_per_frame"), "", 0);
        bench::Verdict("largest fight: draw calls at 540x960", f.Counter(run, "draw_calls"), "",
                       30);
        bench::Verdict("start-up: launch to first frame, fresh data folder",
                       f.Counter("BM_StartUp", "first_run_ms"), " ms", 250);
        bench::Verdict("start-up: launch to first frame, second run",
                       f.Counter("BM_StartUp", "second_run_ms"), " ms", 250);
    });
}
