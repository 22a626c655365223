#pragma once
// The script runner: the game's automation surface for QA and designers. Runs one command per
// line on the fixed frame clock against the loaded game scene (`#` starts a comment, blank lines
// are skipped). The commands are the table of automation/ScriptCommands.h; they play through
// the PlayerDriver, so pointer commands go through the real input layer at screen positions.
//
// RunScript checks every line before anything runs and returns 2 for a malformed script (or one
// that cannot be opened, or a folder); it reads the file as it goes, never whole, 1 when a line
// failed (each failure reported with its line number and both values; the script goes on), 0 when
// every line ran and every expectation held. A ScriptSession runs single lines the same way, for
// tests that drive the game by script words.
#include <cstdio>
#include <string>
#include <string_view>

#include "automation/PlayerDriver.h"

namespace game {

int RunScript(const std::string& path);

// What is wrong with one script line as the runner checks it before running ("" when it is a
// well-formed command, a comment or blank). Runs nothing.
std::string ScriptLineProblem(std::string_view line);

class ScriptSession {
public:
    explicit ScriptSession(std::FILE* out = stdout) : out_(out) {}
    // Runs one script line: "" when it ran (or held nothing), else what was wrong with it or
    // why it failed.
    std::string Run(std::string_view line);
    PlayerDriver& Driver() { return driver_; }

private:
    PlayerDriver driver_;
    std::FILE* out_;
};

}  // namespace game
