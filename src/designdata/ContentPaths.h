#pragma once
// Where the game's data folder (content/) lives. The app finds it at start-up and sets it; until
// then it is "content" relative to the working directory.
//
// The folder is found by rules that hold wherever the game is installed, never by a path written
// into the binary. A folder counts when it holds game_design.json. In order:
//   1. the folder given with --content DIR (only that one: a wrong folder is an error, not a
//      reason to read another tree);
//   2. beside the binary: <bindir>/content (a build tree or an unpacked copy), then
//      <bindir>/../share/games/bannerfall (the installed layout: /usr/games/bannerfall reads
//      /usr/share/games/bannerfall);
//   3. content/ in the working directory.
#include <filesystem>
#include <vector>

namespace game {

void SetContentRoot(std::filesystem::path root);
const std::filesystem::path& ContentRoot();

// The folders tried, in order, for an explicit folder (empty when none was given) and the folder
// of the running binary.
std::vector<std::filesystem::path> ContentCandidates(const std::filesystem::path& explicitDir,
                                                     const std::filesystem::path& binaryDir);
// The first candidate holding game_design.json. Throws engine::Error naming every folder tried
// when none does.
std::filesystem::path FindContentRoot(const std::filesystem::path& explicitDir,
                                      const std::filesystem::path& binaryDir);

}  // namespace game
