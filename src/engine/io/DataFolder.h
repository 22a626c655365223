#pragma once
// The per-user folder where the game keeps what it writes: $XDG_DATA_HOME/bannerfall when
// XDG_DATA_HOME names an absolute folder, else ~/.local/share/bannerfall. The command line's
// --data-dir replaces it through Set. The folder itself is created by whoever writes into it.
#include <filesystem>

namespace engine {

class DataFolder {
public:
    // Throws engine::Error when no folder can be found (no override, no XDG_DATA_HOME, no home).
    static std::filesystem::path Path();
    // An empty path goes back to the default.
    static void Set(std::filesystem::path folder);
};

}  // namespace engine
