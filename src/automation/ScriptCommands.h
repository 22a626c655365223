#pragma once
// The script commands: ONE table (ScriptCommands.cpp) of every command a script line can start
// with. Each entry is the command's name, the shape of its arguments, an optional check of
// their values and its action; the runner checks every line of a script against the table
// before anything runs, then runs the actions in order. A new command is one entry (and a line
// in the README's table).
//
// The shape is the arguments after the name, separated by spaces:
//   slot          a word that must appear as written
//   K:int         a whole number >= 0, read with args.Int("K")
//   X:num         a finite number, read with args.Number("X")
//   NAME:word     any word, read with args.Word("NAME")
//   HOW:down|up   one of the listed words, read with args.Word("HOW")
// Two entries may share a name when their shapes differ in length ("move X Y" and
// "move cell I J cell I2 J2").
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class PlayerDriver;

// A line that could not do what it says (a missing slot, a failed expectation); the script goes
// on with the next line.
struct StepFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments of one line, read by the names of its command's shape.
class ScriptArgs {
public:
    ScriptArgs(const std::vector<std::string>& words, std::string_view shape)
        : words_(words), shape_(shape) {}
    const std::string& Word(std::string_view name) const;
    int Int(std::string_view name) const;
    float Number(std::string_view name) const;
    const std::string& Command() const { return words_[0]; }

private:
    const std::vector<std::string>& words_;
    std::string_view shape_;
};

// What a command acts with.
struct ScriptContext {
    PlayerDriver& driver;
    std::FILE* out;  // where dump and stats print
};

struct ScriptCommand {
    std::string_view name;
    std::string_view shape;
    // The problem with well-shaped arguments ("" when none); may be null.
    std::string (*check)(const ScriptArgs&);
    // Throws StepFailure or DriverError when the line cannot do what it says.
    void (*run)(ScriptContext&, const ScriptArgs&);
};

std::span<const ScriptCommand> ScriptCommands();

// "drag slot K cell I J": the command as a script writes it, without the kinds.
std::string Usage(const ScriptCommand& command);

}  // namespace game
