#pragma once
// Bot: a player that plays a whole level through the PlayerHand. Three are built in:
//   random   random cards on random cells until the coins run out
//   greedy   buys the strongest card it can afford, merges whenever it can
//   planner  tries a handful of formations and merge plans per phase, each by replaying the run
//            up to that phase, and keeps the one that fares best: the measure of a good player
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "sim/LevelRunner.h"

namespace game::sim {

class Bot {
public:
    virtual ~Bot() = default;
    // One run of the level with the seed; the runner is started by the bot (the planner starts
    // it once per try).
    virtual RunResult Play(LevelRunner& runner, const LevelId& level, std::uint32_t seed) = 0;
};

inline constexpr std::array<std::string_view, 3> kBotNames = {"random", "greedy", "planner"};

// None for a name not in kBotNames.
std::unique_ptr<Bot> MakeBot(std::string_view name);

}  // namespace game::sim
