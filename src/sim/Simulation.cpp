/*
 * Parses the command's words into options, plays each requested level with each requested bot
 * through one shared SceneHand and LevelRunner, and folds the runs of a level and bot into one
 * JSON entry. RunSim sets the order: arguments are checked first, the scratch data folder is in
 * place before the first run, and it is removed only after the report has been written. Simulate
 * makes no such folder itself and relies on its caller for that.
 */
#include "sim/Simulation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "sim/Bot.h"
#include "sim/ConsoleProgress.h"
#include "sim/SceneHand.h"

namespace game::sim {

namespace {

// The whole text has to be consumed, so "12x", " 5" and the empty text fail, as does a number
// outside T's range. On failure `out` may already have been written: "12x" leaves 12 in it.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "W-L", both from 1.
bool ParseLevel(std::string_view text, LevelId& level) {
    // The split is at the first dash: "1-2" gives {0, 1}. "-1-2" has an empty world part and
    // "1--2" reads a mission of -2, so both are refused.
    const auto dash = text.find('-');
    int w = 0, l = 0;
    if (dash == std::string_view::npos || !ParseNumber(text.substr(0, dash), w) ||
        !ParseNumber(text.substr(dash + 1), l) || w < 1 || l < 1)
        return false;
    level = {w - 1, l - 1};
    return true;
}

// A run's seed from the command's seed, the level and the run's number (a 32-bit mix), so every
// run of every level draws its own numbers.
std::uint32_t RunSeed(std::uint32_t seed, const LevelId& level, int run) {
    // Unsigned arithmetic wraps by definition, so the mix gives the same value everywhere. The bot
    // is no part of it: run r of a level starts from the same seed for each bot, which keeps their
    // figures comparable.
    std::uint32_t x = seed * 0x9E3779B1u;
    for (std::uint32_t part :
         {static_cast<std::uint32_t>(level.world), static_cast<std::uint32_t>(level.mission),
          static_cast<std::uint32_t>(run)}) {
        x ^= part + 0x7F4A7C15u + (x << 6) + (x >> 2);
        x *= 0x85EBCA6Bu;
        x ^= x >> 13;
    }
    return x;
}

// Three decimals: enough for a report, and the same text on every machine.
double Round(double value) {
    return std::round(value * 1000) / 1000;
}

nlohmann::ordered_json Summarize(const LevelId& level, const std::string& bot,
                                 const std::vector<RunResult>& runs) {
    std::vector<double> seconds;
    double wins = 0, share = 0, coins = 0, merges = 0;
    for (const RunResult& r : runs) {
        seconds.push_back(r.fightSeconds);
        wins += r.won ? 1 : 0;
        share += r.survivingShare;
        coins += r.coinsLeft;
        merges += r.merges;
    }
    // Sorting serves min, max and median alike. The two middle indexes coincide for odd n (n = 5
    // takes index 2 twice) and differ for even n (n = 4 averages indexes 1 and 2).
    std::sort(seconds.begin(), seconds.end());
    const std::size_t n = seconds.size();
    const double median = n == 0 ? 0 : (seconds[(n - 1) / 2] + seconds[n / 2]) / 2;
    // With no runs the divisor becomes 1, so the means come out as 0 instead of NaN; the checks on
    // n below likewise keep front() and back() off an empty vector.
    const double count = n == 0 ? 1 : static_cast<double>(n);
    nlohmann::ordered_json entry;
    entry["level"] = level.Name();
    entry["bot"] = bot;
    entry["runs"] = n;
    entry["winRate"] = Round(wins / count);
    entry["fightSeconds"] = {{"median", Round(median)},
                             {"min", Round(n ? seconds.front() : 0)},
                             {"max", Round(n ? seconds.back() : 0)}};
    entry["survivingShare"] = Round(share / count);
    entry["coinsLeft"] = Round(coins / count);
    entry["merges"] = Round(merges / count);
    return entry;
}

// A data folder of the simulation's own: its saves never touch the player's.
class ScratchDataFolder {
public:
    ScratchDataFolder() {
        // mkdtemp rewrites the trailing X's in place and creates the folder, so it needs a
        // writable string. If it fails, path_ stays empty and RunSim stops at Ok() before a level
        // is played.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bannerfall-sim-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
        engine::DataFolder::Set(path_);
    }
    ~ScratchDataFolder() {
        // The setting is cleared before the tree goes, so it does not name a deleted folder. The
        // error_code overload reports a failed removal in ec instead of throwing from a
        // destructor.
        engine::DataFolder::Set({});
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    bool Ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

}  // namespace

bool ParseSimArgs(const std::vector<std::string>& words, SimOptions& options) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& a = words[i];
        // Each option takes a value, so a last word without one is malformed. Options are filled
        // in as the words are read: a repeated option keeps its last value, and a false return can
        // leave some of them changed.
        if (i + 1 >= words.size()) return false;
        const std::string& v = words[++i];
        if (a == "--level") {
            if (v == "all") {
                options.level.reset();
            } else {
                LevelId level;
                if (!ParseLevel(v, level)) return false;
                options.level = level;
            }
        } else if (a == "--runs") {
            if (!ParseNumber(std::string_view(v), options.runs) || options.runs < 1 ||
                options.runs > 10000)
                return false;
        } else if (a == "--bot") {
            if (std::find(kBotNames.begin(), kBotNames.end(), v) == kBotNames.end()) return false;
            options.bots = {v};
        } else if (a == "--seed") {
            if (!ParseNumber(std::string_view(v), options.seed)) return false;
        } else if (a == "--out") {
            if (v.empty()) return false;
            options.out = v;
        } else {
            return false;
        }
    }
    return true;
}

nlohmann::ordered_json Simulate(const SimOptions& options, bool progress) {
    const std::vector<LevelId> levels =
        options.level ? std::vector<LevelId>{*options.level} : AllLevels();
    // The defaults, 20 runs by 3 bots, make 60 runs per level; `done` below counts across the
    // bots, so RunDone gets true on the 60th run and false before it.
    const int perLevel = options.runs * static_cast<int>(options.bots.size());
    std::optional<ConsoleProgress> bar;
    if (progress)
        bar.emplace(static_cast<int>(levels.size()), perLevel * static_cast<int>(levels.size()));
    SceneHand hand;
    LevelRunner runner(hand);
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const LevelId& level : levels) {
        int done = 0;
        for (const std::string& name : options.bots) {
            // A new bot for each level means that what the object remembers can pass from run to
            // run, but not into the next level's figures.
            const std::unique_ptr<Bot> bot = MakeBot(name);
            std::vector<RunResult> results;
            for (int r = 0; r < options.runs; ++r) {
                results.push_back(bot->Play(runner, level, RunSeed(options.seed, level, r)));
                if (bar) bar->RunDone(++done == perLevel);
            }
            entries.push_back(Summarize(level, name, results));
        }
    }
    engine::FrameLoop::Reset();
    if (bar) bar->Finish();
    return {{"levels", entries}};
}

int RunSim(const std::vector<std::string>& words) {
    SimOptions options;
    if (!ParseSimArgs(words, options)) {
        std::fprintf(stderr, "usage: %s\n", kSimUsage);
        return 2;
    }
    // Parsing checks only the form of a level, so one that is well formed but does not exist is
    // caught here, before a folder is made.
    if (options.level && !LevelExists(*options.level)) {
        std::fprintf(stderr, "sim: there is no level %s\nusage: %s\n",
                     options.level->Name().c_str(), kSimUsage);
        return 2;
    }
    ScratchDataFolder scratch;
    if (!scratch.Ok()) {
        std::fprintf(stderr, "sim: no scratch folder for the runs' saves could be made\n");
        return 1;
    }
    engine::Log::SetQuiet(true);
    // The text is complete before standard output or the file is touched, so neither receives part
    // of a report while levels are still being played.
    const std::string text = Simulate(options, true).dump(2) + "\n";
    if (options.out.empty()) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (const engine::FileResult written = engine::File::WriteAtomic(options.out, text); !written) {
        std::fprintf(stderr, "sim: %s\n", written.error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace game::sim
