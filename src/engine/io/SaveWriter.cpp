/*
 * Runs saves on one background thread per writer. Queue adds a job, WriterLoop takes jobs from the
 * front and writes them with the lock released, and results gather until TakeFinished collects
 * them. One mutex guards the queue, results and flags; wake_ signals work or stopping, and idle_
 * tells Flush that nothing is queued or being written.
 */
#include "engine/io/SaveWriter.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// The writers alive, for FlushAll.
struct Registry {
    std::mutex mutex;
    std::vector<SaveWriter*> writers;
};

Registry& Writers() {
    static Registry registry;
    return registry;
}

}  // namespace

SaveWriter::SaveWriter() {
    thread_ = std::thread([this] { WriterLoop(); });
    Registry& registry = Writers();
    std::lock_guard lock(registry.mutex);
    registry.writers.push_back(this);
}

SaveWriter::~SaveWriter() {
    {
        Registry& registry = Writers();
        std::lock_guard lock(registry.mutex);
        std::erase(registry.writers, this);
    }
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();  // the loop ends only once the queue is empty
}

std::uint64_t SaveWriter::Queue(std::filesystem::path path, Contents contents) {
    std::uint64_t serial;
    {
        std::lock_guard lock(mutex_);
        serial = ++serial_;
        // A job still waiting for the same path keeps its place but takes the new contents and
        // serial: if saves 1 and 2 merge, only serial 2 gets a result. A job being written has
        // already left the queue.
        const auto waiting = std::find_if(queue_.begin(), queue_.end(),
                                          [&](const Pending& p) { return p.path == path; });
        if (waiting != queue_.end()) {
            waiting->serial = serial;
            waiting->contents = std::move(contents);
            return serial;
        }
        queue_.push_back({std::move(path), serial, std::move(contents)});
    }
    wake_.notify_one();
    return serial;
}

void SaveWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void SaveWriter::TakeFinished(std::vector<Finished>& out) {
    out.clear();
    std::lock_guard lock(mutex_);
    out.swap(finished_);
}

void SaveWriter::FlushAll() {
    Registry& registry = Writers();
    // Held throughout the waiting, so a writer cannot unregister and be destroyed during the loop.
    std::lock_guard lock(registry.mutex);
    for (SaveWriter* writer : registry.writers) writer->Flush();
}

void SaveWriter::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopped, and everything queued is written
        Pending write = std::move(queue_.front());
        queue_.pop_front();
        // Covers the time when the job is in neither queue_ nor finished_, so Flush keeps waiting.
        writing_ = true;
        lock.unlock();

        FileResult result = Write(write);
        write.contents = nullptr;  // the job's copy of the contents goes before the lock is taken

        lock.lock();
        writing_ = false;
        const bool failed = !result;
        finished_.push_back({std::move(write.path), write.serial, std::move(result)});
        // A failure also fails the jobs behind it, untried: if A fails while B and C wait, three
        // failed results come out in order.
        if (failed) {
            const std::string error = finished_.back().result.error;
            for (const Pending& behind : queue_)
                finished_.push_back({behind.path, behind.serial, FileResult::Failure(error)});
            queue_.clear();
        }
        if (queue_.empty()) idle_.notify_all();
    }
}

FileResult SaveWriter::Write(const Pending& write) {
    const std::filesystem::path folder = write.path.parent_path();
    if (!folder.empty() && !File::IsDirectory(folder))
        if (FileResult r = File::CreateDirectories(folder); !r) return r;
    std::string contents;
    // An exception escaping on this thread would end the process, so it becomes a failed result.
    try {
        contents = write.contents();
    } catch (const std::exception& e) {
        return FileResult::Failure(write.path.filename().string() + ": " + e.what());
    }
    return File::WriteAtomic(write.path, contents);
}

}  // namespace engine
