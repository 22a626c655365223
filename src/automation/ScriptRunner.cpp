#include "automation/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "automation/ScriptCommands.h"

namespace game {

namespace {

// One line of a script, checked against the command table.
struct Line {
    int number = 0;
    std::vector<std::string> words;
    const ScriptCommand* command = nullptr;
};

// A malformed line: the whole script is refused before anything runs.
struct ScriptError {
    int line;
    std::string message;
};

std::vector<std::string_view> Tokens(std::string_view shape) {
    std::vector<std::string_view> tokens;
    for (std::size_t start = 0; start < shape.size();) {
        const std::size_t end = std::min(shape.find(' ', start), shape.size());
        tokens.push_back(shape.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

bool IsNumber(const std::string& text) {
    float f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, f);
    return ec == std::errc() && ptr == end && std::isfinite(f);
}

bool IsWholeNumber(const std::string& text) {
    int n;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    return ec == std::errc() && ptr == end && n >= 0;
}

// What is wrong with `words` as `command` ("" when nothing).
std::string Problem(const ScriptCommand& command, const std::vector<std::string>& words) {
    const std::vector<std::string_view> tokens = Tokens(command.shape);
    if (words.size() != tokens.size() + 1)
        return fmt::format("'{}' takes {} argument(s), got {}", command.name, tokens.size(),
                           words.size() - 1);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& word = words[i + 1];
        const std::size_t colon = tokens[i].find(':');
        if (colon == std::string_view::npos) {
            if (word != tokens[i]) return fmt::format("expected '{}', got '{}'", tokens[i], word);
            continue;
        }
        const std::string_view kind = tokens[i].substr(colon + 1);
        if (kind == "num") {
            if (!IsNumber(word)) return fmt::format("'{}' is not a number", word);
        } else if (kind == "int") {
            if (!IsWholeNumber(word)) return fmt::format("'{}' is not a whole number >= 0", word);
        } else if (kind != "word") {
            bool listed = false;
            for (std::size_t s = 0; s <= kind.size();) {
                const std::size_t bar = std::min(kind.find('|', s), kind.size());
                listed |= kind.substr(s, bar - s) == word;
                s = bar + 1;
            }
            if (!listed) {
                std::string choices(kind);
                std::replace(choices.begin(), choices.end(), '|', ' ');
                return fmt::format("'{}' is not one of {}", word, choices);
            }
        }
    }
    return command.check ? command.check(ScriptArgs(words, command.shape)) : "";
}

// The table's entry for these words; throws ScriptError when there is none or they do not fit.
const ScriptCommand& Match(int number, const std::vector<std::string>& words) {
    std::vector<const ScriptCommand*> named;
    for (const ScriptCommand& command : ScriptCommands())
        if (command.name == words[0]) named.push_back(&command);
    if (named.empty()) throw ScriptError{number, fmt::format("unknown command '{}'", words[0])};
    // Among entries of one name, the one whose shape has as many words as the line.
    const ScriptCommand* chosen = named.size() == 1 ? named[0] : nullptr;
    for (const ScriptCommand* command : named)
        if (!chosen && Tokens(command->shape).size() + 1 == words.size()) chosen = command;
    if (!chosen) {
        std::string forms;
        for (const ScriptCommand* command : named)
            forms += (forms.empty() ? "" : ", or ") + Usage(*command);
        throw ScriptError{number, fmt::format("'{}' takes: {}", words[0], forms)};
    }
    if (std::string problem = Problem(*chosen, words); !problem.empty())
        throw ScriptError{number, std::move(problem)};
    return *chosen;
}

// The line's words without its comment; none for a blank line. A double-quoted text is one word
// with its quotes ("Drag units!"), and a '#' inside it starts no comment. Throws ScriptError.
std::optional<Line> ParseLine(int number, std::string_view text) {
    Line line;
    line.number = number;
    std::string word;
    bool quoted = false, inWord = false;
    for (const char c : text) {
        if (!quoted && c == '#') break;
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (inWord) line.words.push_back(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        if (c == '"') quoted = !quoted;
        word += c;
        inWord = true;
    }
    if (quoted) throw ScriptError{number, "a quoted text is not closed"};
    if (inWord) line.words.push_back(std::move(word));
    if (line.words.empty()) return std::nullopt;
    line.command = &Match(number, line.words);
    return line;
}

// Runs a checked line; "" when it did what it says.
std::string RunLine(ScriptContext& context, const Line& line) {
    try {
        line.command->run(context, ScriptArgs(line.words, line.command->shape));
    } catch (const StepFailure& failure) {
        return failure.what();
    } catch (const DriverError& failure) {
        return failure.what();
    }
    return "";
}

}  // namespace

std::string ScriptSession::Run(std::string_view text) {
    std::optional<Line> line;
    try {
        line = ParseLine(1, text);
    } catch (const ScriptError& e) {
        return e.message;
    }
    if (!line) return "";
    ScriptContext context{driver_, out_};
    return RunLine(context, *line);
}

std::string ScriptLineProblem(std::string_view text) {
    try {
        ParseLine(1, text);
    } catch (const ScriptError& e) {
        return e.message;
    }
    return "";
}

// A script is read twice, line by line, and never held whole: the first pass checks every line
// (a malformed one refuses the script before anything runs), the second runs them.
int RunScript(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "script %s: is a folder, not a script\n", path.c_str());
        return 2;
    }
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "script %s: cannot be opened\n", path.c_str());
        return 2;
    }
    std::string text;
    try {
        for (int number = 1; std::getline(in, text); ++number) ParseLine(number, text);
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), e.line, e.message.c_str());
        return 2;
    }
    if (in.bad()) {
        std::fprintf(stderr, "script %s: cannot be read\n", path.c_str());
        return 2;
    }
    in.clear();
    in.seekg(0);
    PlayerDriver driver;
    ScriptContext context{driver, stdout};
    int failures = 0;
    for (int number = 1; std::getline(in, text); ++number) {
        std::optional<Line> line;
        try {
            line = ParseLine(number, text);
        } catch (const ScriptError& e) {  // the file changed under the runner
            std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), e.line, e.message.c_str());
            return 2;
        }
        if (!line) continue;
        if (std::string failure = RunLine(context, *line); !failure.empty()) {
            std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line->number, failure.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace game
