/*
 * Runs the save tool in-process through game::RunSaveTool and checks three things: the text it
 * prints, the status it returns and what it leaves in the save folder. The fixture's scene
 * produces real save files first, so the tool's output is compared with what the game itself
 * wrote. A test has to step a frame and then call WaitForWrites before it looks at the files,
 * because the writes finish apart from the frame.
 */
#include "progress/SaveTool.h"

#include <gmock/gmock.h>

#include "SaveFolderFixture.h"

namespace {

using ::testing::MatchesRegex;

// The text is the return value and the exit status comes back through the reference, so one call
// can be compared inline and its status checked in the next statement.
std::string RunTool(const std::vector<std::string>& args, int& status) {
    ::testing::internal::CaptureStdout();
    status = game::RunSaveTool(args);
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

TEST_F(SaveFolderTest, ShowPrintsTheStoredTextOfEachFileAndChangesNothing) {
    int status = -1;
    EXPECT_EQ(RunTool({"show"}, status), "PlayerData.dat: missing\nSettings.dat: missing\n");
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(std::filesystem::exists(saveFolder));

    game::SaveLoadManager& save = StartScene();
    engine::FrameLoop::StepFixed(1);
    save.WaitForWrites();
    EXPECT_EQ(RunTool({"show"}, status), "PlayerData.dat: " + save.playerSave.ToJson() +
                                             "\nSettings.dat: " + save.settingsSave.ToJson() +
                                             "\n");

    // Text from another writer is shown as stored, not as the game would write it.
    WriteStored("Settings.dat", R"({ "sfx" : true, "unknown": 1 })");
    ASSERT_TRUE(engine::File::WriteAtomic(PathOf("PlayerData.dat"), "garbage!"));
    const auto before = FilesInSaveFolder();
    EXPECT_EQ(RunTool({"show"}, status),
              "PlayerData.dat: unreadable (not Base64)\n"
              "Settings.dat: { \"sfx\" : true, \"unknown\": 1 }\n");
    // One unreadable file is enough for status 1, yet the other file is still printed; a missing
    // file, as in the first call, keeps the status at 0.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(FilesInSaveFolder(), before);
    EXPECT_EQ(engine::File::ReadAll(PathOf("PlayerData.dat")), "garbage!");
}

TEST_F(SaveFolderTest, ResetMovesTheFilesAsideSoTheNextStartIsAFirstStart) {
    game::SaveLoadManager& save = StartScene();
    engine::FrameLoop::StepFixed(1);
    save.WaitForWrites();  // written, so that the next write keeps it as the backup
    save.playerSave.currency = 9;
    save.playerSave.SetDirty();
    engine::FrameLoop::StepFixed(1);  // now PlayerData.dat has a backup too
    save.WaitForWrites();

    int status = -1;
    const std::string out = RunTool({"reset"}, status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(out, MatchesRegex("PlayerData.dat: moved to .*/saveData/"
                                  "PlayerData.dat.corrupt-[0-9]{8}T[0-9]{6}Z\n"
                                  "Settings.dat: moved to .*/saveData/"
                                  "Settings.dat.corrupt-[0-9]{8}T[0-9]{6}Z\n"));
    EXPECT_EQ(FilesInSaveFolder().size(), 3u);  // both files and the backup, kept aside
    EXPECT_EQ(RunTool({"show"}, status), "PlayerData.dat: missing\nSettings.dat: missing\n");
    // The stored balance was 9, so 100 shows that the new start read neither the moved file nor
    // its backup.
    EXPECT_EQ(StartScene().playerSave.currency, 100);

    // No frame has been stepped since that start, so there is no new file to move.
    EXPECT_EQ(RunTool({"reset"}, status), "PlayerData.dat: missing\nSettings.dat: missing\n");
}

TEST(SaveTool, WrongArgumentsAreAUsageError) {
    // The cases are no command, a misspelt one, one argument too many and an option without its
    // value.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"shw"}, {"show", "extra"}, {"--data-dir"}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(game::RunSaveTool(args), 2);
        EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::StartsWith("usage: "));
    }
}

}  // namespace
