/*
 * Runs the file functions against a real temporary folder and checks both the contents and the
 * names left in it. An atomic write makes a temporary file, syncs it, keeps the old file as a
 * backup, renames the new one into place and syncs the folder; FileFaults makes a chosen step fail
 * or be the last. Faults are shared state, so the fixture clears them before and after each test.
 * The data folder test instead changes environment variables, which ScopedEnv puts back.
 */
#include "TempFolder.h"
#include "engine/io/File.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/FileFaults.h"

namespace {

namespace fs = std::filesystem;
using engine::File;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MakeTempFolder("file");
        engine::FileFaults::Clear();
    }
    void TearDown() override {
        engine::FileFaults::Clear();
        fs::remove_all(folder);
    }
    // A file that can't be read gives "<missing>", so it can't be mistaken for an empty one and
    // the mismatch is readable in the failure message.
    std::string Read(const fs::path& p) { return File::ReadAll(p).value_or("<missing>"); }
    // Directory iteration has no defined order, so the names are sorted before they are compared
    // with a fixed list.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    int TempFiles() {
        int n = 0;
        // Matches ".tmp" anywhere in the name, so "rec.dat.tmp-x" and "rec.dat.bak.tmp" count as
        // well.
        for (const std::string& name : Names()) n += name.find(".tmp") != std::string::npos;
        return n;
    }
    fs::path folder;
};

TEST_F(FileTest, WriteReplacesAndKeepsThePreviousFileAsBackup) {
    const fs::path path = folder / "a.dat";
    ASSERT_TRUE(File::WriteAtomic(path, "one"));
    EXPECT_EQ(Read(path), "one");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.dat"});  // no backup of nothing, no temp left

    ASSERT_TRUE(File::WriteAtomic(path, "two"));
    ASSERT_TRUE(File::WriteAtomic(path, "three"));
    EXPECT_EQ(Read(path), "three");
    // One generation is kept: the third write replaced the backup "one" with "two".
    EXPECT_EQ(Read(File::BackupPath(path)), "two");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.dat", "a.dat.bak"}));

    ASSERT_TRUE(File::WriteAtomic(path, ""));
    EXPECT_EQ(Read(path), "");
}

// Each step of the write either fails (the write cleans up and reports it) or is the last thing
// that happens (the process is killed right after it). Either way the file is whole: the old
// contents until the rename, the new ones after it, and the next write works.
TEST_F(FileTest, FailedOrInterruptedWriteLeavesOldOrNewFileWhole) {
    using engine::FaultKind;
    using engine::WriteStep;
    struct Case {
        WriteStep step;
        FaultKind kind;
        const char* expected;
    };
    // The outcome turns at Rename: failing there leaves "old", stopping right after it leaves
    // "new". SyncFolder comes later, so its failure is reported although "new" is already in
    // place; a failed result therefore does not prove that the old contents remain.
    const Case cases[] = {
        {WriteStep::CreateTemp, FaultKind::Fail, "old"},
        {WriteStep::WriteTemp, FaultKind::Fail, "old"},
        {WriteStep::SyncTemp, FaultKind::Fail, "old"},
        {WriteStep::KeepBackup, FaultKind::Fail, "old"},
        {WriteStep::Rename, FaultKind::Fail, "old"},
        {WriteStep::SyncFolder, FaultKind::Fail, "new"},
        {WriteStep::CreateTemp, FaultKind::StopAfter, "old"},
        {WriteStep::WriteTemp, FaultKind::StopAfter, "old"},
        {WriteStep::SyncTemp, FaultKind::StopAfter, "old"},
        {WriteStep::KeepBackup, FaultKind::StopAfter, "old"},
        {WriteStep::Rename, FaultKind::StopAfter, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << int(c.step) << " kind " << int(c.kind));
        const fs::path path = folder / "rec.dat";
        ASSERT_TRUE(File::WriteAtomic(path, "old"));
        // Injected after "old" is written, so it hits the write of "new". It is used up there,
        // since the write of "next" succeeds without a Clear.
        engine::FileFaults::Inject(c.step, c.kind);
        const engine::FileResult r = File::WriteAtomic(path, "new");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("rec.dat"), std::string::npos) << r.error;
        EXPECT_EQ(Read(path), c.expected);
        // A write stopped midway has no chance to clean up, so its temporary file may still be
        // there until the next write.
        if (c.kind == FaultKind::Fail) {
            EXPECT_EQ(TempFiles(), 0);
        }

        ASSERT_TRUE(File::WriteAtomic(path, "next"));
        EXPECT_EQ(Read(path), "next");
        EXPECT_EQ(TempFiles(), 0);  // the next write removes what a killed one left
        // Removes the backup too, so that the next case starts from an empty folder.
        fs::remove_all(folder);
        fs::create_directory(folder);
    }
}

TEST_F(FileTest, WriteIntoMissingFolderFailsWithReason) {
    const engine::FileResult r = File::WriteAtomic(folder / "none" / "a.dat", "x");
    EXPECT_FALSE(r.ok);
    // The write does not create parent folders. The first thing to fail is making the temporary
    // file, so that is the name in the error.
    EXPECT_NE(r.error.find("a.dat.tmp"), std::string::npos) << r.error;
}

TEST_F(FileTest, MoveAsideNeverReplacesAFile) {
    const fs::path path = folder / "b.dat";
    ASSERT_TRUE(File::WriteAtomic(path, "first"));
    const auto first = File::MoveAside(path, "corrupt");
    ASSERT_TRUE(first);
    ASSERT_TRUE(File::WriteAtomic(path, "second"));
    const auto second = File::MoveAside(path, "corrupt");
    ASSERT_TRUE(second);

    // The stamp counts whole seconds, and both moves can fall within one. The second name may then
    // need more than the stamp to differ, so the pattern is checked on the first only.
    EXPECT_THAT(first->filename().string(),
                ::testing::MatchesRegex(R"(b\.dat\.corrupt-[0-9]{8}T[0-9]{6}Z)"));
    EXPECT_NE(*first, *second);
    EXPECT_EQ(Read(*first), "first");
    EXPECT_EQ(Read(*second), "second");
    EXPECT_FALSE(File::Exists(path));

    std::string error;
    // The second move took the file away, so there is nothing left to move and the error names the
    // path.
    EXPECT_FALSE(File::MoveAside(path, "corrupt", &error));
    EXPECT_NE(error.find("b.dat"), std::string::npos);
}

// Links planted where a write puts its temporary files, or left as stale temporary files, are
// removed, never followed: the files they point at keep their contents.
TEST_F(FileTest, LinksAtTemporaryNamesAreNeverFollowed) {
    const fs::path path = folder / "rec.dat";
    const fs::path victim = folder / "victim.txt";
    std::ofstream(victim) << "keep me";
    // This write comes before the links are planted, so that the next one meets all of them and
    // has an old file to back up.
    ASSERT_TRUE(File::WriteAtomic(path, "one"));
    for (const char* name :
         {"rec.dat.tmp", "rec.dat.tmp-abcdefgh", "rec.dat.bak.tmp", "rec.dat.bak.tmp-x"})
        fs::create_symlink(victim, folder / name);
    // fs::exists follows links and says false for this one, so a cleanup that relied on it would
    // leave the link behind.
    fs::create_symlink(folder / "nowhere", folder / "rec.dat.tmp-dangling");

    ASSERT_TRUE(File::WriteAtomic(path, "two"));
    ASSERT_TRUE(File::WriteAtomic(path, "three"));
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_EQ(Read(path), "three");
    EXPECT_EQ(Read(File::BackupPath(path)), "two");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(Names(), (std::vector<std::string>{"rec.dat", "rec.dat.bak", "victim.txt"}));
}

TEST_F(FileTest, ReadAndCreateReportTheFileAndReason) {
    std::string error;
    EXPECT_FALSE(File::ReadAll(folder / "missing.dat", &error));
    EXPECT_NE(error.find("missing.dat"), std::string::npos) << error;
    EXPECT_FALSE(File::ReadAll(folder, &error));  // a folder is not a file

    // A plain file in the middle of the path makes creating the folder below it fail.
    ASSERT_TRUE(File::WriteAtomic(folder / "blocker", "x"));
    const engine::FileResult r = File::CreateDirectories(folder / "blocker" / "sub");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("blocker"), std::string::npos) << r.error;
    EXPECT_TRUE(File::CreateDirectories(folder / "x" / "y"));
    // Creating folders that already exist counts as success.
    EXPECT_TRUE(File::CreateDirectories(folder / "x" / "y"));
    EXPECT_TRUE(File::IsDirectory(folder / "x" / "y"));
}

// Sets a variable, or unsets it when the value is null, until the end of the scope. The name is
// kept as a pointer and must outlive the object, as a string literal does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv and unsetenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, FollowsXdgDataHomeThenHomeAndTheOverride) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* override;
        const char* expected;
    };
    // An XDG path that is unset, empty or relative falls back to HOME. The override wins over both
    // and is used as it is, with no subfolder added.
    const Case cases[] = {
        {"/xdg", "/home/p", "", "/xdg/bannerfall"},
        {nullptr, "/home/p", "", "/home/p/.local/share/bannerfall"},
        {"", "/home/p", "", "/home/p/.local/share/bannerfall"},
        {"relative/dir", "/home/p", "", "/home/p/.local/share/bannerfall"},
        {"/xdg", "/home/p", "/data/here", "/data/here"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        engine::DataFolder::Set(c.override);
        EXPECT_EQ(engine::DataFolder::Path(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    // The last case leaves its override set, and later tests in the same process would still see
    // "/data/here".
    engine::DataFolder::Set({});
}

}  // namespace
