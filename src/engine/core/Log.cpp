/*
 * Sends messages to stderr with a prefix for their level and keeps a copy of the latest; a failed
 * assertion prints and aborts without touching that copy.
 */
#include "engine/core/Log.h"

#include <cstdlib>

namespace engine {
namespace {
bool quiet = false;
std::string lastLine;
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // Stored before the quiet check, so LastLine also returns Info lines that were not printed.
    lastLine.assign(message);
    if (quiet && level == LogLevel::Info) return;
    const char* prefix = level == LogLevel::Error     ? "error: "
                         : level == LogLevel::Warning ? "warning: "
                                                      : "";
    // The view need not be null-terminated, so its length goes in as the precision.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

void Log::SetQuiet(bool q) {
    quiet = q;
}
const std::string& Log::LastLine() {
    return lastLine;
}

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    std::abort();
}

}  // namespace engine
