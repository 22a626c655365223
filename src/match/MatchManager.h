#pragma once
// MatchManager: the spine of one match. It owns the match state and announces every change
// through the static OnMatchStateChanged, holds the coins of the level, prices the units bought
// from each slot, starts the level and its phases, and decides, when a building falls or the
// last unit is lost, whether the match goes on, is won or is lost.
//
// One per game scene; the scene is reloaded after every match, so everything here lives for one
// level except isRetry.
#include <array>
#include <cstdint>

#include "designdata/GameDesignSO.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "match/MatchState.h"

namespace game {

class MatchManager : public engine::Component {
public:
    using MatchState = game::MatchState;
    static constexpr int kStateCount = kMatchStateCount;
    static constexpr int kSlotCount = game::kSlotCount;

    // The component of the current scene; set in Awake, cleared when it is destroyed.
    inline static MatchManager* Instance = nullptr;

    MatchState matchState = MatchState::menu;

    // (old state, new state), raised by every SetMatchState, repeats included.
    inline static engine::Event<MatchManager, MatchState, MatchState> OnMatchStateChanged;

    // The level's money changed (every AddMoney).
    inline static engine::Event<MatchManager> OnMoneyChanged;

    int CurrentMoney() const { return currentMoney_; }

    // Units bought from slot 0, 1, 2 in this level; never reset while the level runs.
    std::array<std::int32_t, kSlotCount> unitsUsedCounter{};
    // Copies of the saved indexes taken on the first frame: the saved progress moves on when the
    // last building falls, while the win screen still shows the level just played.
    std::int32_t currentWorld = 0;
    std::int32_t currentMission = 0;
    // Survives the scene reload: set by the retry button, read and cleared by the main menu.
    inline static bool isRetry = false;
    // Share of the level completed (0 to 1), written by the progress bar.
    float levelProgression = 0;

    // Instantiates the saved level's template, sets the starting coins, enters phasePreStart.
    void PlayLevel();
    // Enters phasePlayed, then wakes the player's units and the building to destroy.
    void PlayPhase();
    // The upgrade popup closed: upgradePhaseCompleted, then phasePreStart of the next building.
    // Only from upgradePhaseStarted.
    void CompleteUpgradePhase();
    // No transition check and no repeat suppression: each caller guards its own transition.
    void SetMatchState(MatchState newState);
    MatchState GetMatchState() const { return matchState; }
    // May be negative; money may go below zero. The sum stops at the 32-bit limits.
    void AddMoney(std::int32_t amount);
    // Pays UnitUsageCost(index) and counts the unit. index is a slot index 0 to 2.
    void BuyUnit(int index);
    // unitStartingCost + unitsUsedCounter[index] * unitCostIncrement, at most the largest
    // 32-bit number.
    std::int32_t UnitUsageCost(int index) const;

    // The building under attack fell (Building::Die tells the match before anyone hears of the
    // fall): phaseEnded, then the next phase after a delay, or the win when none stands.
    void OnBuildingDie();
    // The army lost a unit (UnitManager tells the match before anyone hears of it): with none
    // left while the phase is played, the level is failed.
    void CheckForLevelFailed(int unitsLeft);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // After a fallen building: the upgrade phase when there are offers, else phasePreStart.
    void StartNextPhase();

    std::int32_t currentMoney_ = 0;
};

}  // namespace game
