#include "engine/io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <fmt/format.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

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

// Opens a new file <prefix>-<random letters> for writing. O_EXCL refuses any name that exists,
// a symbolic link included, so a link planted in the folder is never followed.
std::string FreshName(const fs::path& prefix) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 pick{std::random_device{}()};
    std::string name = prefix.string() + "-";
    for (int i = 0; i < 8; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
    return name;
}

int CreateFresh(const fs::path& prefix, fs::path& created) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = FreshName(prefix);
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            created = std::move(name);
            return fd;
        }
    }
    errno = EEXIST;
    created = prefix;
    return -1;
}

// Writes `contents` to a fresh file named after `prefix` (see CreateFresh) and syncs it; used
// for the temporary file and for the copy that stands in for a hard link where the filesystem
// has none. `created` is the file's path once it exists.
// `stopped` (when given) enables the injected faults and tells whether one stopped the write.
FileResult WriteAndSync(const fs::path& prefix, std::string_view contents, fs::path& created,
                        bool* stopped) {
    const bool faults = stopped != nullptr;
    if (faults && FileFaults::Take(WriteStep::CreateTemp, FaultKind::Fail))
        return FileResult::Failure(Injected(prefix, "create"));
    Descriptor fd(CreateFresh(prefix, created));
    if (fd.get() < 0) {
        const int err = errno;
        created.clear();
        return FileResult::Failure(Reason(prefix, "create", err));
    }
    const fs::path& path = created;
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

void Unlink(const fs::path& path) {
    if (!path.empty()) ::unlink(path.c_str());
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
    fs::path staged;
    // A hard link never follows a link either: it fails when the name exists.
    for (int attempt = 0; attempt < 16 && staged.empty(); ++attempt) {
        std::string name = FreshName(File::TempPath(backup));
        if (::link(path.c_str(), name.c_str()) == 0) {
            staged = std::move(name);
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (staged.empty()) {
        std::string error;
        const auto current = File::ReadAll(path, &error);
        if (!current) return FileResult::Failure(error);
        if (FileResult r = WriteAndSync(File::TempPath(backup), *current, staged, nullptr); !r) {
            Unlink(staged);
            return r;
        }
    }
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        const int err = errno;
        ::unlink(staged.c_str());
        return FileResult::Failure(Reason(backup, "replace", err));
    }
    // When the backup already is a link to the current file, rename leaves both names alone.
    ::unlink(staged.c_str());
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

std::optional<std::string> File::ReadAll(const fs::path& path, std::string* error, bool* missing) {
    if (missing) *missing = false;
    // Non-blocking, so that a pipe put in a file's place cannot hold the game at the open.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        if (missing) *missing = errno == ENOENT || errno == ENOTDIR;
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
    RemoveStaleTemps(path);
    fs::path temp;
    bool stopped = false;
    if (FileResult r = WriteAndSync(TempPath(path), contents, temp, &stopped); !r) {
        if (!stopped) Unlink(temp);
        return r;
    }
    if (FileFaults::Take(WriteStep::SyncTemp, FaultKind::StopAfter)) return Stopped(path);

    if (Exists(path)) {
        if (FileFaults::Take(WriteStep::KeepBackup, FaultKind::Fail)) {
            Unlink(temp);
            return FileResult::Failure(Injected(BackupPath(path), "replace"));
        }
        if (FileResult r = KeepBackup(path); !r) {
            Unlink(temp);
            return r;
        }
        if (FileFaults::Take(WriteStep::KeepBackup, FaultKind::StopAfter)) return Stopped(path);
    }

    if (FileFaults::Take(WriteStep::Rename, FaultKind::Fail)) {
        Unlink(temp);
        return FileResult::Failure(Injected(path, "replace"));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        Unlink(temp);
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

void File::RemoveStaleTemps(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string own = TempPath(path).filename().string();
    const std::string backup = TempPath(BackupPath(path)).filename().string();
    auto ours = [](std::string_view name, std::string_view prefix) {
        return name == prefix || (name.starts_with(prefix) && name.size() > prefix.size() &&
                                  name[prefix.size()] == '-');
    };
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // unlink removes a link itself, never what it points at.
        if (ours(name, own) || ours(name, backup)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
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
