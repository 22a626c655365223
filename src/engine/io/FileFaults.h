#pragma once
// Test hook of the file layer: makes a chosen step of the next atomic writes fail, stops the
// write right after a step as if the process had died there (nothing after it runs, nothing is
// cleaned up), or holds the write as the step begins, as a stalled device would. Lets tests
// prove that a failed, interrupted or slow save never loses the old file nor stalls the game.
// Safe to use from any thread: writes run on a writer thread (SaveWriter) while tests inject.
#include <cstdint>

namespace engine {

// The steps of File::WriteAtomic, in the order they run.
enum class WriteStep : std::uint8_t {
    CreateTemp,  // open <name>.tmp in the same folder
    WriteTemp,   // write the contents into it
    SyncTemp,    // flush it to the device
    KeepBackup,  // keep the current file as <name>.bak (skipped when there is none)
    Rename,      // rename the temporary file over <name>
    SyncFolder,  // flush the folder so the rename itself is durable
};

enum class FaultKind : std::uint8_t {
    Fail,       // the step reports an error; the write cleans up and returns the error
    StopAfter,  // the step completes, then the write ends at once as if the process was killed
    Hold,       // the write waits as the step begins until Release, then goes on normally
};

class FileFaults {
public:
    // The next `times` writes that reach `step` get the fault.
    static void Inject(WriteStep step, FaultKind kind, int times = 1);
    // Drops every fault and lets held writes go on.
    static void Clear();
    // Lets the writes held now, and those that reach a Hold later, go on.
    static void Release();
    // Blocks until a write is held (returns at once when one is).
    static void WaitUntilHeld();

    // Used by the file layer: the fault to apply at this step now, if any (consumes it). Asked
    // with Fail as the step begins, which is where a Hold waits.
    static bool Take(WriteStep step, FaultKind kind);
};

}  // namespace engine
