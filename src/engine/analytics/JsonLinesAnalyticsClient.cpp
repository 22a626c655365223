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

JsonLinesAnalyticsClient::JsonLinesAnalyticsClient(std::filesystem::path dataFolder,
                                                   AnalyticsLogRotation rotation)
    : path_(std::move(dataFolder) / "analytics" / "events.jsonl"), rotation_(rotation) {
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

// Opens the log for appending. The file is never reached through a symbolic link: a link in its
// place is removed (what it points at is untouched) and a fresh file takes its name.
int JsonLinesAnalyticsClient::OpenLog(std::string& error) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path_.c_str(), kFlags, 0644);
    if (fd < 0 && errno == ELOOP && ::unlink(path_.c_str()) == 0)
        fd = ::open(path_.c_str(), kFlags | O_EXCL, 0644);
    if (fd < 0) {
        error = SystemError(path_, "open");
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = fmt::format("cannot append to {}: not a regular file", path_.string());
        return -1;
    }
    return fd;
}

std::filesystem::path JsonLinesAnalyticsClient::RotatedPath(int n) const {
    std::filesystem::path p = path_;
    p += "." + std::to_string(n);
    return p;
}

// events.jsonl becomes events.jsonl.1, .1 becomes .2 and so on; the oldest beyond the kept
// count is replaced. Renames never follow a link and move whole files, so no line is cut.
bool JsonLinesAnalyticsClient::Rotate() {
    for (int n = rotation_.keptFiles - 1; n >= 1; --n)
        if (::rename(RotatedPath(n).c_str(), RotatedPath(n + 1).c_str()) != 0 && errno != ENOENT)
            return false;
    return rotation_.keptFiles < 1 ? ::unlink(path_.c_str()) == 0
                                   : ::rename(path_.c_str(), RotatedPath(1).c_str()) == 0;
}

// Appends `batch` (whole lines). On failure `batch` keeps the lines still to be written.
bool JsonLinesAnalyticsClient::AppendBatch(std::string& batch, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        error = fmt::format("cannot create {}: {}", path_.parent_path().string(), ec.message());
        return false;
    }
    int fd = OpenLog(error);
    if (fd < 0) return false;
    struct stat st {};
    ::fstat(fd, &st);
    if (!tailChecked_ && st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') {
            // A line torn by a crash is closed before anything follows it.
            if (::write(fd, "\n", 1) != 1) {
                error = SystemError(path_, "write");
                ::close(fd);
                return false;
            }
            ++st.st_size;
        }
    }
    tailChecked_ = true;
    if (st.st_size > 0 &&
        static_cast<std::uint64_t>(st.st_size) + batch.size() > rotation_.maxBytes) {
        ::close(fd);
        // When the rotation fails the lines go on to the current file.
        Rotate();
        fd = OpenLog(error);
        if (fd < 0) return false;
    }

    std::size_t written = 0;
    bool ok = true;
    while (written < batch.size()) {
        const ssize_t n = ::write(fd, batch.data() + written, batch.size() - written);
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
        written = batch.size();  // the bytes are in the file; only their flush failed
    }
    ::close(fd);
    if (ok) {
        batch.clear();
        return true;
    }
    // Keep the lines not wholly written; a torn one is closed with a newline next time.
    if (written > 0 && written < batch.size()) tailChecked_ = false;
    const std::size_t keepFrom = batch.rfind('\n', written == 0 ? 0 : written - 1);
    if (written > 0 && keepFrom != std::string::npos) batch.erase(0, keepFrom + 1);
    return false;
}

}  // namespace engine
