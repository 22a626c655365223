#pragma once
// Logging and the two tiers of errors.
//
// A broken invariant is a bug: BF_ASSERT stops the program with a message. Bad outside data
// (content, saves, arguments) is reported once with Log::Error and handled; code that cannot go
// on throws engine::Error, whose message is the one line shown to the user.
#include <fmt/format.h>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    template <class... Args>
    static void Info(fmt::format_string<Args...> fmt, Args&&... args) {
        Write(LogLevel::Info, fmt::format(fmt, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> fmt, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(fmt, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> fmt, Args&&... args) {
        Write(LogLevel::Error, fmt::format(fmt, std::forward<Args>(args)...));
    }
    // Quiet drops Info lines (tests and tools that print their own output).
    static void SetQuiet(bool quiet);
    // Tests read what was logged without scraping stderr.
    static const std::string& LastLine();
};

[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line);

}  // namespace engine

#define BF_ASSERT(cond, msg) \
    ((cond) ? (void)0 : ::engine::AssertFailed(#cond, msg, __FILE__, __LINE__))
