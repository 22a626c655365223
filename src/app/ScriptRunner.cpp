/*
 * Plays a text script against the running game and reports its state as JSON. RunScript parses and
 * validates all lines first, then executes them in order; the executing code trusts the checked
 * shapes and does not test them again. Input commands inject pointer or key events and step the
 * frame loop, so the game handles them in its own update. Failures travel as exceptions:
 * ScriptError refuses the script, while StepFailure is caught per line and counted. Dump, expect
 * and stats all read the state through DumpGameState, so a key seen in a dump can be used in an
 * expect.
 */
#include "app/ScriptRunner.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "match/Building.h"
#include "match/BuildingManager.h"
#include "match/MatchManager.h"
#include "placement/Grid.h"
#include "placement/Slot.h"
#include "placement/SlotsController.h"
#include "placement/UnitGroup.h"
#include "placement/UnitManager.h"
#include "progress/SaveLoadManager.h"
#include "units/Unit.h"
#include "units/UnitState.h"

namespace game {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Frames a pointer gesture takes between its press and its release.
constexpr int kDragSteps = 12;
// A day of game time: longer waits are typing mistakes, and would overflow the frame count.
constexpr float kMaxWaitSeconds = 86400;

// One script line split into words: words[0] is the command name and the arguments follow.
// Indexing is unchecked, but Parse never keeps a command without words, so c[0] exists.
struct Command {
    int line = 0;
    std::vector<std::string> words;
    const std::string& operator[](std::size_t i) const { return words[i]; }
    std::size_t size() const { return words.size(); }
};

// A malformed line: the whole script is refused before anything runs.
struct ScriptError {
    int line;
    std::string message;
};

// A line that could not do what it says (a missing slot, a failed expectation).
struct StepFailure {
    std::string message;
};

// Accepts the text only if the number uses all of it: for "1.5x" the parse stops before the x and
// the result is false. from_chars also reads "inf" and "nan", which the finite test turns away.
bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Rejects trailing text such as "3.0" and values beyond the int range. Negative numbers pass, so
// callers that need an index test the sign themselves.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool IsOp(const std::string& op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// Checks a command's shape; the runner then relies on it.
void Validate(const Command& c) {
    // Throws, so no check after a failed one is reached.
    auto fail = [&](const std::string& what) { throw ScriptError{c.line, what}; };
    // Must come before the checks that index a word, since those read c[i] without a bounds test.
    // n includes the command name: "wait 2" has 2 words but 1 argument.
    auto count = [&](std::size_t n) {
        if (c.size() != n)
            fail(fmt::format("'{}' takes {} argument(s), got {}", c[0], n - 1, c.size() - 1));
    };
    auto number = [&](std::size_t i) {
        float f;
        if (!ParseFloat(c[i], f)) fail(fmt::format("'{}' is not a number", c[i]));
    };
    auto integer = [&](std::size_t i) {
        int n;
        if (!ParseInt(c[i], n) || n < 0) fail(fmt::format("'{}' is not a whole number >= 0", c[i]));
    };
    auto word = [&](std::size_t i, const char* expected) {
        if (c[i] != expected) fail(fmt::format("expected '{}', got '{}'", expected, c[i]));
    };
    const std::string& name = c[0];
    if (name == "wait") {
        count(2);
        number(1);
        float s;
        ParseFloat(c[1], s);
        if (s < 0 || s > kMaxWaitSeconds) fail("wait takes 0 to 86400 seconds");
    } else if (name == "frames") {
        count(2);
        integer(1);
    } else if (name == "move" && c.size() > 3) {
        // Seven words counting the name. The longer form is tested before the plain one, so "move
        // 1 2 3" with its four words ends here and is refused instead of being read as a point.
        if (c.size() != 7) fail("move takes X Y, or cell I J cell I2 J2");
        word(1, "cell");
        integer(2);
        integer(3);
        word(4, "cell");
        integer(5);
        integer(6);
    } else if (name == "press" || name == "move") {
        count(3);
        number(1);
        number(2);
    } else if (name == "release" || name == "dump") {
        count(1);
    } else if (name == "drag") {
        count(6);
        word(1, "slot");
        integer(2);
        word(3, "cell");
        integer(4);
        integer(5);
    } else if (name == "tap") {
        count(3);
        word(1, "slot");
        integer(2);
    } else if (name == "click") {
        count(2);
    } else if (name == "key") {
        count(3);
        if (c[2] != "down" && c[2] != "up" && c[2] != "tap")
            fail(fmt::format("key takes down, up or tap, got '{}'", c[2]));
    } else if (name == "expect") {
        count(4);
        if (!IsOp(c[2])) fail(fmt::format("'{}' is not one of == != < <= > >=", c[2]));
    } else if (name == "screenshot") {
        count(2);
    } else if (name == "coins") {
        count(2);
        integer(1);
    } else if (name == "stats") {
        count(1);
    } else {
        fail(fmt::format("unknown command '{}'", name));
    }
}

// Reads the stream to its end, or throws at the first malformed line.
std::vector<Command> Parse(std::istream& in) {
    std::vector<Command> commands;
    std::string text;
    // Blank and comment lines are counted too, so reported numbers match the script file.
    for (int line = 1; std::getline(in, text); ++line) {
        // The cut is made at the first # wherever it stands: "wait 1 # settle" becomes "wait 1",
        // and no argument can contain the character.
        if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        Command c;
        c.line = line;
        // Words are split at whitespace with no quoting, so an object name or file path containing
        // a space cannot be one argument.
        std::istringstream words(text);
        for (std::string w; words >> w;) c.words.push_back(w);
        if (c.words.empty()) continue;
        Validate(c);
        commands.push_back(std::move(c));
    }
    return commands;
}

// For words Validate has already accepted, so the parse result is not checked.
float Float(const std::string& s) {
    float f = 0;
    ParseFloat(s, f);
    return f;
}

int Int(const std::string& s) {
    int n = 0;
    ParseInt(s, n);
    return n;
}

// --- Pointer gestures through the input layer. ---

glm::vec2 pointer{0};

// Like the two functions below, records or uses the shared position, injects one event and steps
// one frame, so that the game sees each event in a frame of its own.
void Press(glm::vec2 p) {
    pointer = p;
    engine::Input::InjectPointerDown(p);
    engine::FrameLoop::StepFixed(1);
}

void MoveTo(glm::vec2 p) {
    pointer = p;
    engine::Input::InjectPointerMove(p);
    engine::FrameLoop::StepFixed(1);
}

// A release carries no coordinates in the script, so the pointer lifts where the last press or
// move left it.
void Release() {
    engine::Input::InjectPointerUp(pointer);
    engine::FrameLoop::StepFixed(1);
}

// Spreads the way over 12 equal moves, so the game sees a drag rather than a jump. From (0, 0) to
// (120, 60) each move adds (10, 5), and k = 12 reaches the target before the release; the whole
// gesture takes 14 frames.
void Gesture(glm::vec2 from, glm::vec2 to) {
    Press(from);
    for (int k = 1; k <= kDragSteps; ++k) MoveTo(from + (to - from) * (float(k) / kDragSteps));
    Release();
}

glm::vec2 CentreOf(const engine::GameObject& go, std::string_view what) {
    const auto* rect = go.GetComponent<engine::RectTransform>();
    if (!rect) throw StepFailure{fmt::format("{} is not a UI element", what)};
    // The canvas lays itself out when it is drawn or hit; make sure it fits the screen now.
    if (auto* canvas = go.GetComponentInParent<engine::Canvas>())
        canvas->UpdateLayout(engine::Screen::Width(), engine::Screen::Height());
    return rect->GetWorldRect().Center();
}

glm::vec2 SlotCentre(int k) {
    // The search includes inactive objects, so a hidden bar is told apart from a missing one and
    // gets its own message below.
    const auto* bar = engine::SceneManager::ActiveScene().FindObjectOfType<SlotsController>(true);
    // Only the upper bound is tested here; Validate has already refused negative slot numbers.
    if (!bar || k >= static_cast<int>(bar->Slots().size()))
        throw StepFailure{fmt::format("there is no slot {}", k)};
    const Slot& slot = *bar->Slots()[static_cast<std::size_t>(k)];
    if (!slot.gameObject().ActiveInHierarchy())
        throw StepFailure{"the slot bar is hidden (match state " +
                          std::string(MatchManager::Instance
                                          ? MatchStateName(MatchManager::Instance->matchState)
                                          : "none") +
                          ")"};
    return CentreOf(slot.gameObject(), fmt::format("slot {}", k));
}

// Turns a grid cell into the pointer position above it, dropping the depth. As with slots,
// negative indexes never get this far.
glm::vec2 CellScreenPoint(int i, int j) {
    const Grid* grid = Grid::Instance;
    if (!grid || i >= grid->gridSize.x || j >= grid->gridSize.y)
        throw StepFailure{fmt::format("there is no cell [{}, {}]", i, j)};
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw StepFailure{"there is no main camera"};
    const glm::vec3 s = camera->WorldToScreenPoint(grid->Cell(i, j).Pos());
    return {s.x, s.y};
}

// --- expect ---

const json* Lookup(const json& root, const std::string& key) {
    // Follows the key one dotted part at a time: "buildings.0.health" goes from the object to the
    // array, to its first element, to the number. A part that does not fit the current node gives
    // a null pointer.
    const json* node = &root;
    std::size_t start = 0;
    // Static because the function returns a pointer to it. The next count lookup overwrites it, so
    // the result must be used before then.
    static json count;
    // The last part sets start to size + 1, which ends the loop. With a trailing dot start equals
    // size, so one more round looks for an empty key and normally fails.
    while (start <= key.size()) {
        const std::size_t dot = std::min(key.find('.', start), key.size());
        const std::string part = key.substr(start, dot - start);
        if (node->is_object() && node->contains(part)) {
            node = &(*node)[part];
        } else if (node->is_array() && part == "count") {
            // Arrays answer to the extra part "count": "units.count" gives their length.
            count = node->size();
            node = &count;
        } else if (int index; node->is_array() && ParseInt(part, index) && index >= 0 &&
                              static_cast<std::size_t>(index) < node->size()) {
            node = &(*node)[static_cast<std::size_t>(index)];
        } else {
            return nullptr;
        }
        start = dot + 1;
    }
    return node;
}

void Expect(const Command& c) {
    // Kept in a local because Lookup returns a pointer into it.
    const json state = DumpGameState();
    const json* actual = Lookup(state, c[1]);
    if (!actual) throw StepFailure{fmt::format("expect {}: no such key in the dump", c[1])};
    // Parsed without exceptions: 3 becomes a number and true a boolean, while a bare word is not
    // valid JSON and falls back to a plain string.
    json expected = json::parse(c[3], nullptr, false);
    if (expected.is_discarded()) expected = c[3];
    const std::string& op = c[2];
    bool holds;
    // Numbers are compared as doubles, so a whole 3 equals 3.0. Other types support only equality.
    if (actual->is_number() && expected.is_number()) {
        const double a = actual->get<double>(), e = expected.get<double>();
        holds = op == "=="   ? a == e
                : op == "!=" ? a != e
                : op == "<"  ? a < e
                : op == "<=" ? a <= e
                : op == ">"  ? a > e
                             : a >= e;
    } else if (op == "==" || op == "!=") {
        // For != the right side is false, so the check holds exactly when the values differ.
        holds = (*actual == expected) == (op == "==");
    } else {
        throw StepFailure{
            fmt::format("expect {} {} {}: {} is not a number", c[1], op, c[3], actual->dump())};
    }
    if (!holds)
        throw StepFailure{fmt::format("expect {} {} {}: actual {}, expected {}", c[1], op, c[3],
                                      actual->dump(), expected.dump())};
}

void Screenshot(const std::string& file) {
    // A missing GL context is reported but is not a failure, so the same script also runs without
    // graphics.
    if (!engine::Graphics::IsInitialized()) {
        std::printf("screenshot %s: no GL context, nothing drawn\n", file.c_str());
        return;
    }
    engine::Graphics::RenderOffscreen(engine::Screen::Width(), engine::Screen::Height());
    if (!engine::Graphics::SaveScreenshot(file))
        throw StepFailure{fmt::format("screenshot {} could not be written", file)};
}

// Draws one frame offscreen and prints what the renderer reports, with the wall time of the
// whole draw (GL included) and the number of living units.
void PrintFrameStats() {
    ordered_json stats;
    stats["units"] = DumpGameState()["units"].size();
    if (engine::Graphics::IsInitialized()) {
        // Started after the state dump, so building that JSON is not part of the measured time.
        const auto start = std::chrono::steady_clock::now();
        engine::Graphics::RenderOffscreen(engine::Screen::Width(), engine::Screen::Height());
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        const engine::FrameStats& frame = engine::Graphics::LastFrameStats();
        stats["drawCalls"] = frame.drawCalls;
        stats["triangles"] = frame.triangles;
        stats["batches"] = frame.batches;
        stats["buildMs"] = frame.buildMilliseconds;
        stats["frameMs"] = took.count();
    }
    std::printf("%s\n", stats.dump().c_str());
    std::fflush(stdout);
}

void Run(const Command& c) {
    const std::string& name = c[0];
    if (name == "wait") {
        // Rounds to the nearest frame: at a target of 60 frames a second, 0.5 seconds is 30
        // frames.
        engine::FrameLoop::StepFixed(
            static_cast<int>(std::lround(Float(c[1]) * engine::Time::TargetFrameRate())));
    } else if (name == "frames") {
        engine::FrameLoop::StepFixed(Int(c[1]));
    } else if (name == "press") {
        Press({Float(c[1]), Float(c[2])});
    } else if (name == "move" && c.size() == 3) {
        MoveTo({Float(c[1]), Float(c[2])});
    } else if (name == "move") {
        Gesture(CellScreenPoint(Int(c[2]), Int(c[3])), CellScreenPoint(Int(c[5]), Int(c[6])));
    } else if (name == "release") {
        Release();
    } else if (name == "drag") {
        // Both points are worked out before the gesture starts, so a missing slot or cell fails
        // the line without leaving the pointer pressed.
        Gesture(SlotCentre(Int(c[2])), CellScreenPoint(Int(c[4]), Int(c[5])));
    } else if (name == "tap") {
        const glm::vec2 p = SlotCentre(Int(c[2]));
        Press(p);
        Release();
        // The tapped card's group lands one frame after the tap.
        engine::FrameLoop::StepFixed(1);
    } else if (name == "click") {
        engine::GameObject* go = engine::SceneManager::ActiveScene().Find(c[1]);
        if (!go) throw StepFailure{fmt::format("no active UI element named '{}'", c[1])};
        const glm::vec2 p = CentreOf(*go, c[1]);
        Press(p);
        Release();
    } else if (name == "key") {
        // A tap runs both blocks below: one frame with the key down, then one with it up.
        const bool tap = c[2] == "tap";
        if (tap || c[2] == "down") {
            engine::Input::InjectKey(c[1], true);
            engine::FrameLoop::StepFixed(1);
        }
        if (tap || c[2] == "up") {
            engine::Input::InjectKey(c[1], false);
            engine::FrameLoop::StepFixed(1);
        }
    } else if (name == "dump") {
        std::printf("%s\n", DumpGameState().dump().c_str());
        // Piped stdout is buffered while stderr is not; flushing keeps dumps in order with failure
        // messages.
        std::fflush(stdout);
    } else if (name == "expect") {
        Expect(c);
    } else if (name == "screenshot") {
        Screenshot(c[1]);
    } else if (name == "coins") {
        if (!MatchManager::Instance) throw StepFailure{"coins: no match is running"};
        // The argument is the balance wanted, so the difference is added: 100 with 30 in hand adds
        // 70, and 50 with 80 in hand adds -30.
        MatchManager::Instance->AddMoney(Int(c[1]) - MatchManager::Instance->CurrentMoney());
    } else if (name == "stats") {
        PrintFrameStats();
    }
}

ordered_json DumpBuildings() {
    ordered_json list = ordered_json::array();
    const BuildingManager* manager = BuildingManager::Instance();
    if (!manager) return list;
    for (const auto& [key, ref] : manager->buildings) {
        const Building* b = ref.Get();
        // A building whose object is gone keeps its entry, with no health and marked dead, so the
        // array still has one element per registered building.
        list.push_back({{"health", b ? b->CurHealth() : 0.0f},
                        {"maxHealth", b ? b->MaxHealth().CurrentValue() : 0.0f},
                        {"dead", !b || b->IsDead()}});
    }
    return list;
}

ordered_json DumpGrid() {
    ordered_json cells = ordered_json::array();
    const Grid* grid = Grid::Instance;
    if (!grid) return cells;
    for (int i = 0; i < grid->gridSize.x; ++i)
        for (int j = 0; j < grid->gridSize.y; ++j) {
            const UnitGroup* group = grid->Cell(i, j).unitGroup.Get();
            // Empty cells are left out, so "grid.count" is the number of occupied cells and
            // "grid.0" is the first occupied one, not cell [0, 0].
            if (!group) continue;
            cells.push_back({{"i", i},
                             {"j", j},
                             {"card", group->Data() ? group->Data()->id : ""},
                             {"level", group->Level()},
                             {"units", group->AliveUnitsCount()}});
        }
    return cells;
}

ordered_json DumpSave() {
    const SaveLoadManager* save = SaveLoadManager::Instance;
    // Becomes JSON null, so an expect on a key such as "save.currency" fails with no such key.
    if (!save) return nullptr;
    PlayerSave& p = const_cast<PlayerSave&>(save->playerSave);
    ordered_json deck = ordered_json::array();
    for (std::size_t k = 0; k < p.currentDeckIndexInCollection.size(); ++k)
        deck.push_back(p.GetDeckUnitSave(static_cast<int>(k)).UnitSOId());
    return {{"currency", p.currency},
            {"levelIndex", p.levelIndex},
            {"worldIndex", p.worldIndex},
            {"missionIndex", p.missionIndex},
            {"deck", deck}};
}

// --- fighting units (every initialized unit of both sides, in scene order) ---
void DumpUnits(ordered_json& state) {
    // Shared by all scene roots: each call in the loop adds that root's units.
    std::vector<Unit*> found;
    for (engine::Transform* root : engine::SceneManager::ActiveScene().Roots())
        root->gameObject().GetComponentsInChildren(found);
    ordered_json units = ordered_json::array();
    int opponentsAlive = 0, playerUnitsAlive = 0;
    for (const Unit* unit : found) {
        if (!unit->Initialized()) continue;
        const bool player = unit->Faction() == Faction::Player;
        // Dead units still enter the list but not the counts: with three listed and one dead, the
        // two counts add up to 2.
        if (!unit->IsDead()) ++(player ? playerUnitsAlive : opponentsAlive);
        const UnitState* current = unit->StateMachine().CurrentState();
        units.push_back({{"faction", player ? "Player" : "Opponent"},
                         {"card", unit->Data() ? unit->Data()->id : ""},
                         {"level", unit->Level()},
                         {"state", current ? current->ToString() : ""},
                         {"health", unit->CurHealth()}});
    }
    state["opponentsAlive"] = opponentsAlive;
    state["playerUnitsAlive"] = playerUnitsAlive;
    state["units"] = units;
}

}  // namespace

ordered_json DumpGameState() {
    ordered_json state;
    // Each manager may be absent, and its part then falls back to "none", 0, false, null or an
    // empty array, so a dump also works outside a match.
    const MatchManager* match = MatchManager::Instance;
    state["state"] = match ? std::string(MatchStateName(match->matchState)) : "none";
    state["coins"] = match ? match->CurrentMoney() : 0;
    ordered_json costs = ordered_json::array(), available = ordered_json::array();
    const auto* bar = engine::SceneManager::ActiveScene().FindObjectOfType<SlotsController>(true);
    // Runs over the fixed slot count, not the bar's own, so both arrays keep their length even
    // without a bar.
    for (int k = 0; k < MatchManager::kSlotCount; ++k) {
        costs.push_back(match ? match->UnitUsageCost(k) : 0);
        const bool hasSlot = bar && k < static_cast<int>(bar->Slots().size());
        available.push_back(hasSlot && bar->Slots()[static_cast<std::size_t>(k)]->slotAvailable);
    }
    state["slotCosts"] = costs;
    state["slotAvailable"] = available;
    UnitManager* units = UnitManager::Instance();
    state["unitCount"] = units ? units->Units().UnitCount() : 0;
    state["grid"] = DumpGrid();
    // Whether the "grid is full" message is shown.
    state["gridFull"] = bar && bar->gridFullMessage && bar->gridFullMessage->ActiveInHierarchy();
    state["buildings"] = DumpBuildings();
    state["save"] = DumpSave();
    DumpUnits(state);
    return state;
}

// Returns 2 if the script cannot be opened or is malformed, 1 if at least one line failed and 0
// otherwise.
int RunScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "script %s: cannot be opened\n", path.c_str());
        return 2;
    }
    std::vector<Command> commands;
    try {
        commands = Parse(in);
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), e.line, e.message.c_str());
        return 2;
    }
    int failures = 0;
    for (const Command& c : commands) {
        try {
            Run(c);
        } catch (const StepFailure& f) {
            std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), c.line, f.message.c_str());
            // A failed line does not stop the script; the following ones run on the state it left
            // behind, so one failure may cause more.
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace game
