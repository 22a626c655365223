/*
 * Keeps one pending fault per write step in a single state shared under a mutex. Inject fills a
 * step's slot and Take consumes it from the writing thread, either reporting a match or blocking
 * there during a Hold. One condition variable serves both directions: a writer announcing that it
 * is held, and Release or Clear letting it go.
 */
#include "engine/io/FileFaults.h"

#include <array>
#include <condition_variable>
#include <mutex>

namespace engine {
namespace {

struct Pending {
    FaultKind kind = FaultKind::Fail;
    int times = 0;
};

struct Faults {
    std::mutex mutex;
    std::condition_variable changed;
    std::array<Pending, 6> pending;
    int held = 0;           // writes waiting at a Hold
    bool released = false;  // holds let go until the next Inject of one
};

Faults& State() {
    static Faults faults;
    return faults;
}

}  // namespace

void FileFaults::Inject(WriteStep step, FaultKind kind, int times) {
    Faults& f = State();
    std::lock_guard lock(f.mutex);
    // Overwrites the slot, so counts do not add up: 2 followed by 1 leaves 1.
    f.pending[static_cast<std::size_t>(step)] = {kind, times};
    if (kind == FaultKind::Hold) f.released = false;
}

void FileFaults::Clear() {
    Faults& f = State();
    {
        std::lock_guard lock(f.mutex);
        f.pending = {};
        f.released = true;
    }
    f.changed.notify_all();
}

void FileFaults::Release() {
    Faults& f = State();
    {
        std::lock_guard lock(f.mutex);
        f.released = true;
    }
    f.changed.notify_all();
}

void FileFaults::WaitUntilHeld() {
    Faults& f = State();
    std::unique_lock lock(f.mutex);
    f.changed.wait(lock, [&] { return f.held > 0; });
}

bool FileFaults::Take(WriteStep step, FaultKind kind) {
    Faults& f = State();
    std::unique_lock lock(f.mutex);
    Pending& p = f.pending[static_cast<std::size_t>(step)];
    if (p.times <= 0) return false;
    // The Fail query consumes a Hold, and false then lets the step run normally.
    if (kind == FaultKind::Fail && p.kind == FaultKind::Hold) {
        --p.times;
        ++f.held;
        f.changed.notify_all();
        f.changed.wait(lock, [&] { return f.released; });
        --f.held;
        return false;
    }
    if (p.kind != kind) return false;
    --p.times;
    return true;
}

}  // namespace engine
