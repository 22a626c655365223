// The content folder is found by rules that hold wherever the game is installed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "designdata/ContentPaths.h"
#include "engine/core/Log.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test an empty folder tree with the working folder inside it. The working folder
// belongs to the whole process, so the old one is remembered and put back.
class ContentPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = MakeTempFolder("paths");
        previous = fs::current_path();
        fs::create_directories(root / "cwd");
        fs::current_path(root / "cwd");
    }
    void TearDown() override {
        // Left before the tree is deleted, because some systems refuse to remove a folder that is
        // in use as the working folder.
        fs::current_path(previous);
        fs::remove_all(root);
    }
    // An empty JSON object is enough: the search asks whether game_design.json is there, not what
    // it holds.
    void Content(const fs::path& folder) {
        fs::create_directories(folder);
        std::ofstream(folder / "game_design.json") << "{}";
    }
    fs::path root, previous;
};

TEST_F(ContentPathsTest, ExplicitFolderThenBesideTheBinaryThenTheWorkingFolder) {
    const fs::path bin = root / "usr" / "games";
    fs::create_directories(bin);
    // Nothing anywhere: the error names every folder tried.
    try {
        // An empty first argument means that no folder was asked for, so the search goes through
        // its own list.
        FindContentRoot({}, bin);
        ADD_FAILURE() << "no content folder, yet one was found";
    } catch (const engine::Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("game_design.json"));
        EXPECT_THAT(e.what(), HasSubstr((bin / "content").string()));
        EXPECT_THAT(e.what(),
                    HasSubstr((root / "usr" / "share" / "games" / "bannerfall").string()));
        EXPECT_THAT(e.what(), HasSubstr("--content"));
    }

    // The folders are added from the lowest rank to the highest. Each new one must win over those
    // already there, which proves the order without removing anything.
    Content(root / "cwd" / "content");
    EXPECT_EQ(FindContentRoot({}, bin), fs::path("content"));
    // Reached from the binary's folder: usr/games leads to usr/share/games/bannerfall.
    Content(root / "usr" / "share" / "games" / "bannerfall");
    EXPECT_EQ(FindContentRoot({}, bin), root / "usr" / "share" / "games" / "bannerfall");
    Content(bin / "content");
    EXPECT_EQ(FindContentRoot({}, bin), bin / "content");

    // An explicit folder is the only one tried.
    Content(root / "mine");
    EXPECT_EQ(FindContentRoot(root / "mine", bin), root / "mine");
    try {
        FindContentRoot(root / "elsewhere", bin);
        ADD_FAILURE() << "a --content folder without data was accepted";
    } catch (const engine::Error& e) {
        EXPECT_THAT(e.what(), HasSubstr((root / "elsewhere").string()));
        // The binary's folder does hold content by now, yet it must be neither used nor named once
        // an explicit folder has failed.
        EXPECT_THAT(e.what(), ::testing::Not(HasSubstr((bin / "content").string())));
    }
}

}  // namespace
}  // namespace game
