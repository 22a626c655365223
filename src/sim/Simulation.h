#pragma once
// Simulation: `bannerfall sim`, the balance report. Plays levels headless with bots and prints
// (or writes) one JSON report:
//   {"levels": [{"level": "W-L", "bot": NAME, "runs": N, "winRate": 0..1,
//                "fightSeconds": {"median", "min", "max"}, "survivingShare": 0..1,
//                "coinsLeft": mean, "merges": mean}, ...]}
// in level order, the bots in the order given. Run r of a level plays with a seed made from
// --seed, the level and r, so the same arguments give the same bytes, and a level's figures do
// not depend on which other levels were asked for. A progress bar goes to standard error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/LevelRunner.h"

namespace game::sim {

inline constexpr const char* kSimUsage =
    "bannerfall sim [--level W-L|all] [--runs N] [--bot NAME] [--seed N] [--out FILE.json]";

struct SimOptions {
    std::optional<LevelId> level;  // none: every level
    int runs = 20;
    std::vector<std::string> bots = {"random", "greedy", "planner"};
    std::uint32_t seed = 1;
    std::string out;  // empty: standard output
};

// The words after "sim"; false on anything malformed (the caller prints the usage line).
bool ParseSimArgs(const std::vector<std::string>& words, SimOptions& options);
// The report for these options, progress on standard error when `progress` is set.
nlohmann::ordered_json Simulate(const SimOptions& options, bool progress);
// The whole command: 0 done, 2 bad arguments (usage printed), 1 the report could not be written.
int RunSim(const std::vector<std::string>& words);

}  // namespace game::sim
