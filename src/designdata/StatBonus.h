#pragma once
// StatBonus: fractions added to four stats of a fighting entity by the upgrades chosen during a
// level (0.5 on atk = one hit 1.5 times as strong). Damageable folds them into the multipliers
// its merge level gives, so there is one formula for a unit's stats.
#include <array>
#include <cstdint>
#include <string_view>

namespace game {

enum class BoostedStat : std::int32_t { atk = 0, health = 1, atkRate = 2, moveSpeed = 3 };

struct StatBonus {
    static constexpr int kCount = 4;
    std::array<float, kCount> fractions{};

    float operator[](BoostedStat stat) const { return fractions[static_cast<std::size_t>(stat)]; }
    float& operator[](BoostedStat stat) { return fractions[static_cast<std::size_t>(stat)]; }
    StatBonus& operator+=(const StatBonus& other) {
        for (std::size_t k = 0; k < fractions.size(); ++k) fractions[k] += other.fractions[k];
        return *this;
    }
    bool operator==(const StatBonus&) const = default;
};

// "atk", "health", "atkRate", "moveSpeed": the names the content files use.
std::string_view BoostedStatName(BoostedStat stat);
// Words a player reads: "attack", "health", "attack speed", "move speed".
std::string_view BoostedStatLabel(BoostedStat stat);

}  // namespace game
