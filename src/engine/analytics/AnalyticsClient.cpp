/*
 * Builds a named event for each game call and passes it to the virtual Send, so a client only
 * decides how events are delivered. Identifiers come from the virtual NewEventId: LevelStarted
 * puts one in its event and returns it, and the caller may hand it to ResourceFlow or ItemObtained
 * to link them to that level. The recording client uses a plain counter instead, which makes its
 * identifiers repeatable.
 */
#include "engine/analytics/AnalyticsClient.h"

#include <fmt/format.h>
#include <random>

namespace engine {
namespace {
const char* Name(ResourceFlowType type) {
    return type == ResourceFlowType::Source ? "source" : "sink";
}
const char* Name(AnalyticsReason reason) {
    return reason == AnalyticsReason::Progression ? "progression" : "other";
}
// Starts with an empty object, so an event without fields carries {} rather than null.
AnalyticsEvent Named(const char* name) {
    return AnalyticsEvent{name, nlohmann::ordered_json::object()};
}
}  // namespace

void AnalyticsClient::MainMenuLoaded() {
    Send(Named("main-menu-loaded"));
}

void AnalyticsClient::MenuOpened(std::string_view menuName) {
    AnalyticsEvent e = Named("menu-opened");
    e.fields["menuName"] = menuName;
    Send(std::move(e));
}

void AnalyticsClient::MenuClosed(std::string_view menuName) {
    AnalyticsEvent e = Named("menu-closed");
    e.fields["menuName"] = menuName;
    Send(std::move(e));
}

void AnalyticsClient::GameplayStarted() {
    Send(Named("gameplay-started"));
}

std::string AnalyticsClient::LevelStarted(int levelNumber) {
    // Taken before Send so that the event and the caller share one identifier.
    std::string id = NewEventId();
    AnalyticsEvent e = Named("level-started");
    e.fields["levelNumber"] = levelNumber;
    e.fields["eventId"] = id;
    Send(std::move(e));
    return id;
}

void AnalyticsClient::DesignEvent(std::string_view name, nlohmann::ordered_json fields) {
    Send(AnalyticsEvent{std::string(name), std::move(fields)});
}

void AnalyticsClient::LevelCompleted() {
    Send(Named("level-completed"));
}

void AnalyticsClient::LevelFailed(std::string_view reason, std::optional<float> completion) {
    AnalyticsEvent e = Named("level-failed");
    e.fields["reason"] = reason;
    if (completion) e.fields["completion"] = static_cast<double>(*completion);
    Send(std::move(e));
}

void AnalyticsClient::ResourceFlow(ResourceFlowType type, std::string_view currency, float amount,
                                   float finalAmount, AnalyticsReason reason,
                                   const std::optional<std::string>& triggeringEventId) {
    AnalyticsEvent e = Named("resource-flow");
    e.fields["flowType"] = Name(type);
    e.fields["currency"] = currency;
    e.fields["amount"] = static_cast<double>(amount);
    e.fields["finalAmount"] = static_cast<double>(finalAmount);
    e.fields["reason"] = Name(reason);
    // Without a triggering event the key is left out, not written as null.
    if (triggeringEventId) e.fields["triggeringEventId"] = *triggeringEventId;
    Send(std::move(e));
}

void AnalyticsClient::ItemObtained(std::string_view itemId, int itemLevel, AnalyticsReason reason,
                                   const std::optional<std::string>& triggeringEventId) {
    AnalyticsEvent e = Named("item-obtained");
    e.fields["itemId"] = itemId;
    e.fields["itemLevel"] = itemLevel;
    e.fields["reason"] = Name(reason);
    if (triggeringEventId) e.fields["triggeringEventId"] = *triggeringEventId;
    Send(std::move(e));
}

std::string AnalyticsClient::NewEventId() {
    // The prefix is drawn on first use and then kept, so identifiers of one client differ only in
    // the counter.
    if (runPrefix_.empty()) {
        std::random_device device;
        // Two draws fill the high and low 32 bits. The result is padded to 16 hex digits: 255
        // would give 00000000000000ff, and the first identifier 00000000000000ff-1.
        const std::uint64_t run = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        runPrefix_ = fmt::format("{:016x}", run);
    }
    return fmt::format("{}-{}", runPrefix_, nextId_++);
}

void RecordingAnalyticsClient::Clear() {
    events_.clear();
    // Restarting the counter makes the next identifier event-1 again, so identifiers from before a
    // Clear are reused.
    counter_ = 0;
}

std::string RecordingAnalyticsClient::NewEventId() {
    return fmt::format("event-{}", ++counter_);
}

}  // namespace engine
