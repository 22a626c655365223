/*
 * Defines the commands a script line can start with: a table of names, argument shapes, optional
 * checks and actions, plus the helpers behind them. The runner picks an entry by name and word
 * count, tests the words against the shape, calls the check, then calls the action, which reads
 * its words back by name through ScriptArgs. Pointer and key actions go through the one
 * PlayerDriver in the context, so a gesture can span several lines. The other actions step frames,
 * read the state dump, draw offscreen or set the coins, and an action that cannot do its job
 * throws StepFailure.
 */
#include "automation/ScriptCommands.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "automation/PlayerDriver.h"
#include "automation/StateDump.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "foundation/Saturating.h"
#include "match/MatchManager.h"

namespace game {

namespace {

using nlohmann::ordered_json;

// A day of game time: longer waits are typing mistakes, and would overflow the frame count.
constexpr float kMaxWaitSeconds = 86400;

// Writes the JSON as one line and flushes at once, so a reader of the stream has each result
// before the next command runs.
void Print(const ScriptContext& context, const ordered_json& line) {
    std::fprintf(context.out, "%s\n", line.dump().c_str());
    std::fflush(context.out);
}

// Takes a fresh dump for each expectation, so it tests the state left by the line before it.
void Expect(const ScriptArgs& a) {
    const std::string& key = a.Word("KEY");
    const std::string& op = a.Word("OP");
    const std::string& text = a.Word("VALUE");
    // A missing key is a failure of its own, distinct from a key whose value is null: "expect
    // stars == null" can hold, while a misspelt key cannot.
    const std::optional<ordered_json> actual = DumpValue(DumpGameState(), key);
    if (!actual) throw StepFailure(fmt::format("expect {}: no such key in the dump", key));
    // VALUE is read as JSON first and as a plain word if that fails: 250 is a number, true a
    // boolean, "Drag units!" in quotes a string without them, and mainMenu, which is not JSON, the
    // string mainMenu.
    ordered_json expected = ordered_json::parse(text, nullptr, false);
    if (expected.is_discarded()) expected = text;
    bool holds;
    if (actual->is_number() && expected.is_number()) {
        // Both sides become doubles, so 3 equals 3.0. The shape admits six operators only, which
        // is why the last branch can stand for >= untested.
        const double v = actual->get<double>(), e = expected.get<double>();
        holds = op == "=="   ? v == e
                : op == "!=" ? v != e
                : op == "<"  ? v < e
                : op == "<=" ? v <= e
                : op == ">"  ? v > e
                             : v >= e;
    } else if (op == "==" || op == "!=") {
        // Equality is compared with whether equality was asked for. With actual "match", expected
        // "formation" and !=, both sides are false, so the expectation holds.
        holds = (*actual == expected) == (op == "==");
    } else {
        throw StepFailure(
            fmt::format("expect {} {} {}: {} is not a number", key, op, text, actual->dump()));
    }
    if (!holds)
        throw StepFailure(fmt::format("expect {} {} {}: actual {}, expected {}", key, op, text,
                                      actual->dump(), expected.dump()));
}

// Without a GL context this prints a note and counts as success, so a script with screenshots can
// also run where nothing is drawn.
void Screenshot(const std::string& file) {
    if (!engine::Graphics::IsInitialized()) {
        std::printf("screenshot %s: no GL context, nothing drawn\n", file.c_str());
        return;
    }
    engine::Graphics::RenderOffscreen(engine::Screen::Width(), engine::Screen::Height());
    if (!engine::Graphics::SaveScreenshot(file))
        throw StepFailure(fmt::format("screenshot {} could not be written", file));
}

// Draws one frame offscreen and prints what the renderer reports, with the wall time of the
// whole draw (GL included) and the number of living units.
void PrintFrameStats(const ScriptContext& context) {
    ordered_json stats;
    stats["units"] = DumpGameState()["units"].size();
    if (engine::Graphics::IsInitialized()) {
        // The clock starts after the units were counted, so frameMs covers the offscreen draw and
        // not the cost of the dump.
        const auto start = std::chrono::steady_clock::now();
        engine::Graphics::RenderOffscreen(engine::Screen::Width(), engine::Screen::Height());
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        // Read after the draw above, so that the counts describe that frame and not an earlier
        // one.
        const engine::FrameStats& frame = engine::Graphics::LastFrameStats();
        stats["drawCalls"] = frame.drawCalls;
        stats["triangles"] = frame.triangles;
        stats["batches"] = frame.batches;
        stats["buildMs"] = frame.buildMilliseconds;
        stats["frameMs"] = took.count();
    }
    Print(context, stats);
}

void StepFrames(int frames) {
    engine::FrameLoop::StepFixed(frames);
}

// Every command, in the order of the README's table.
const ScriptCommand kCommands[] = {
    {"wait", "SECONDS:num",
     [](const ScriptArgs& a) -> std::string {
         // Runs after the runner has found the word to be a finite number, so only the range is
         // left to test. Both 0 and 86400 are accepted.
         const float s = a.Number("SECONDS");
         return s < 0 || s > kMaxWaitSeconds ? "wait takes 0 to 86400 seconds" : "";
     },
     [](ScriptContext&, const ScriptArgs& a) {
         // Rounds to the nearest frame: at 60 frames a second 0.5 s is 30 frames, 0.01 s (0.6) is
         // one, and 0.005 s (0.3) is none.
         StepFrames(
             static_cast<int>(std::lround(a.Number("SECONDS") * engine::Time::TargetFrameRate())));
     }},
    {"frames", "N:int", nullptr,
     [](ScriptContext&, const ScriptArgs& a) { StepFrames(a.Int("N")); }},
    {"press", "X:num Y:num", nullptr,
     [](ScriptContext& c, const ScriptArgs& a) {
         // The press is not ended here: later move and release lines continue it through the same
         // driver.
         c.driver.Press({a.Number("X"), a.Number("Y")});
     }},
    {"move", "X:num Y:num", nullptr,
     [](ScriptContext& c, const ScriptArgs& a) {
         // Shares its name with the cell form below and is told apart by length: "move 100 200"
         // has 3 words, "move cell 0 1 cell 2 3" has 7.
         c.driver.MoveTo({a.Number("X"), a.Number("Y")});
     }},
    {"release", "", nullptr, [](ScriptContext& c, const ScriptArgs&) { c.driver.Release(); }},
    {"drag", "slot K:int cell I:int J:int", nullptr,
     [](ScriptContext& c, const ScriptArgs& a) {
         // Both points are looked up before Drag is entered, so a missing slot or cell throws with
         // nothing pressed yet.
         c.driver.Drag(PlayerDriver::SlotPoint(a.Int("K")),
                       PlayerDriver::CellPoint(a.Int("I"), a.Int("J")));
     }},
    {"drag", "ui NAME:word ui NAME2:word", nullptr,
     [](ScriptContext& c, const ScriptArgs& a) {
         // The second name needs its own label, NAME2, because IndexOf returns the first match.
         c.driver.Drag(PlayerDriver::ElementPoint(a.Word("NAME")),
                       PlayerDriver::ElementPoint(a.Word("NAME2")));
     }},
    {"tap", "slot K:int", nullptr,
     [](ScriptContext& c, const ScriptArgs& a) {
         c.driver.Tap(PlayerDriver::SlotPoint(a.Int("K")));
         // The tapped card's group lands one frame after the tap.
         StepFrames(1);
     }},
    {"move", "cell I:int J:int cell I2:int J2:int", nullptr,
     [](ScriptContext& c, const ScriptArgs& a) {
         c.driver.Drag(PlayerDriver::CellPoint(a.Int("I"), a.Int("J")),
                       PlayerDriver::CellPoint(a.Int("I2"), a.Int("J2")));
     }},
    {"click", "NAME:word", nullptr,
     [](ScriptContext& c, const ScriptArgs& a) {
         c.driver.Tap(PlayerDriver::ElementPoint(a.Word("NAME")));
     }},
    {"key", "NAME:word HOW:down|up|tap",
     [](const ScriptArgs& a) -> std::string {
         // Checked with the shape, so an unknown key refuses a script file before any of its lines
         // run.
         const std::string& name = a.Word("NAME");
         return engine::Input::IsKeyName(name) ? "" : fmt::format("unknown key '{}'", name);
     },
     [](ScriptContext& c, const ScriptArgs& a) {
         // "tap" passes both tests below and so sends down, then up.
         const std::string& how = a.Word("HOW");
         if (how != "up") c.driver.Key(a.Word("NAME"), true);
         if (how != "down") c.driver.Key(a.Word("NAME"), false);
     }},
    {"dump", "", nullptr, [](ScriptContext& c, const ScriptArgs&) { Print(c, DumpGameState()); }},
    {"expect", "KEY:word OP:==|!=|<|<=|>|>= VALUE:word", nullptr,
     [](ScriptContext&, const ScriptArgs& a) { Expect(a); }},
    {"screenshot", "FILE:word", nullptr,
     [](ScriptContext&, const ScriptArgs& a) { Screenshot(a.Word("FILE")); }},
    {"coins", "N:int", nullptr,
     [](ScriptContext&, const ScriptArgs& a) {
         // Sets the balance to N instead of adding N: with 120 coins, "coins 500" adds 380 and
         // "coins 50" adds -70. The subtraction is done in 64 bits so that it cannot overflow
         // before Saturate.
         MatchManager* match = MatchManager::Instance;
         if (!match) throw StepFailure("coins: no match is running");
         match->AddMoney(Saturate(std::int64_t{a.Int("N")} - match->CurrentMoney()));
     }},
    {"stats", "", nullptr, [](ScriptContext& c, const ScriptArgs&) { PrintFrameStats(c); }},
};

// The word of `shape` whose name (before the colon) is `name`, as an index into the line's words
// (the command's name is word 0).
std::size_t IndexOf(std::string_view shape, std::string_view name) {
    // Counts fixed words too, since they take a place in the line: in "slot K:int cell I:int
    // J:int", K is 2 and J is 5.
    std::size_t index = 1;
    for (std::size_t start = 0; start < shape.size(); ++index) {
        const std::size_t end = std::min(shape.find(' ', start), shape.size());
        const std::string_view token = shape.substr(start, end - start);
        // A token without a colon is a fixed word and never matches, even if its text equals the
        // name.
        if (token.substr(0, token.find(':')) == name && token.find(':') != token.npos) return index;
        start = end + 1;
    }
    // A name the shape lacks is a mistake in the table, not in the script. The runner's RunLine
    // does not catch logic_error, so it is not reported as a failed line.
    throw std::logic_error(fmt::format("shape '{}' has no argument {}", shape, name));
}

}  // namespace

// Indexing needs no bounds test because the runner accepts a line only when it has one word more
// than the shape has tokens. The reference points into the line's own words.
const std::string& ScriptArgs::Word(std::string_view name) const {
    return words_[IndexOf(shape_, name)];
}

// The parse result is ignored because the runner has already accepted the word as a whole number;
// a word that was never checked could silently read as 0.
int ScriptArgs::Int(std::string_view name) const {
    const std::string& w = Word(name);
    int n = 0;
    std::from_chars(w.data(), w.data() + w.size(), n);
    return n;
}

float ScriptArgs::Number(std::string_view name) const {
    const std::string& w = Word(name);
    float f = 0;
    std::from_chars(w.data(), w.data() + w.size(), f);
    return f;
}

std::span<const ScriptCommand> ScriptCommands() {
    return kCommands;
}

// Cuts each token at its colon and keeps fixed words whole, so "NAME:word HOW:down|up|tap" gives
// "key NAME HOW". The runner joins these texts when no form of a command fits.
std::string Usage(const ScriptCommand& command) {
    std::string usage(command.name);
    for (std::size_t start = 0; start < command.shape.size();) {
        const std::size_t end = std::min(command.shape.find(' ', start), command.shape.size());
        const std::string_view token = command.shape.substr(start, end - start);
        usage += ' ';
        usage += token.substr(0, token.find(':'));
        start = end + 1;
    }
    return usage;
}

}  // namespace game
