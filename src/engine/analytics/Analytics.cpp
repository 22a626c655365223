/*
 * Holds the process-wide analytics client in a static built on first use, and lets it be swapped
 * without ever leaving it null.
 */
#include "engine/analytics/Analytics.h"

#include "engine/analytics/AnalyticsClient.h"
#include "engine/core/FrameLoop.h"

namespace engine {
namespace {

struct AnalyticsModule {
    std::unique_ptr<AnalyticsClient> client = std::make_unique<RecordingAnalyticsClient>();
    // The cast limits the reset to the recording client; another client keeps what it holds.
    Subscription reset = FrameLoop::OnReset().Subscribe([this] {
        if (auto* recorder = dynamic_cast<RecordingAnalyticsClient*>(client.get()))
            recorder->Clear();
    });

    static AnalyticsModule& Get() {
        static AnalyticsModule module;
        return module;
    }
};

}  // namespace

AnalyticsClient& Analytics::Client() {
    return *AnalyticsModule::Get().client;
}

void Analytics::UseClient(std::unique_ptr<AnalyticsClient> client) {
    AnalyticsModule& m = AnalyticsModule::Get();
    m.client->Flush();
    // References and pointers obtained earlier from Client() or Recorder() dangle after this.
    m.client = client ? std::move(client) : std::make_unique<RecordingAnalyticsClient>();
}

RecordingAnalyticsClient* Analytics::Recorder() {
    return dynamic_cast<RecordingAnalyticsClient*>(AnalyticsModule::Get().client.get());
}

}  // namespace engine
