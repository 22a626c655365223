#pragma once
// AnalyticsClient: the calls the game makes on the publisher's analytics service. Each call
// becomes one AnalyticsEvent handed to the client's transport (Send):
//
//   call               event name          fields
//   MainMenuLoaded     main-menu-loaded    -
//   MenuOpened/Closed  menu-opened/closed  menuName
//   GameplayStarted    gameplay-started    -
//   LevelStarted       level-started       levelNumber, eventId (also returned)
//   LevelCompleted     level-completed     -
//   LevelFailed        level-failed        reason, completion (when given)
//   ResourceFlow       resource-flow       flowType ("source"/"sink"), currency, amount,
//                                          finalAmount, reason ("progression"/"other"),
//                                          triggeringEventId (when given)
//   ItemObtained       item-obtained       itemId, itemLevel, reason, triggeringEventId (when
//                                          given)
//   DesignEvent        the name given      the fields given (a game's own event)
//
// Calls are made on the frame-loop thread and return at once; a transport that writes or
// sends does so without holding up the frame.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analytics/AnalyticsEvent.h"

namespace engine {

enum class ResourceFlowType { Source, Sink };
enum class AnalyticsReason { Progression, Other };

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    void MainMenuLoaded();
    void MenuOpened(std::string_view menuName);
    void MenuClosed(std::string_view menuName);
    void GameplayStarted();
    // Returns the event identifier that later calls can name as their triggering event.
    std::string LevelStarted(int levelNumber);
    void LevelCompleted();
    void LevelFailed(std::string_view reason, std::optional<float> completion);
    void ResourceFlow(ResourceFlowType type, std::string_view currency, float amount,
                      float finalAmount, AnalyticsReason reason,
                      const std::optional<std::string>& triggeringEventId);
    void ItemObtained(std::string_view itemId, int itemLevel, AnalyticsReason reason,
                      const std::optional<std::string>& triggeringEventId);

    // A game's own event; `name` and the fields are passed on as given.
    void DesignEvent(std::string_view name, nlohmann::ordered_json fields);

    // Waits until everything sent so far has been delivered (or failed). Default: nothing to
    // wait for.
    virtual void Flush() {}

protected:
    virtual void Send(AnalyticsEvent event) = 0;
    // A fresh opaque identifier, unique for the run (random run prefix and a counter).
    virtual std::string NewEventId();

private:
    std::string runPrefix_;
    std::uint64_t nextId_ = 1;
};

// Keeps every event in memory, for tests and headless reports; its identifiers are
// "event-1", "event-2"... Emptied by Clear.
class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    const std::vector<AnalyticsEvent>& Events() const { return events_; }
    void Clear();

protected:
    void Send(AnalyticsEvent event) override { events_.push_back(std::move(event)); }
    std::string NewEventId() override;

private:
    std::vector<AnalyticsEvent> events_;
    int counter_ = 0;
};

}  // namespace engine
