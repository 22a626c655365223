#pragma once
// Where the game's data folder (content/) lives. The app sets it at start-up; until then it is
// "content" relative to the working directory.
#include <filesystem>

namespace game {

void SetContentRoot(std::filesystem::path root);
const std::filesystem::path& ContentRoot();

}  // namespace game
