#pragma once
// Test hook of the file layer: makes a chosen step of the next atomic writes fail, or stops the
// write right after a step as if the process had died there (nothing after it runs, nothing is
// cleaned up). Lets tests prove that a failed or interrupted save never loses the old file.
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
};

class FileFaults {
public:
    // The next `times` writes that reach `step` get the fault.
    static void Inject(WriteStep step, FaultKind kind, int times = 1);
    static void Clear();

    // Used by the file layer: the fault to apply at this step now, if any (consumes it).
    static bool Take(WriteStep step, FaultKind kind);
};

}  // namespace engine
