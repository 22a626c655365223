#pragma once
// Analytics: which client receives the game's reports. The app installs the file client
// (JsonLinesAnalyticsClient) for real runs; until then, and in tests, a RecordingAnalyticsClient
// keeps them in memory (emptied by FrameLoop::Reset).
#include <memory>

namespace engine {

class AnalyticsClient;
class RecordingAnalyticsClient;

class Analytics {
public:
    static AnalyticsClient& Client();
    // nullptr puts back a fresh recording client. The old client is flushed and destroyed.
    static void UseClient(std::unique_ptr<AnalyticsClient> client);
    // The recording client when it is the one in use, else nullptr.
    static RecordingAnalyticsClient* Recorder();
};

}  // namespace engine
