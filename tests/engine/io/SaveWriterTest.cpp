/*
 * Checks a writer that saves files in the background. Queue takes a path and a function that makes
 * the contents and returns a serial; Flush waits for the queue, and TakeFinished then hands over
 * the results in order. Hold faults stop the writer at a known step, so the tests can fill the
 * queue behind a write in progress without depending on timing.
 */
#include "TempFolder.h"
#include "engine/io/SaveWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/io/FileFaults.h"

namespace {

namespace fs = std::filesystem;
using engine::FaultKind;
using engine::FileFaults;
using engine::SaveWriter;
using engine::WriteStep;

class SaveWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MakeTempFolder("writer");
        FileFaults::Clear();
    }
    void TearDown() override {
        FileFaults::Clear();
        fs::remove_all(folder);
    }
    static SaveWriter::Contents Text(std::string text) {
        // The lambda owns a copy of the text, since it is called after this function has returned.
        return [text] { return text; };
    }
    std::string Read(const std::string& name) {
        return engine::File::ReadAll(folder / name).value_or("<missing>");
    }
    fs::path folder;
};

// Writes run in order, into a folder made for them. A failed write gives back itself and every
// write queued behind it, so none of them overtakes it; the next run writes them.
TEST_F(SaveWriterTest, FailedWriteGivesBackItselfAndEveryWriteQueuedBehindIt) {
    SaveWriter writer;
    std::vector<SaveWriter::Finished> finished;
    const std::uint64_t first = writer.Queue(folder / "new" / "a.dat", Text("a1"));
    writer.Flush();
    writer.TakeFinished(finished);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].serial, first);
    EXPECT_TRUE(finished[0].result) << finished[0].result.error;
    EXPECT_EQ(Read("new/a.dat"), "a1");

    // Both faults are set before the write is queued, or the writer could be past these steps
    // already. Hold gives time to queue b and a3; Rename then fails a2.
    FileFaults::Inject(WriteStep::CreateTemp, FaultKind::Hold);
    FileFaults::Inject(WriteStep::Rename, FaultKind::Fail);
    const std::uint64_t a = writer.Queue(folder / "new" / "a.dat", Text("a2"));
    FileFaults::WaitUntilHeld();
    const std::uint64_t b = writer.Queue(folder / "b.dat", Text("b"));
    const std::uint64_t c = writer.Queue(folder / "new" / "a.dat", Text("a3"));  // a2 is writing
    FileFaults::Release();
    writer.Flush();
    // The vector is reused and its old entries are replaced: it holds 1 result, then 3, then 2,
    // then none.
    writer.TakeFinished(finished);
    ASSERT_EQ(finished.size(), 3u);
    EXPECT_EQ(finished[0].serial, a);
    EXPECT_EQ(finished[1].serial, b);
    EXPECT_EQ(finished[2].serial, c);
    for (const auto& f : finished) {
        EXPECT_FALSE(f.result);
        // The error of b names a.dat too: b was not tried and carries the reason of the write that
        // blocked it.
        EXPECT_NE(f.result.error.find("a.dat"), std::string::npos) << f.result.error;
    }
    EXPECT_EQ(Read("new/a.dat"), "a1");
    EXPECT_EQ(Read("b.dat"), "<missing>");

    writer.Queue(folder / "b.dat", Text("b"));
    // An exception from the contents function becomes a failed result, made of the file name and
    // the message. The write of b ahead of it is not affected.
    writer.Queue(folder / "c.dat", []() -> std::string { throw std::runtime_error("no random"); });
    writer.Flush();
    writer.TakeFinished(finished);
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_TRUE(finished[0].result);
    EXPECT_EQ(finished[1].result.error, "c.dat: no random");
    EXPECT_EQ(Read("b.dat"), "b");
    writer.TakeFinished(finished);
    EXPECT_TRUE(finished.empty());
}

// The last words of a process (and a writer's end) wait for every write still queued.
TEST_F(SaveWriterTest, FlushAllAndTheEndOfAWriterWriteWhatIsQueued) {
    auto held = std::make_unique<SaveWriter>();
    SaveWriter other;
    FileFaults::Inject(WriteStep::SyncTemp, FaultKind::Hold);
    held->Queue(folder / "a.dat", Text("a"));
    FileFaults::WaitUntilHeld();
    held->Queue(folder / "b.dat", Text("b"));
    other.Queue(folder / "c.dat", Text("c"));
    // Must come before FlushAll, which would otherwise wait for a write that cannot go on.
    FileFaults::Release();
    SaveWriter::FlushAll();
    EXPECT_EQ(Read("a.dat"), "a");
    EXPECT_EQ(Read("b.dat"), "b");
    EXPECT_EQ(Read("c.dat"), "c");

    held->Queue(folder / "d.dat", Text("d"));
    // No flush here: destroying the writer has to finish d.dat by itself.
    held.reset();
    EXPECT_EQ(Read("d.dat"), "d");
}

}  // namespace
