/*
 * Candidate folders are listed in order of preference and the first one holding game_design.json
 * is returned. Finding a folder does not select it: the stored root changes only through
 * SetContentRoot, and ContentRoot returns a reference to that stored value.
 */
#include "designdata/ContentPaths.h"

#include <fmt/format.h>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace game {

namespace {
std::filesystem::path& Root() {
    static std::filesystem::path root = "content";
    return root;
}
}  // namespace

void SetContentRoot(std::filesystem::path root) {
    // The UI's fonts ship in the content folder too.
    engine::Font::SetDirectory((root / "fonts").string());
    Root() = std::move(root);
}
const std::filesystem::path& ContentRoot() {
    return Root();
}

std::vector<std::filesystem::path> ContentCandidates(const std::filesystem::path& explicitDir,
                                                     const std::filesystem::path& binaryDir) {
    if (!explicitDir.empty()) return {explicitDir};
    std::vector<std::filesystem::path> candidates;
    if (!binaryDir.empty()) {
        candidates.push_back(binaryDir / "content");
        // Works on the text alone: /usr/games/../share/games/bannerfall becomes
        // /usr/share/games/bannerfall without touching the disk.
        candidates.push_back(
            (binaryDir / ".." / "share" / "games" / "bannerfall").lexically_normal());
    }
    candidates.push_back("content");
    return candidates;
}

std::filesystem::path FindContentRoot(const std::filesystem::path& explicitDir,
                                      const std::filesystem::path& binaryDir) {
    const std::vector<std::filesystem::path> candidates = ContentCandidates(explicitDir, binaryDir);
    std::string tried;
    for (const std::filesystem::path& folder : candidates) {
        // With an error code the test returns false instead of throwing, so an unreadable folder
        // counts as a miss and the search goes on.
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / "game_design.json", ec)) return folder;
        tried += (tried.empty() ? "" : ", ") + folder.string();
    }
    throw engine::Error(fmt::format("game_design.json not found; folders tried: {}{}", tried,
                                    explicitDir.empty() ? " (pass --content DIR)" : ""));
}

}  // namespace game
