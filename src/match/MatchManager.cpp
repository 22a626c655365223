/*
 * Carries a level from its start to its win or loss by setting matchState and raising
 * OnMatchStateChanged. PlayLevel prepares the first phase and PlayPhase starts its fight;
 * OnBuildingDie and CheckForLevelFailed then react to what the fight did. A fallen building leads
 * through StartNextPhase to another phase, directly or by way of the upgrade choice that
 * CompleteUpgradePhase closes. Army, buildings and upgrades are reached through their current
 * pointers, and a part with none registered is skipped.
 */
#include "match/MatchManager.h"

#include "analytics/AnalyticsManager.h"
#include "designdata/GameDesign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/CoroutineUtility.h"
#include "foundation/Saturating.h"
#include "match/MatchParticipants.h"
#include "progress/SaveLoadManager.h"

namespace game {

namespace {
constexpr float kWinScreenDelay = 5;  // seconds from matchWin to matchWinUI
}

void MatchManager::Awake() {
    Instance = this;
}

void MatchManager::Start() {
    if (!SaveLoadManager::Instance) return;
    const PlayerSave& save = SaveLoadManager::Instance->playerSave;
    currentMission = save.missionIndex;
    currentWorld = save.worldIndex;
}

void MatchManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MatchManager::PlayLevel() {
    const GameDesignSO& config = *GameDesign::config;
    const PlayerSave& save = SaveLoadManager::Instance->playerSave;
    // The saved record keeps both indexes valid (PlayerSave::Repair).
    BF_ASSERT(save.worldIndex >= 0 && save.worldIndex < static_cast<int>(config.worlds.size()),
              "saved world index outside the design's worlds");
    const WorldSO& world = config.worlds[static_cast<std::size_t>(save.worldIndex)];
    BF_ASSERT(save.missionIndex >= 0 && save.missionIndex < static_cast<int>(world.levels.size()),
              "saved mission index outside the world's levels");
    const Level& level = world.levels[static_cast<std::size_t>(save.missionIndex)];
    engine::Instantiate(level.template_);
    currentMoney_ = 0;
    // Added to a plain zero, so the listeners of OnMoneyChanged hear once, with the starting sum
    // already in place.
    AddMoney(level.startingMoney);
    SetMatchState(MatchState::phasePreStart);
    AnalyticsManager::GameplayStarted();
    AnalyticsManager::LevelStarted(save.levelIndex);
}

void MatchManager::PlayPhase() {
    SetMatchState(MatchState::phasePlayed);
    if (MatchArmy::current) MatchArmy::current->ActivateUnits();
    if (MatchTargets::current) MatchTargets::current->ActivateBuildingToDestroy();
}

void MatchManager::SetMatchState(MatchState newState) {
    const MatchState oldState = matchState;
    // Stored before the event is raised, so a listener that reads GetMatchState gets the new
    // state.
    matchState = newState;
    OnMatchStateChanged.Raise(oldState, newState);
}

void MatchManager::AddMoney(std::int32_t amount) {
    currentMoney_ = SaturatingAdd(currentMoney_, amount);
    OnMoneyChanged.Raise();
}

void MatchManager::BuyUnit(int index) {
    // Paid before the counter rises: at a starting cost of 100 and an increment of 20, the first
    // unit costs 100 and the second 120. A bad index throws in UnitUsageCost, before money is
    // taken.
    AddMoney(-UnitUsageCost(index));
    std::int32_t& used = unitsUsedCounter.at(static_cast<std::size_t>(index));
    used = SaturatingAdd(used, 1);
}

std::int32_t MatchManager::UnitUsageCost(int index) const {
    const GameDesignSO& config = *GameDesign::config;
    return SaturatingMulAdd(config.unitStartingCost,
                            unitsUsedCounter.at(static_cast<std::size_t>(index)),
                            config.unitCostIncrement);
}

void MatchManager::OnBuildingDie() {
    // Has to be read before phaseEnded overwrites the state.
    const bool failed = matchState == MatchState::matchFailed;
    SetMatchState(MatchState::phaseEnded);
    if (MatchTargets::current && MatchTargets::current->HasBuildingToDestroy()) {
        CoroutineUtility::Delay(this, GameDesign::config->upgradesSettings.upgradePopupAppearDelay,
                                [this] { StartNextPhase(); });
        return;
    }
    // When the last building falls after the level was failed, there is neither progress nor a
    // win.
    if (failed) return;
    if (SaveLoadManager::Instance) SaveLoadManager::Instance->playerSave.NextLevel();
    SetMatchState(MatchState::matchWin);
    CoroutineUtility::Delay(this, kWinScreenDelay,
                            [this] { SetMatchState(MatchState::matchWinUI); });
}

void MatchManager::StartNextPhase() {
    // With upgrades switched on, a choice of upgrades comes between two buildings.
    if (MatchUpgradeDraw::current && MatchUpgradeDraw::current->DrawOffers()) {
        SetMatchState(MatchState::upgradePhaseStarted);
        return;
    }
    SetMatchState(MatchState::phasePreStart);
}

void MatchManager::CompleteUpgradePhase() {
    if (matchState != MatchState::upgradePhaseStarted) return;
    // Grid recognises this state as the old one of the next change and does not bring the army
    // back a second time.
    SetMatchState(MatchState::upgradePhaseCompleted);
    SetMatchState(MatchState::phasePreStart);
}

void MatchManager::CheckForLevelFailed(int unitsLeft) {
    // Losing the last unit after the building fell does not fail the level, as the state has left
    // phasePlayed by then.
    if (unitsLeft > 0 || matchState != MatchState::phasePlayed) return;
    AnalyticsManager::LevelFailed(levelProgression);
    SetMatchState(MatchState::matchFailed);
}

}  // namespace game
