#pragma once
// Whole-file operations. Every write replaces its file atomically: the contents go to a
// temporary file in the same folder, which is flushed to the device and renamed over the old
// file, and the folder is flushed; the file replaced is kept as <name>.bak. A crash or power loss
// at any moment therefore leaves either the old or the new file, never a torn or empty one.
//
// Temporary files get a fresh name, <name>.tmp-<random letters>, created exclusively: whatever
// sits in the folder under a temporary name (a symbolic link to another file, say) is never
// opened or followed. Temporary files left by an earlier crash are removed by the next write
// (unlinked: a link is removed, never what it points at).
//
// Failures are results, not exceptions: bad or missing files are outside input. `error` is one
// line naming the file and the system's reason.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct FileResult {
    bool ok = true;
    std::string error;  // set when !ok
    explicit operator bool() const { return ok; }
    static FileResult Failure(std::string message) { return {false, std::move(message)}; }
};

class File {
public:
    static bool Exists(const std::filesystem::path& path);
    static bool IsDirectory(const std::filesystem::path& path);
    // Creates the folder and any missing parents; succeeds when it is already there.
    static FileResult CreateDirectories(const std::filesystem::path& folder);

    // The whole file as bytes (no text conversion), or empty with `error` set. `missing` (when
    // given) tells a file that is not there (nothing at the path, or a link to nothing) from one
    // that is there but cannot be read (permissions, I/O, not a regular file).
    static std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                              std::string* error = nullptr,
                                              bool* missing = nullptr);

    // Replaces `path` atomically with `contents` (see above); the folder must exist. On failure
    // the previous file is untouched. Fault injection for tests: FileFaults.h.
    static FileResult WriteAtomic(const std::filesystem::path& path, std::string_view contents);

    // Renames `path` to <path>.<tag>-<UTC time, e.g. 20261222T190222Z>, with -2, -3... added
    // when that name is taken; never replaces or deletes a file. Returns the new path.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                          std::string_view tag,
                                                          std::string* error = nullptr);

    static std::filesystem::path BackupPath(const std::filesystem::path& path);
    // <path>.tmp: the temporary files of a write are this followed by "-" and random letters.
    static std::filesystem::path TempPath(const std::filesystem::path& path);
    // Removes the temporary files a write of `path` (or of its backup) left behind.
    static void RemoveStaleTemps(const std::filesystem::path& path);
};

}  // namespace engine
