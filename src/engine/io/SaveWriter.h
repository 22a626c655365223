#pragma once
// SaveWriter: a thread of its own that replaces files atomically (File::WriteAtomic, backup
// included), so that the frame asking for a write never waits for the disk.
//
// A write is a file and a job making the file's bytes; the job runs on the writer thread, so
// the costly part of encoding (a save's key derivation and encryption) stays off the frame too.
// Writes run in the order they were queued. A write queued for a file that already has one
// waiting (not started yet) takes that one's place in the queue: only a file's newest contents
// are written. A missing folder is created first.
//
// A write that fails stops the run: it and every write queued behind it come back as failed
// (TakeFinished), for their owners to queue again later, so no file overtakes one queued before
// it. Flush waits until nothing is queued or being written; the destructor flushes, then ends
// the thread. FlushAll flushes every writer alive: the last words of a process about to end.
//
//   SaveWriter writer;
//   writer.Queue(folder / "PlayerData.dat", [text = record.ToJson()] { return Encode(text); });
//   ...                                    // frames go on while the file is written
//   writer.TakeFinished(finished);         // at a later frame: the results, oldest first
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/File.h"

namespace engine {

class SaveWriter {
public:
    // The file's bytes. May throw std::exception: the write fails with its message.
    using Contents = std::function<std::string()>;
    struct Finished {
        std::filesystem::path path;
        std::uint64_t serial = 0;  // as returned by Queue
        FileResult result;
    };

    SaveWriter();
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queues a write of `path` (see above) and returns its serial, larger than every earlier one.
    std::uint64_t Queue(std::filesystem::path path, Contents contents);
    // Waits until every queued write has finished or failed.
    void Flush();
    // Moves the results of the writes finished since the last call into `out` (cleared first),
    // oldest first. A write replaced in the queue by a newer one has no result.
    void TakeFinished(std::vector<Finished>& out);

    static void FlushAll();

private:
    struct Pending {
        std::filesystem::path path;
        std::uint64_t serial = 0;
        Contents contents;
    };

    void WriterLoop();
    static FileResult Write(const Pending& write);

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Pending> queue_;
    std::vector<Finished> finished_;
    std::uint64_t serial_ = 0;
    bool writing_ = false;  // the thread holds a write taken from the queue
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine
