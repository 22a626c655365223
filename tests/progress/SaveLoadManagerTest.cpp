#include "progress/SaveLoadManager.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "SaveFolderFixture.h"
#include "engine/analytics/Analytics.h"
#include "engine/analytics/AnalyticsClient.h"
#include "progress/Cryptor.h"
#include "progress/SaveFile.h"

namespace {

using game::PlayerSave;
using game::SaveLoadManager;
using game::SettingsSave;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string InitJson(game::SaveData& fresh) {
    fresh.Init();
    return fresh.ToJson();
}

TEST_F(SaveFolderTest, FirstStartWritesBothFreshRecordsAtTheEndOfTheFirstFrame) {
    SaveLoadManager& save = StartScene();
    EXPECT_EQ(SaveLoadManager::Instance, &save);
    EXPECT_EQ(save.playerSave.currency, 100);
    EXPECT_TRUE(save.settingsSave.vibration);
    EXPECT_TRUE(save.playerSave.Dirty());
    EXPECT_TRUE(save.settingsSave.Dirty());
    EXPECT_FALSE(std::filesystem::exists(saveFolder));  // nothing is written before the frame ends

    engine::FrameLoop::StepFixed(1);
    PlayerSave player;
    SettingsSave settings;
    EXPECT_EQ(Stored("PlayerData.dat"), InitJson(player));
    EXPECT_EQ(Stored("Settings.dat"), InitJson(settings));
    EXPECT_FALSE(save.playerSave.Dirty());
    EXPECT_FALSE(save.settingsSave.Dirty());
    EXPECT_EQ(FilesInSaveFolder(), (std::vector<std::string>{"PlayerData.dat", "Settings.dat"}));

    // The next scene reads them back, clean.
    SaveLoadManager& next = StartScene();
    EXPECT_EQ(next.playerSave.ToJson(), player.ToJson());
    EXPECT_EQ(next.settingsSave.ToJson(), settings.ToJson());
    EXPECT_FALSE(next.playerSave.Dirty());
    EXPECT_EQ(next.DataToSave()[0].first, "PlayerData.dat");
    EXPECT_EQ(next.DataToSave()[1].first, "Settings.dat");
}

TEST_F(SaveFolderTest, RecordMarkedDirtyTwiceInAFrameIsWrittenOnce) {
    SaveLoadManager& save = StartScene();
    engine::FrameLoop::StepFixed(1);
    const std::string before = Stored("PlayerData.dat");

    save.playerSave.currency = 5;
    save.playerSave.SetDirty();
    save.playerSave.currency = 6;
    save.playerSave.SetDirty();
    engine::FrameLoop::StepFixed(1);

    EXPECT_THAT(Stored("PlayerData.dat"), HasSubstr("\"currency\":6,"));
    // One write: the backup is the file from before this frame, not a first write of this one.
    EXPECT_EQ(Stored("PlayerData.dat.bak"), before);
    EXPECT_FALSE(save.playerSave.Dirty());

    engine::FrameLoop::StepFixed(3);  // clean records are not written again
    EXPECT_EQ(Stored("PlayerData.dat.bak"), before);
}

TEST_F(SaveFolderTest, FailedWriteKeepsRecordsDirtyAndIsRetriedNextFrame) {
    SaveLoadManager& save = StartScene();
    engine::FrameLoop::StepFixed(1);
    const std::string player = Stored("PlayerData.dat"), settings = Stored("Settings.dat");

    save.playerSave.currency = 42;
    save.playerSave.SetDirty();
    save.settingsSave.sfx = true;
    save.settingsSave.SetDirty();
    engine::FileFaults::Inject(engine::WriteStep::Rename, engine::FaultKind::Fail);
    engine::FrameLoop::StepFixed(1);
    save.WaitForWrites();

    EXPECT_TRUE(save.playerSave.Dirty());
    EXPECT_TRUE(save.settingsSave.Dirty());  // later records wait for the failed one
    EXPECT_EQ(Stored("PlayerData.dat"), player);
    EXPECT_EQ(Stored("Settings.dat"), settings);
    EXPECT_THAT(engine::Log::LastLine(), HasSubstr("saving failed"));
    EXPECT_THAT(engine::Log::LastLine(), HasSubstr("PlayerData.dat"));
    EXPECT_THAT(engine::Log::LastLine(), Not(HasSubstr(kPassword)));

    engine::FrameLoop::StepFixed(1);
    EXPECT_FALSE(save.playerSave.Dirty());
    EXPECT_FALSE(save.settingsSave.Dirty());
    EXPECT_THAT(Stored("PlayerData.dat"), HasSubstr("\"currency\":42,"));
    EXPECT_THAT(Stored("Settings.dat"), HasSubstr("\"sfx\":true"));
}

// The decrypted text of a file as it is now, without waiting for the writer.
std::string StoredNow(const std::filesystem::path& path) {
    return game::Cryptor::Decrypt(engine::File::ReadAll(path).value_or(""),
                                  SaveLoadManager::Settings{}.password);
}

// A device that stalls in the middle of a write holds the writer, never the frame (a frame that
// waited would hang this test). Texts handed meanwhile replace each other: once the device goes
// on, the stalled write ends and only the newest text follows it.
TEST_F(SaveFolderTest, StalledWriteNeverHoldsTheFrameAndOnlyTheNewestTextFollowsIt) {
    SaveLoadManager& save = StartScene();
    engine::FrameLoop::StepFixed(1);
    const std::string fresh = Stored("PlayerData.dat");

    engine::FileFaults::Inject(engine::WriteStep::WriteTemp, engine::FaultKind::Hold);
    save.playerSave.currency = 1;
    save.playerSave.SetDirty();
    engine::FrameLoop::StepFixed(1);
    engine::FileFaults::WaitUntilHeld();
    for (int currency = 2; currency <= 4; ++currency) {
        save.playerSave.currency = currency;
        save.playerSave.SetDirty();
        engine::FrameLoop::StepFixed(2);
        EXPECT_FALSE(save.playerSave.Dirty());
    }
    EXPECT_EQ(StoredNow(PathOf("PlayerData.dat")), fresh);

    engine::FileFaults::Release();
    EXPECT_THAT(Stored("PlayerData.dat"), HasSubstr("\"currency\":4,"));
    EXPECT_THAT(Stored("PlayerData.dat.bak"), HasSubstr("\"currency\":1,"));  // 2 and 3: never
    EXPECT_FALSE(save.playerSave.Dirty());
}

// A quit tears the scene down; that waits for the write of the last frame's record, here held by
// a slow device. The device is let go late, so that a quit that did not wait would find the old
// file.
TEST_F(SaveFolderTest, QuitWaitsForTheLastFramesWrite) {
    SaveLoadManager& save = StartScene();
    engine::FrameLoop::StepFixed(1);
    save.WaitForWrites();
    engine::FileFaults::Inject(engine::WriteStep::Rename, engine::FaultKind::Hold);
    save.playerSave.currency = 321;
    save.playerSave.SetDirty();
    engine::FrameLoop::StepFixed(1);
    engine::FileFaults::WaitUntilHeld();

    std::thread device([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        engine::FileFaults::Release();
    });
    engine::FrameLoop::Reset();
    EXPECT_THAT(StoredNow(PathOf("PlayerData.dat")), HasSubstr("\"currency\":321,"));
    EXPECT_EQ(SaveLoadManager::Instance, nullptr);
    device.join();
}

TEST_F(SaveFolderTest, MissingFolderIsCreatedAgainByTheNextSave) {
    SaveLoadManager& save = StartScene();
    engine::FrameLoop::StepFixed(1);
    save.WaitForWrites();
    std::filesystem::remove_all(saveFolder);
    save.settingsSave.SetDirty();
    engine::FrameLoop::StepFixed(1);
    EXPECT_NE(Stored("Settings.dat"), "<missing>");
}

// Absent members keep the in-memory value (here the fresh record's), extra members are ignored.
TEST_F(SaveFolderTest, LoadAppliesTheFileOntoTheRecordByMemberName) {
    WriteStored(
        "PlayerData.dat",
        R"({"currency":3,"levelIndex":9,"bonus":[1,2],"currentCollectionList":[{"unitSOId":"A","level":2},)"
        R"({"unitSOId":"B","level":1},{"unitSOId":"C","level":1}],"currentDeckIndexInCollection":[2,1,0]})");
    SaveLoadManager& save = StartScene();
    EXPECT_EQ(save.playerSave.currency, 3);
    EXPECT_EQ(save.playerSave.levelIndex, 9);
    EXPECT_FALSE(save.playerSave.formationSwapTutorial);
    EXPECT_EQ(save.playerSave.currentCollectionList[0].level, 2);
    EXPECT_EQ(save.playerSave.currentDeckIndexInCollection, (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_FALSE(save.playerSave.Dirty());
    EXPECT_TRUE(save.settingsSave.Dirty());  // missing: fresh
}

// Other writers may add a byte-order mark or wrap and end the Base64 text with line breaks.
TEST_F(SaveFolderTest, StoredTextWithByteOrderMarkOrLineBreaksLoads) {
    const std::string text = game::Cryptor::Encrypt(R"({"sfx":true,"language":"de"})", kPassword);
    const std::string variants[] = {"\xEF\xBB\xBF" + text, text + "\n", text + "\r\n",
                                    text.substr(0, 76) + "\r\n" + text.substr(76)};
    for (const std::string& stored : variants) {
        SettingsSave settings;
        const game::SaveFileRead read = game::ApplySaveText(stored, kPassword, settings);
        EXPECT_EQ(read.status, game::SaveFileRead::Status::Loaded) << read.reason;
        EXPECT_EQ(settings.language, "de");
        EXPECT_EQ(read.json, R"({"sfx":true,"language":"de"})");
    }
}

// A damaged file is kept aside and reported; the record loads from the backup when there is a
// good one, else starts fresh; the other record loads as usual; the file is written back.
TEST_F(SaveFolderTest, DamagedFileIsKeptAsideAndTheBackupOrAFreshRecordLoads) {
    const std::string bad[][2] = {
        {"not Base64", "@@@ not base64 @@@"},
        {"too short", "AAAA"},
        {"wrong password", game::Cryptor::Encrypt(R"({"currency":1})", "other password")},
        {"not JSON", game::Cryptor::Encrypt("{\"currency\":", kPassword)},
        {"not a 32-bit integer", game::Cryptor::Encrypt(R"({"currency":"many"})", kPassword)},
    };
    for (bool withBackup : {false, true}) {
        for (const auto& [reason, contents] : bad) {
            SCOPED_TRACE(reason + (withBackup ? " with backup" : " without backup"));
            std::filesystem::remove_all(saveFolder);
            PlayerSave good;
            good.Init();
            good.currency = 77;
            good.levelIndex = 4;
            WriteStored("Settings.dat", R"({"sfx":true})");
            // The damaged file replaces the good one, which becomes the backup.
            if (withBackup) WriteStored("PlayerData.dat", good.ToJson());
            ASSERT_TRUE(engine::File::WriteAtomic(PathOf("PlayerData.dat"), contents));
            engine::Log::SetQuiet(false);

            SaveLoadManager& save = StartScene();
            EXPECT_THAT(engine::Log::LastLine(), HasSubstr("PlayerData.dat is unreadable"));
            EXPECT_THAT(engine::Log::LastLine(), HasSubstr(reason));
            EXPECT_EQ(save.playerSave.currency, withBackup ? 77 : 100);
            EXPECT_EQ(save.playerSave.levelIndex, withBackup ? 4 : 0);
            EXPECT_TRUE(save.playerSave.Dirty());
            EXPECT_TRUE(save.settingsSave.sfx);
            EXPECT_FALSE(save.settingsSave.Dirty());

            std::vector<std::string> aside;
            for (const std::string& name : FilesInSaveFolder())
                if (name.starts_with("PlayerData.dat.corrupt-")) aside.push_back(name);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(engine::File::ReadAll(saveFolder / aside[0]), contents);

            engine::FrameLoop::StepFixed(1);
            EXPECT_EQ(Stored("PlayerData.dat"), save.playerSave.ToJson());
        }
    }
}

TEST_F(SaveFolderTest, UnreadableBackupIsKeptAsideTooAndTheRecordStartsFresh) {
    std::filesystem::create_directories(saveFolder);
    ASSERT_TRUE(engine::File::WriteAtomic(PathOf("PlayerData.dat.bak"), "broken backup"));
    ASSERT_TRUE(engine::File::WriteAtomic(PathOf("PlayerData.dat"), "broken"));
    SaveLoadManager& save = StartScene();
    EXPECT_EQ(save.playerSave.currency, 100);
    const auto files = FilesInSaveFolder();
    EXPECT_EQ(std::count_if(
                  files.begin(), files.end(),
                  [](const std::string& n) { return n.find(".corrupt-") != std::string::npos; }),
              2);
    EXPECT_FALSE(engine::File::Exists(PathOf("PlayerData.dat.bak")));
}

// The main file deleted, or left as a link to nothing, beside a good backup: the backup loads
// with one line and stays; the main file is written again from it.
TEST_F(SaveFolderTest, MissingFileWithABackupLoadsTheBackupAndKeepsIt) {
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "deleted");
        std::filesystem::remove_all(saveFolder);
        PlayerSave older, newer;
        older.Init();
        older.currency = 77;
        older.levelIndex = 4;
        newer = older;
        newer.levelIndex = 5;
        WriteStored("PlayerData.dat", older.ToJson());
        WriteStored("PlayerData.dat", newer.ToJson());  // older becomes the backup
        const std::string backup = *engine::File::ReadAll(PathOf("PlayerData.dat.bak"));
        std::filesystem::remove(PathOf("PlayerData.dat"));
        if (dangling)
            std::filesystem::create_symlink(saveFolder / "gone", PathOf("PlayerData.dat"));
        engine::Log::SetQuiet(false);

        SaveLoadManager& save = StartScene();
        EXPECT_THAT(engine::Log::LastLine(), HasSubstr("PlayerData.dat is missing"));
        EXPECT_THAT(engine::Log::LastLine(), HasSubstr("loaded PlayerData.dat.bak instead"));
        EXPECT_EQ(save.playerSave.levelIndex, 4);
        engine::FrameLoop::StepFixed(2);
        EXPECT_EQ(Stored("PlayerData.dat"), older.ToJson());
        EXPECT_EQ(engine::File::ReadAll(PathOf("PlayerData.dat.bak")), backup);

        SaveLoadManager& next = StartScene();
        EXPECT_EQ(next.playerSave.levelIndex, 4);
        EXPECT_FALSE(next.playerSave.Dirty());
    }
}

// A file that is there but cannot be read (not a file, no permission) is not taken for damage:
// it stays where it is, is reported in one line, and its record is not saved in this run; the
// record plays from the backup. The other record is saved as usual.
TEST_F(SaveFolderTest, FileThatCannotBeReadStaysAndIsNotWrittenOver) {
    enum class Block { Folder, NoPermission };
    for (Block block : {Block::Folder, Block::NoPermission}) {
        SCOPED_TRACE(block == Block::Folder ? "a folder" : "no permission");
        if (block == Block::NoPermission && geteuid() == 0) continue;  // root reads anything
        std::filesystem::remove_all(saveFolder);
        PlayerSave older;
        older.Init();
        older.levelIndex = 4;
        WriteStored("PlayerData.dat", older.ToJson());
        WriteStored("PlayerData.dat", older.ToJson());
        const std::string backup = *engine::File::ReadAll(PathOf("PlayerData.dat.bak"));
        if (block == Block::Folder) {
            std::filesystem::remove(PathOf("PlayerData.dat"));
            std::filesystem::create_directory(PathOf("PlayerData.dat"));
        } else {
            std::filesystem::permissions(PathOf("PlayerData.dat"), std::filesystem::perms::none);
        }
        engine::Log::SetQuiet(false);

        SaveLoadManager& save = StartScene();
        EXPECT_THAT(engine::Log::LastLine(), HasSubstr("PlayerData.dat cannot be read"));
        EXPECT_THAT(engine::Log::LastLine(), HasSubstr("left as it is"));
        EXPECT_THAT(engine::Log::LastLine(), HasSubstr("not saved in this run"));
        EXPECT_EQ(save.playerSave.levelIndex, 4);
        save.playerSave.levelIndex = 9;
        save.playerSave.SetDirty();
        save.settingsSave.sfx = true;
        save.settingsSave.SetDirty();
        engine::FrameLoop::StepFixed(2);

        EXPECT_EQ(block == Block::Folder, std::filesystem::is_directory(PathOf("PlayerData.dat")));
        EXPECT_EQ(engine::File::ReadAll(PathOf("PlayerData.dat.bak")), backup);
        for (const std::string& name : FilesInSaveFolder())
            EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
        EXPECT_THAT(Stored("Settings.dat"), HasSubstr(R"("sfx":true)"));
        std::filesystem::permissions(PathOf("PlayerData.dat"), std::filesystem::perms::owner_all);
    }
}

TEST_F(SaveFolderTest, LoadedRecordBreakingItsInvariantsIsRepairedAndRewritten) {
    WriteStored(
        "PlayerData.dat",
        R"({"worldIndex":7,"missionIndex":3,"currentCollectionList":[{"unitSOId":"A","level":1},)"
        R"({"unitSOId":"gone","level":4},{"unitSOId":"C","level":1},{"unitSOId":"D","level":1}],)"
        R"("currentDeckIndexInCollection":[1,2,2]})");
    engine::Log::SetQuiet(false);
    SaveLoadManager& save = StartScene();
    EXPECT_THAT(engine::Log::LastLine(), HasSubstr("PlayerData.dat repaired"));
    EXPECT_EQ(save.playerSave.worldIndex, 0);
    EXPECT_EQ(save.playerSave.missionIndex, 0);
    EXPECT_EQ(save.playerSave.currentDeckIndexInCollection, (std::vector<std::int32_t>{0, 2, 3}));
    EXPECT_EQ(save.playerSave.currentCollectionList.size(), 4u);  // the unknown card is kept
    EXPECT_TRUE(save.playerSave.Dirty());
    engine::FrameLoop::StepFixed(1);
    EXPECT_THAT(Stored("PlayerData.dat"), HasSubstr(R"("currentDeckIndexInCollection":[0,2,3])"));
    EXPECT_THAT(Stored("PlayerData.dat"), HasSubstr(R"({"unitSOId":"gone","level":4})"));
}

// The game is killed at each step of a save: the next start loads the old or the new record.
TEST_F(SaveFolderTest, SaveInterruptedAtAnyStepLeavesALoadableFile) {
    using engine::WriteStep;
    for (WriteStep step : {WriteStep::CreateTemp, WriteStep::WriteTemp, WriteStep::SyncTemp,
                           WriteStep::KeepBackup, WriteStep::Rename}) {
        SCOPED_TRACE(int(step));
        std::filesystem::remove_all(saveFolder);
        SaveLoadManager& save = StartScene();
        engine::FrameLoop::StepFixed(1);
        save.WaitForWrites();
        save.playerSave.currency = 555;
        save.playerSave.SetDirty();
        engine::FileFaults::Inject(step, engine::FaultKind::StopAfter);
        engine::FrameLoop::StepFixed(1);

        SaveLoadManager& next = StartScene();
        EXPECT_EQ(next.playerSave.currency, step == WriteStep::Rename ? 555 : 100);
        EXPECT_FALSE(next.playerSave.Dirty());
        for (const std::string& name : FilesInSaveFolder())
            EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    }
}

// A child process saves in a loop and is killed at random moments; every time, both the file
// and its backup load.
TEST_F(SaveFolderTest, WriterKilledAtRandomMomentsNeverLeavesAnUnloadableSave) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveLoadManager& save = StartScene();
            for (int i = 0;; ++i) {
                save.playerSave.currency = i;
                save.playerSave.currentCollectionList.emplace_back("A", i);  // files grow
                save.playerSave.SetDirty();
                engine::FrameLoop::StepFixed(1);
            }
        }
        // The first round waits for a first file, so that every kill can hit a write.
        for (int waited = 0;
             round == 0 && !engine::File::Exists(PathOf("PlayerData.dat")) && waited < 2000;
             ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 120));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        for (const char* name : {"PlayerData.dat", "PlayerData.dat.bak"}) {
            if (!engine::File::Exists(PathOf(name))) continue;
            PlayerSave record;
            const game::SaveFileRead read = game::ReadSaveFile(PathOf(name), kPassword, record);
            EXPECT_EQ(read.status, game::SaveFileRead::Status::Loaded)
                << name << " round " << round << ": " << read.reason;
        }
    }
    EXPECT_TRUE(engine::File::Exists(PathOf("PlayerData.dat")));
}

TEST_F(SaveFolderTest, AutoSaveRaisesOnAutoSaveOnlyWhenEnabled) {
    int raised = 0;
    engine::Subscription subscription = SaveLoadManager::OnAutoSave.Subscribe([&] { ++raised; });
    StartScene({.autoSaveEnabled = false, .autoSaveTimer = 0.5f});
    engine::FrameLoop::StepFixed(70);
    EXPECT_EQ(raised, 0);

    StartScene({.autoSaveEnabled = true, .autoSaveTimer = 0.5f});
    engine::FrameLoop::StepFixed(20);
    EXPECT_EQ(raised, 0);
    engine::FrameLoop::StepFixed(50);  // 70 frames of 1/60 s: past 0.5 s and 1 s
    EXPECT_EQ(raised, 2);
}

TEST_F(SaveFolderTest, NextLevelReportsTheWinThenTheRewardWithTheNewBalance) {
    SaveLoadManager& save = StartScene();
    engine::FrameLoop::StepFixed(1);
    save.playerSave.missionIndex = 2;  // world 0, level 2: reward 12
    engine::Analytics::Recorder()->Clear();
    save.playerSave.NextLevel();

    const auto& events = engine::Analytics::Recorder()->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "level-completed");
    EXPECT_EQ(events[1].name, "resource-flow");
    EXPECT_EQ(events[1].fields["amount"], 12);
    EXPECT_EQ(events[1].fields["finalAmount"], 112);
    engine::FrameLoop::StepFixed(1);
    EXPECT_THAT(
        Stored("PlayerData.dat"),
        HasSubstr(
            R"("currency":112,"cardPurchased":0,"levelIndex":1,"worldIndex":0,"missionIndex":3,)"));
}

TEST_F(SaveFolderTest, PasswordIsASetting) {
    SaveLoadManager& save = StartScene({.password = "another"});
    engine::FrameLoop::StepFixed(1);
    EXPECT_THAT(Stored("Settings.dat", "another"), StartsWith("{\"setDirty\""));
    // The other password fails the padding check, except about once in 256 files where the
    // padding looks valid by chance; either way the record's text does not come out.
    std::string withShipped;
    try {
        withShipped = Stored("Settings.dat", kPassword);
    } catch (const engine::Error&) {
    }
    EXPECT_NE(withShipped, Stored("Settings.dat", "another"));
    EXPECT_EQ(save.Pass(), "another");
    EXPECT_EQ(kPassword, "Qx7mPw3#Lk9!Rv2");
}

}  // namespace
