#include "engine/io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/io/FileFaults.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Reason(const fs::path& path, std::string_view action, int err) {
    return fmt::format("cannot {} {}: {}", action, path.string(), std::strerror(err));
}

std::string Injected(const fs::path& path, std::string_view action) {
    return fmt::format("cannot {} {}: injected failure", action, path.string());
}

FileResult Stopped(const fs::path& path) {
    return FileResult::Failure(fmt::format("writing {} was stopped by a test", path.string()));
}

// Closes on scope exit; Close() reports the close error, which is where some filesystems
// report a failed write.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    // Leaves the descriptor open on purpose (a simulated crash keeps no promises).
    void Abandon() { fd_ = -1; }

private:
    int fd_;
};

bool WriteFully(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `contents` to a new file at `path` and syncs it; used for the temporary file and for
// the copy that stands in for a hard link where the filesystem has none.
// `stopped` (when given) enables the injected faults and tells whether one stopped the write.
FileResult WriteAndSync(const fs::path& path, std::string_view contents, bool* stopped) {
    const bool faults = stopped != nullptr;
    if (faults && FileFaults::Take(WriteStep::CreateTemp, FaultKind::Fail))
        return FileResult::Failure(Injected(path, "create"));
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) return FileResult::Failure(Reason(path, "create", errno));
    if (faults && FileFaults::Take(WriteStep::CreateTemp, FaultKind::StopAfter)) {
        fd.Abandon();
        *stopped = true;
        return Stopped(path);
    }

    if (faults && FileFaults::Take(WriteStep::WriteTemp, FaultKind::Fail))
        return FileResult::Failure(Injected(path, "write"));
    if (!WriteFully(fd.get(), contents)) return FileResult::Failure(Reason(path, "write", errno));
    if (faults && FileFaults::Take(WriteStep::WriteTemp, FaultKind::StopAfter)) {
        fd.Abandon();
        *stopped = true;
        return Stopped(path);
    }

    if (faults && FileFaults::Take(WriteStep::SyncTemp, FaultKind::Fail))
        return FileResult::Failure(Injected(path, "sync"));
    if (::fsync(fd.get()) != 0) return FileResult::Failure(Reason(path, "sync", errno));
    if (!fd.Close()) return FileResult::Failure(Reason(path, "close", errno));
    return {};
}

FileResult SyncFolder(const fs::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return FileResult::Failure(Reason(folder, "open folder", errno));
    // Some filesystems cannot sync a folder; the rename has happened, so that is not a failure.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return FileResult::Failure(Reason(folder, "sync folder", errno));
    return {};
}

// <path>.bak becomes the current file: a hard link renamed into place, so it appears whole
// or not at all. Where links are not supported, a synced copy is renamed into place instead.
FileResult KeepBackup(const fs::path& path) {
    const fs::path backup = File::BackupPath(path);
    fs::path staged = backup;
    staged += ".tmp";
    ::unlink(staged.c_str());
    if (::link(path.c_str(), staged.c_str()) != 0) {
        std::string error;
        const auto current = File::ReadAll(path, &error);
        if (!current) return FileResult::Failure(error);
        if (FileResult r = WriteAndSync(staged, *current, nullptr); !r) return r;
    }
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        const int err = errno;
        ::unlink(staged.c_str());
        return FileResult::Failure(Reason(backup, "replace", err));
    }
    return {};
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

bool File::Exists(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool File::IsDirectory(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileResult File::CreateDirectories(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !IsDirectory(folder))
        return FileResult::Failure(
            fmt::format("cannot create folder {}: {}", folder.string(),
                        ec ? ec.message() : std::string("a file of that name is in the way")));
    return {};
}

std::optional<std::string> File::ReadAll(const fs::path& path, std::string* error) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        if (error) *error = Reason(path, "read", errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        if (error) *error = fmt::format("cannot read {}: not a regular file", path.string());
        return std::nullopt;
    }
    std::string contents;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = Reason(path, "read", errno);
            return std::nullopt;
        }
        if (n == 0) break;
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    return contents;
}

FileResult File::WriteAtomic(const fs::path& path, std::string_view contents) {
    const fs::path temp = TempPath(path);
    bool stopped = false;
    if (FileResult r = WriteAndSync(temp, contents, &stopped); !r) {
        if (!stopped) ::unlink(temp.c_str());
        return r;
    }
    if (FileFaults::Take(WriteStep::SyncTemp, FaultKind::StopAfter)) return Stopped(path);

    if (Exists(path)) {
        if (FileFaults::Take(WriteStep::KeepBackup, FaultKind::Fail)) {
            ::unlink(temp.c_str());
            return FileResult::Failure(Injected(BackupPath(path), "replace"));
        }
        if (FileResult r = KeepBackup(path); !r) {
            ::unlink(temp.c_str());
            return r;
        }
        if (FileFaults::Take(WriteStep::KeepBackup, FaultKind::StopAfter)) return Stopped(path);
    }

    if (FileFaults::Take(WriteStep::Rename, FaultKind::Fail)) {
        ::unlink(temp.c_str());
        return FileResult::Failure(Injected(path, "replace"));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return FileResult::Failure(Reason(path, "replace", err));
    }
    if (FileFaults::Take(WriteStep::Rename, FaultKind::StopAfter)) return Stopped(path);

    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    FileResult synced = FileFaults::Take(WriteStep::SyncFolder, FaultKind::Fail)
                            ? FileResult::Failure(Injected(folder, "sync folder"))
                            : SyncFolder(folder);
    if (!synced) synced.error += " after replacing " + path.filename().string();
    return synced;
}

std::optional<fs::path> File::MoveAside(const fs::path& path, std::string_view tag,
                                        std::string* error) {
    const std::string base = fmt::format("{}.{}-{}", path.string(), tag, UtcStamp());
    fs::path target = base;
    for (int n = 2; Exists(target); ++n) target = fmt::format("{}-{}", base, n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        if (error) *error = Reason(path, "move aside", errno);
        return std::nullopt;
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    SyncFolder(folder);
    return target;
}

fs::path File::BackupPath(const fs::path& path) {
    fs::path p = path;
    p += ".bak";
    return p;
}

fs::path File::TempPath(const fs::path& path) {
    fs::path p = path;
    p += ".tmp";
    return p;
}

}  // namespace engine
