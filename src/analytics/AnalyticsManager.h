#pragma once
// AnalyticsManager: every gameplay report to the publisher's analytics service goes through
// here; each operation makes exactly one client call with the game's fixed texts and reasons.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class AnalyticsManager {
public:
    // Returned by the level-started call of the current level; links the level's gem reward
    // to it. None before the first level start of the run.
    inline static std::optional<std::string> levelCompletedEventId;
    // The player's gem balance that the level and gem reports carry (0 while none is set): the
    // save component points it at its saved record while it lives, so reports read the balance
    // at the moment of the call without analytics knowing the save.
    inline static const std::int32_t* gemBalance = nullptr;

    static void MainMenuLoaded();
    static void MenuOpened(std::string_view menuName);
    static void MenuClosed(std::string_view menuName);
    static void GameplayStarted();
    // levelNumber counts completed levels from 0; reported from 1.
    static void LevelStarted(int levelNumber);
    static void LevelCompleted();
    // percentageCompleted: the level progression, 0 to 1.
    static void LevelFailed(float percentageCompleted);
    // Final amounts are the gem balance (gemBalance) at the moment of the call.
    static void GemsObtained(int amount);
    static void GemsSpent(int amount);
    static void ItemObtained(std::string_view itemId, int itemLevel);
    // One per upgrade shown on the upgrade popup, and one for the upgrade taken (timedOut: the
    // countdown took the first offer). buildingIndex: the building that just fell, in attack
    // order from 0; levelNumber as LevelStarted reports it.
    static void UpgradeOffered(std::string_view upgradeId, int buildingIndex, int levelNumber);
    static void UpgradeChosen(std::string_view upgradeId, int buildingIndex, int levelNumber,
                              bool timedOut);
};

}  // namespace game
