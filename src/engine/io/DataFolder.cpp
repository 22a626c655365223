/*
 * Works out the data folder afresh on each call, trying the override first, then the environment,
 * then the home folder, so a later Set or a changed variable shows at the next Path.
 */
#include "engine/io/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::filesystem::path& Override() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // An unset or empty HOME falls through to the password database, whose static storage is
    // copied into the returned path.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path DataFolder::Path() {
    if (!Override().empty()) return Override();
    // Per the XDG base directory rules, a relative XDG_DATA_HOME is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "bannerfall";
    const std::filesystem::path home = HomeFolder();
    if (home.empty()) throw Error("no data folder: HOME is not set; pass --data-dir DIR");
    return home / ".local" / "share" / "bannerfall";
}

void DataFolder::Set(std::filesystem::path folder) {
    Override() = std::move(folder);
}

}  // namespace engine
