/*
 * Passes gameplay moments on to the engine's analytics client and fills in the resource names and
 * reasons that callers do not choose. Two static members carry state between calls: the event id
 * kept at level start, and a pointer through which the gem balance is read at call time.
 * LevelStarted has to run before GemsObtained, or the gain is linked to the previous level or to
 * none. Both upgrade events share one helper, so their common fields keep the same names and
 * order.
 */
#include "analytics/AnalyticsManager.h"

#include "engine/analytics/Analytics.h"
#include "engine/analytics/AnalyticsClient.h"
#include "foundation/Saturating.h"

namespace game {

namespace {

engine::AnalyticsClient& Client() {
    return engine::Analytics::Client();
}

float Currency() {
    // A null pointer reports 0. A float holds whole gems exactly up to 16777216; larger balances
    // may be rounded.
    return AnalyticsManager::gemBalance ? static_cast<float>(*AnalyticsManager::gemBalance) : 0.0f;
}

// Filled field by field: a braced list builds every pair as a temporary array first, and the
// popup's events are sent in the frame it opens.
nlohmann::ordered_json UpgradeFields(std::string_view upgradeId, int buildingIndex,
                                     int levelNumber) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["upgradeId"] = upgradeId;
    fields["buildingIndex"] = buildingIndex;
    fields["levelNumber"] = levelNumber;
    return fields;
}

}  // namespace

void AnalyticsManager::MainMenuLoaded() {
    Client().MainMenuLoaded();
}
void AnalyticsManager::MenuOpened(std::string_view menuName) {
    Client().MenuOpened(menuName);
}
void AnalyticsManager::MenuClosed(std::string_view menuName) {
    Client().MenuClosed(menuName);
}
void AnalyticsManager::GameplayStarted() {
    Client().GameplayStarted();
}

void AnalyticsManager::LevelStarted(int levelNumber) {
    // At INT_MAX a plain + 1 would be signed overflow, hence the saturating add.
    levelCompletedEventId = Client().LevelStarted(SaturatingAdd(levelNumber, 1));
}

void AnalyticsManager::LevelCompleted() {
    Client().LevelCompleted();
}

void AnalyticsManager::LevelFailed(float percentageCompleted) {
    Client().LevelFailed("TroopsDefeated", percentageCompleted);
}

void AnalyticsManager::GemsObtained(int amount) {
    Client().ResourceFlow(engine::ResourceFlowType::Source, "Gems", static_cast<float>(amount),
                          Currency(), engine::AnalyticsReason::Progression, levelCompletedEventId);
}

void AnalyticsManager::GemsSpent(int amount) {
    // Spending passes no event id, even while a level's id is stored.
    Client().ResourceFlow(engine::ResourceFlowType::Sink, "Gems", static_cast<float>(amount),
                          Currency(), engine::AnalyticsReason::Other, std::nullopt);
}

void AnalyticsManager::ItemObtained(std::string_view itemId, int itemLevel) {
    Client().ItemObtained(itemId, itemLevel, engine::AnalyticsReason::Other, std::nullopt);
}

void AnalyticsManager::UpgradeOffered(std::string_view upgradeId, int buildingIndex,
                                      int levelNumber) {
    Client().DesignEvent("upgrade-offered", UpgradeFields(upgradeId, buildingIndex, levelNumber));
}

void AnalyticsManager::UpgradeChosen(std::string_view upgradeId, int buildingIndex, int levelNumber,
                                     bool timedOut) {
    nlohmann::ordered_json fields = UpgradeFields(upgradeId, buildingIndex, levelNumber);
    // Ordered JSON keeps insertion order, so this comes after the three shared fields.
    fields["timedOut"] = timedOut;
    Client().DesignEvent("upgrade-chosen", std::move(fields));
}

}  // namespace game
