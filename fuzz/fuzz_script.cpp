// libFuzzer target over reading a game script: every line is checked against the command table
// as the runner checks it before anything runs; any text ends in accepted lines or one problem
// per line, never a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "automation/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        (void)game::ScriptLineProblem(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return 0;
}
