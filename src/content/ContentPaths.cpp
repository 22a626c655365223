/*
 * Keeps the content folder in one function-local static, "content" until replaced, and hands it
 * out by reference.
 */
#include "content/ContentPaths.h"

namespace game {

namespace {
std::filesystem::path& Root() {
    static std::filesystem::path root = "content";
    return root;
}
}  // namespace

void SetContentRoot(std::filesystem::path root) {
    Root() = std::move(root);
}
const std::filesystem::path& ContentRoot() {
    return Root();
}

}  // namespace game
