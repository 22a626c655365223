/*
 * Checks that analytics calls turn into the right JSON events, both in the in-memory recorder and
 * in the file client's log. One fixed script of calls and a matching list of expected lines serve
 * both clients, so the two must agree on names, key order and number format. The file tests work
 * in a folder of their own, and they flush or destroy the client before reading the log, because
 * events are held back until then. The later tests cover what the log may meet on disk: a torn
 * line, a blocked folder, a symbolic link, a size limit and invalid text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/JsonLinesAnalyticsClient.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Every call of the client once; returns the id of the level start.
std::string CallEverything(AnalyticsClient& c) {
    // The order of these calls is the order of ExpectedLines, which is compared index by index, so
    // a call added here needs its line at the same place there.
    c.MainMenuLoaded();
    c.MenuOpened("Settings");
    c.MenuClosed("Settings");
    c.GameplayStarted();
    std::string id = c.LevelStarted(1);
    c.LevelCompleted();
    // 0.25 is exact in binary, so it prints as 0.25 even after passing through a float; a value
    // such as 0.3 could print with extra digits.
    c.LevelFailed("TroopsDefeated", 0.25f);
    // The id from the level start is passed back as the triggering event. The sink call below
    // passes nullopt instead, and its expected line has no triggeringEventId key at all rather
    // than a null one.
    c.ResourceFlow(ResourceFlowType::Source, "Gems", 30, 42, AnalyticsReason::Progression, id);
    c.ResourceFlow(ResourceFlowType::Sink, "Gems", 5, 7, AnalyticsReason::Other, std::nullopt);
    c.ItemObtained("archer", 2, AnalyticsReason::Other, std::nullopt);
    return id;
}

// What CallEverything must report, `id` standing for the level start's identifier.
std::vector<std::string> ExpectedLines(const std::string& id) {
    return {
        R"({"event":"main-menu-loaded"})",
        R"({"event":"menu-opened","menuName":"Settings"})",
        R"({"event":"menu-closed","menuName":"Settings"})",
        R"({"event":"gameplay-started"})",
        R"({"event":"level-started","levelNumber":1,"eventId":")" + id + R"("})",
        R"({"event":"level-completed"})",
        R"({"event":"level-failed","reason":"TroopsDefeated","completion":0.25})",
        R"({"event":"resource-flow","flowType":"source","currency":"Gems","amount":30.0,"finalAmount":42.0,"reason":"progression","triggeringEventId":")" +
            id + R"("})",
        R"({"event":"resource-flow","flowType":"sink","currency":"Gems","amount":5.0,"finalAmount":7.0,"reason":"other"})",
        R"({"event":"item-obtained","itemId":"archer","itemLevel":2,"reason":"other"})",
    };
}

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A file line without its time stamp, for comparison.
std::string WithoutTime(const std::string& line) {
    // parse throws on a line that is not whole JSON, so a deliberately torn line has to be
    // compared as raw text. The ordered json type keeps the keys as they stood in the file, which
    // makes the dumped text comparable.
    json j = json::parse(line);
    EXPECT_TRUE(j.contains("time")) << line;
    j.erase("time");
    return j.dump();
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        // The process id and test name keep tests that run in parallel processes out of each
        // other's folders. The folder is then emptied in case an earlier run with the same id left
        // files behind.
        folder_ = fs::path(::testing::TempDir()) /
                  ("analytics-" + std::to_string(getpid()) + "-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The client goes first, since closing it flushes pending events into the folder; the
        // folder can only be removed once nothing will write there.
        Analytics::UseClient(nullptr);
        FrameLoop::Reset();
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(AnalyticsTest, RecorderKeepsEveryCallAsOneEvent) {
    Analytics::UseClient(nullptr);
    // With no client set, calls go to the recorder. The reference is used again after
    // FrameLoop::Reset below, so the reset must empty the recorder and not replace it.
    RecordingAnalyticsClient& recorder = *Analytics::Recorder();
    const std::string id = CallEverything(Analytics::Client());
    EXPECT_EQ(id, "event-1");
    const std::vector<std::string> expected = ExpectedLines(id);
    ASSERT_EQ(recorder.Events().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A braced list holding one string-keyed pair becomes an object, and update appends the
        // fields behind "event". That gives the same key order as a line of the file.
        json j = {{"event", recorder.Events()[i].name}};
        j.update(recorder.Events()[i].fields);
        EXPECT_EQ(j.dump(), expected[i]);
    }
    FrameLoop::Reset();
    EXPECT_TRUE(recorder.Events().empty());
}

TEST_F(AnalyticsTest, LevelStartIdentifiersDifferWithinARun) {
    JsonLinesAnalyticsClient client(folder_);
    const std::string a = client.LevelStarted(1);
    const std::string b = client.LevelStarted(2);
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b);
}

TEST_F(AnalyticsTest, FileClientAppendsOneLinePerEventAtTheEndOfTheFrame) {
    auto owned = std::make_unique<JsonLinesAnalyticsClient>(folder_);
    // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
    // reference holds until UseClient(nullptr) destroys the client.
    JsonLinesAnalyticsClient& client = *owned;
    const fs::path file = client.FilePath();
    EXPECT_EQ(file, folder_ / "analytics" / "events.jsonl");
    Analytics::UseClient(std::move(owned));

    const std::string id = CallEverything(client);
    EXPECT_FALSE(fs::exists(file));  // nothing is written inside the frame
    FrameLoop::StepFixed(1);
    client.Flush();
    client.MainMenuLoaded();  // a second batch is appended after the first
    FrameLoop::StepFixed(1);
    Analytics::UseClient(nullptr);  // flushes and closes

    std::vector<std::string> expected = ExpectedLines(id);
    expected.push_back(R"({"event":"main-menu-loaded"})");
    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(WithoutTime(lines[i]), expected[i]);
}

TEST_F(AnalyticsTest, FileClientWritesIntoTheDataFolderByDefault) {
    // The data folder is global and the fixture does not restore it, so the test sets it back
    // itself, after the inner block has destroyed the client and so written its event.
    DataFolder::Set(folder_);
    {
        JsonLinesAnalyticsClient client;
        EXPECT_EQ(client.FilePath(), folder_ / "analytics" / "events.jsonl");
        client.LevelCompleted();
    }
    DataFolder::Set({});
    EXPECT_EQ(Lines(folder_ / "analytics" / "events.jsonl").size(), 1u);
}

TEST_F(AnalyticsTest, TornLastLineIsClosedBeforeAppending) {
    fs::create_directories(folder_ / "analytics");
    {
        std::ofstream torn(folder_ / "analytics" / "events.jsonl", std::ios::binary);
        // The second line has no newline. Had the client simply appended, its event would have
        // joined the torn text and left two lines; three lines show that the tear was closed
        // first.
        torn << "{\"event\":\"old\"}\n{\"event\":\"cut sh";
    }
    {
        JsonLinesAnalyticsClient client(folder_);
        client.GameplayStarted();
    }
    const std::vector<std::string> lines = Lines(folder_ / "analytics" / "events.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"event\":\"old\"}");
    EXPECT_EQ(lines[1], "{\"event\":\"cut sh");
    EXPECT_EQ(WithoutTime(lines[2]), R"({"event":"gameplay-started"})");
}

TEST_F(AnalyticsTest, UnwritableFolderKeepsEventsUntilItCanWrite) {
    // A file where the analytics folder should be.
    { std::ofstream(folder_ / "analytics") << "in the way"; }
    // Creating the analytics directory fails while a plain file has its name. The first event must
    // survive that failed flush and come out ahead of the second one once the file is gone.
    JsonLinesAnalyticsClient client(folder_);
    client.LevelCompleted();
    client.Flush();
    EXPECT_NE(Log::LastLine().find("analytics"), std::string::npos);
    EXPECT_NE(Log::LastLine().find("kept"), std::string::npos);

    fs::remove(folder_ / "analytics");
    client.MainMenuLoaded();
    client.Flush();
    const std::vector<std::string> lines = Lines(client.FilePath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(WithoutTime(lines[0]), R"({"event":"level-completed"})");
    EXPECT_EQ(WithoutTime(lines[1]), R"({"event":"main-menu-loaded"})");
}

// A link planted where the log goes is removed, never followed: the file it names is untouched.
TEST_F(AnalyticsTest, LinkInPlaceOfTheLogIsNeverFollowed) {
    fs::create_directories(folder_ / "analytics");
    const fs::path victim = folder_ / "victim.txt";
    { std::ofstream(victim) << "keep me\n"; }
    fs::create_symlink(victim, folder_ / "analytics" / "events.jsonl");
    {
        JsonLinesAnalyticsClient client(folder_);
        client.LevelCompleted();
    }
    // Both sides matter: the link's target keeps its text, and the log path is now a regular file
    // holding the event.
    EXPECT_EQ(Lines(victim), std::vector<std::string>{"keep me"});
    const fs::path log = folder_ / "analytics" / "events.jsonl";
    EXPECT_FALSE(fs::is_symlink(log));
    ASSERT_EQ(Lines(log).size(), 1u);
    EXPECT_EQ(WithoutTime(Lines(log)[0]), R"({"event":"level-completed"})");
}

// A full log is rotated before the batch that would overfill it: a few old files are kept, and
// every event of the kept files is a whole line, in order, none missing since the oldest kept.
TEST_F(AnalyticsTest, FullLogIsRotatedKeepingAFewFilesAndEveryLine) {
    {
        JsonLinesAnalyticsClient client(folder_, {.maxBytes = 400, .keptFiles = 2});
        for (int i = 0; i < 40; ++i) {
            client.MenuOpened("m" + std::to_string(i));
            // Flushing after each event makes every batch a single line, so the size limit is
            // tested before each line and no file may exceed 400 bytes.
            client.Flush();
        }
    }
    const fs::path log = folder_ / "analytics" / "events.jsonl";
    std::vector<std::string> lines;
    // Oldest file first, so the joined lines run in the order they were reported. The += below
    // adds the suffix to the file name, where / would have made a subfolder.
    for (const char* suffix : {".2", ".1", ""}) {
        fs::path file = log;
        file += suffix;
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_LE(fs::file_size(file), 400u);
        for (const std::string& line : Lines(file)) lines.push_back(line);
    }
    EXPECT_FALSE(fs::exists(fs::path(log.string() + ".3")));
    ASSERT_FALSE(lines.empty());
    // The number of lost lines is the first surviving index: if 12 lines remain, they must be m28
    // to m39 without a gap.
    const int first = 40 - static_cast<int>(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(WithoutTime(lines[k]), R"({"event":"menu-opened","menuName":"m)" +
                                             std::to_string(first + static_cast<int>(k)) + R"("})");
}

TEST_F(AnalyticsTest, InvalidUtf8InANameDoesNotStopReporting) {
    {
        JsonLinesAnalyticsClient client(folder_);
        // The byte 0xff never occurs in valid UTF-8, and the JSON library's dump throws on it by
        // default. The test asks for two lines and fixes only the second, leaving open how the bad
        // name is written.
        client.MenuOpened("Sett\xff");
        client.MenuClosed("Settings");
    }
    const std::vector<std::string> lines = Lines(folder_ / "analytics" / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(WithoutTime(lines[1]), R"({"event":"menu-closed","menuName":"Settings"})");
}

}  // namespace
