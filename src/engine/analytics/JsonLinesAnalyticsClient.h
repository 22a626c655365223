#pragma once
// JsonLinesAnalyticsClient: appends one JSON object per event, one per line, to
// <data folder>/analytics/events.jsonl:
//   {"time":"2026-12-22T19:20:01.250Z","event":"level-started","levelNumber":1,"eventId":"..."}
//
// Events of one frame form a batch. At the end of the frame the batch goes to a writer thread,
// which appends it with a single write to the file (opened for appending) and flushes it to the
// device; the frame never waits for the disk. A batch that cannot be written (folder not
// creatable, disk full) stays queued and is retried with the next one; the failure is logged
// once. A line torn by a crash is closed with a newline before anything is appended after it,
// so it never corrupts the next event.
//
// The log is opened without following links: a symbolic link in its place is removed and a
// fresh file created. When a batch would take the file past AnalyticsLogRotation::maxBytes, the
// file is rotated first (events.jsonl -> events.jsonl.1 -> .2 ...; keptFiles old files stay), so
// the log never grows without bound and every line stays whole in one file.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/core/Event.h"
#include "engine/io/DataFolder.h"

namespace engine {

struct AnalyticsLogRotation {
    std::uint64_t maxBytes = 1 << 20;  // about 2,400 levels of events
    int keptFiles = 3;
};

class JsonLinesAnalyticsClient final : public AnalyticsClient {
public:
    // Events that may wait unwritten before the oldest are dropped (with a log line).
    static constexpr std::size_t kMaxPendingBytes = 4 << 20;

    // The folder defaults to the game's data folder (DataFolder::Path, which throws
    // engine::Error when there is none).
    explicit JsonLinesAnalyticsClient(std::filesystem::path dataFolder = DataFolder::Path(),
                                      AnalyticsLogRotation rotation = {});
    ~JsonLinesAnalyticsClient() override;  // flushes

    const std::filesystem::path& FilePath() const { return path_; }
    void Flush() override;

protected:
    void Send(AnalyticsEvent event) override;

private:
    void EndOfFrame();
    void WriterLoop();
    bool AppendBatch(std::string& batch, std::string& error);
    int OpenLog(std::string& error);
    bool Rotate();
    std::filesystem::path RotatedPath(int n) const;
    void ReportError();

    std::filesystem::path path_;
    AnalyticsLogRotation rotation_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::string pending_;   // whole lines not yet handed to the writer (frame thread)
    std::string handed_;    // lines the writer is to append (under mutex_)
    bool writing_ = false;  // the writer holds a batch
    bool stop_ = false;
    std::uint64_t handedSerial_ = 0, writtenSerial_ = 0;
    std::string lastError_;  // set by the writer, logged by the frame thread
    std::string reportedError_;
    bool tailChecked_ = false;
    Subscription frame_;
    std::thread writer_;
};

}  // namespace engine
