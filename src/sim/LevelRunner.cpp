/*
 * Drives a match from outside by stepping frames until the match's state name changes or a frame
 * limit passes. Start has to come first: it rebuilds the scene and clears the phase counter and
 * the end flags. Then each building takes a ChooseUpgrade, which does nothing without a popup, and
 * a PlayPhase, which either moves phase_ on or sets over_. PlayToEnd runs that loop, while a
 * caller such as the planner can take the steps itself.
 */
#include "sim/LevelRunner.h"

#include <fmt/format.h>

#include "battlestats/BattleStats.h"
#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "match/MatchManager.h"
#include "progress/SaveLoadManager.h"
#include "scene/GameScene.h"

namespace game::sim {

namespace {

constexpr int kReturnFrames = 70;          // survivors walk back onto the grid in a second
constexpr int kSurvivorCheckFrames = 180;  // the play button's own check comes after 2 s
constexpr int kSlideFrames = 20;           // the play button slides in over 0.2 s
constexpr int kPhaseChangeFrames = 60 * 5;
constexpr int kUpgradeFrames = 60 * 15;  // the longest countdown, the effect and the popup closing

}  // namespace

std::string LevelId::Name() const {
    return fmt::format("{}-{}", world + 1, mission + 1);
}

bool LevelExists(const LevelId& level) {
    const GameDesignSO& design = LoadedGameDesign();
    return level.world >= 0 && level.world < static_cast<int>(design.worlds.size()) &&
           level.mission >= 0 &&
           level.mission < static_cast<int>(design.worlds[level.world].levels.size());
}

std::vector<LevelId> AllLevels() {
    std::vector<LevelId> levels;
    const GameDesignSO& design = LoadedGameDesign();
    for (std::size_t w = 0; w < design.worlds.size(); ++w)
        for (std::size_t m = 0; m < design.worlds[w].levels.size(); ++m)
            levels.push_back({static_cast<int>(w), static_cast<int>(m)});
    return levels;
}

void LevelRunner::Start(const LevelId& level, std::uint32_t seed) {
    engine::FrameLoop::Reset();
    // Seeding comes before the load, so draws made while the scene is built follow the seed too.
    engine::Random::InitState(seed);
    engine::SceneManager::RegisterScene(
        0, [] { BuildGameScene(LoadedGameDesign(), {.menus = false}); });
    engine::SceneManager::LoadSceneNow(0);
    // The player of this run has reached the level and enters it: the menus would do no more.
    PlayerSave& save = SaveLoadManager::Instance->playerSave;
    save.worldIndex = level.world;
    save.missionIndex = level.mission;
    engine::FrameLoop::StepFixed(1);
    MatchManager::Instance->PlayLevel();
    phase_ = 0;
    over_ = false;
    won_ = false;
    hand_.Wait(1);
}

int LevelRunner::BuildingCount() {
    return static_cast<int>(hand_.Look()["buildings"].size());
}

// The harness watches the match's clock directly: reading it every frame through the hand's
// dump would cost more than the frame.
std::string LevelRunner::State() {
    // Without a manager the name is "none", which no wait looks for, so waits end at once and
    // PlayPhase counts the run as lost.
    const MatchManager* match = MatchManager::Instance;
    return match ? std::string(MatchStateName(match->matchState)) : "none";
}

void LevelRunner::WaitWhile(const char* state, int maxFrames) {
    // The state is tested before each frame, so a state already left costs nothing. Running out of
    // frames isn't reported; a caller that needs to know has to read State() again.
    for (int f = 0; f < maxFrames && State() == state; ++f) hand_.Wait(1);
}

PhaseOutcome LevelRunner::PlayPhase(const Placing& placing) {
    PhaseOutcome outcome;
    if (over_) return outcome;
    // An empty choice skips the tap but still waits for the popup to go.
    if (UpgradeOffered()) ChooseUpgrade({});
    hand_.Wait(kReturnFrames);
    placing(hand_);
    WaitWhile("phasePreStart", kSurvivorCheckFrames);
    if (State() == "phaseStarted") {
        hand_.Wait(kSlideFrames);
        // Clicking stops once the state moves on, so a press that took effect isn't repeated; the
        // frame after each click lets the change show.
        for (int tries = 0; tries < 5 && State() == "phaseStarted"; ++tries) {
            hand_.Click("PlayButton");
            hand_.Wait(1);
        }
        // At 60 frames a second the limit of 240 s is 14400 frames.
        WaitWhile("phasePlayed",
                  static_cast<int>(kFightTimeLimit * engine::Time::TargetFrameRate()));
    }
    // One dump serves state, health and coins, taken before the wait below lets the match move on
    // and phase_ point at the next building.
    const nlohmann::ordered_json look = hand_.Look();
    const std::string state = look.value("state", "");
    const auto& buildings = look["buildings"];
    if (static_cast<std::size_t>(phase_) < buildings.size()) {
        const auto& b = buildings[static_cast<std::size_t>(phase_)];
        const float max = b["maxHealth"].get<float>();
        // 30 health left of 120 gives 0.25; a maximum of 0 gives 0 instead of a division by zero.
        outcome.buildingHealth = max > 0 ? b["health"].get<float>() / max : 0;
    }
    outcome.coins = look.value("coins", 0);
    const BattleStats* stats = BattleStats::Instance;
    outcome.survivors = stats && !stats->Fights().empty() ? stats->Fights().back().survived : 0;
    outcome.buildingFell = state == "phaseEnded" || state == "matchWin" || state == "matchWinUI";
    // A win sets over_ as well, since phaseEnded alone keeps the run going.
    won_ = state == "matchWin" || state == "matchWinUI";
    // Anything else (lost, no army to send, a fight past the time limit) ends the run lost.
    over_ = state != "phaseEnded";
    outcome.over = over_;
    if (!over_) {
        WaitWhile("phaseEnded", kPhaseChangeFrames);
        ++phase_;
    }
    return outcome;
}

bool LevelRunner::UpgradeOffered() {
    return State() == "upgradePhaseStarted";
}

void LevelRunner::ChooseUpgrade(const Choosing& choosing) {
    if (!UpgradeOffered()) return;
    if (choosing) choosing(hand_);
    WaitWhile("upgradePhaseStarted", kUpgradeFrames);
}

RunResult LevelRunner::PlayToEnd(const std::function<void(int, PlayerHand&)>& placing,
                                 const Choosing& choosing) {
    while (!over_) {
        const int phase = phase_;
        ChooseUpgrade(choosing);
        PlayPhase([&](PlayerHand& hand) { placing(phase, hand); });
    }
    return Result();
}

// Can be called mid-run, as the planner does after a try. With no BattleStats the fight figures
// keep their zeros, while the coins still come from the current dump.
RunResult LevelRunner::Result() const {
    RunResult result;
    result.won = won_;
    if (const BattleStats* stats = BattleStats::Instance) {
        result.fightSeconds = stats->FightSeconds();
        result.survivingShare = stats->SurvivingShare();
        result.merges = stats->Merges();
    }
    result.coinsLeft = hand_.Look().value("coins", 0);
    return result;
}

}  // namespace game::sim
