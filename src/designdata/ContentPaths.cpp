#include "designdata/ContentPaths.h"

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

}  // namespace game
