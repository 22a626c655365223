#include "engine/analytics/JsonLinesAnalyticsClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900,
                       utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

std::string SystemError(const std::filesystem::path& path, const char* what) {
    return fmt::format("cannot {} {}: {}", what, path.string(), std::strerror(errno));
}

}  // namespace

JsonLinesAnalyticsClient::JsonLinesAnalyticsClient(std::filesystem::path dataFolder)
    : path_(std::move(dataFolder) / "analytics" / "events.jsonl") {
    frame_ = FrameLoop::AddSystem(FramePhase::EndOfFrame, [this] { EndOfFrame(); });
    writer_ = std::thread([this] { WriterLoop(); });
}

JsonLinesAnalyticsClient::~JsonLinesAnalyticsClient() {
    frame_.Unsubscribe();
    Flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void JsonLinesAnalyticsClient::Send(AnalyticsEvent event) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = UtcNow();
    line["event"] = event.name;
    for (auto& [key, value] : event.fields.items()) line[key] = value;
    // Replace invalid UTF-8 rather than throw: a report must never stop the game.
    pending_ += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    pending_ += '\n';
}

void JsonLinesAnalyticsClient::EndOfFrame() {
    if (!pending_.empty()) {
        {
            std::lock_guard lock(mutex_);
            handed_ += pending_;
            ++handedSerial_;
        }
        pending_.clear();
        wake_.notify_one();
    }
    ReportError();
}

void JsonLinesAnalyticsClient::Flush() {
    EndOfFrame();
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !writing_ && writtenSerial_ >= handedSerial_; });
    }
    ReportError();
}

void JsonLinesAnalyticsClient::ReportError() {
    std::string error;
    {
        std::lock_guard lock(mutex_);
        error = lastError_;
    }
    if (error.empty()) {
        reportedError_.clear();
    } else if (error != reportedError_) {
        Log::Error("analytics: {}; events are kept and written later", error);
        reportedError_ = error;
    }
}

void JsonLinesAnalyticsClient::WriterLoop() {
    std::uint64_t attempted = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || (handedSerial_ > attempted && !handed_.empty()); });
        if (handedSerial_ <= attempted || handed_.empty()) {
            if (stop_) return;
            continue;
        }
        std::string batch;
        batch.swap(handed_);
        attempted = handedSerial_;
        writing_ = true;
        lock.unlock();

        std::string error;
        const bool ok = AppendBatch(batch, error);

        lock.lock();
        writing_ = false;
        writtenSerial_ = attempted;
        if (ok) {
            lastError_.clear();
        } else {
            // What was not written goes back in front of what arrived meanwhile.
            handed_.insert(0, batch);
            std::size_t dropped = 0;
            while (handed_.size() > kMaxPendingBytes) {
                const std::size_t end = handed_.find('\n');
                handed_.erase(0, end == std::string::npos ? handed_.size() : end + 1);
                ++dropped;
            }
            lastError_ =
                dropped ? fmt::format("{} ({} oldest events dropped)", error, dropped) : error;
        }
        idle_.notify_all();
    }
}

// Appends `batch` (whole lines). On failure `batch` keeps the lines still to be written.
bool JsonLinesAnalyticsClient::AppendBatch(std::string& batch, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        error = fmt::format("cannot create {}: {}", path_.parent_path().string(), ec.message());
        return false;
    }
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = SystemError(path_, "open");
        return false;
    }
    std::string out;
    if (!tailChecked_) {
        struct stat st {};
        char last = '\n';
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            const int rd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
            if (rd >= 0) {
                if (::pread(rd, &last, 1, st.st_size - 1) != 1) last = '\n';
                ::close(rd);
            }
        }
        if (last != '\n') out += '\n';
    }
    out += batch;

    std::size_t written = 0;
    bool ok = true;
    while (written < out.size()) {
        const ssize_t n = ::write(fd, out.data() + written, out.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            error = SystemError(path_, "write");
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (ok && ::fdatasync(fd) != 0 && errno != EINVAL) {
        error = SystemError(path_, "flush");
        ok = false;
        written = out.size();  // the bytes are in the file; only their flush failed
    }
    ::close(fd);
    if (ok) {
        tailChecked_ = true;
        batch.clear();
        return true;
    }
    // Keep the lines not wholly written; a torn one is closed with a newline next time.
    const std::size_t prefix = out.size() - batch.size();
    const std::size_t done = written > prefix ? written - prefix : 0;
    const std::size_t keepFrom = batch.rfind('\n', done == 0 ? 0 : done - 1);
    if (done > 0 && keepFrom != std::string::npos) batch.erase(0, keepFrom + 1);
    if (written > 0 && written < out.size()) tailChecked_ = false;
    return false;
}

}  // namespace engine
