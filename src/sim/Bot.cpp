#include "sim/Bot.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "sim/Tactics.h"

namespace game::sim {

namespace {

// The bots' own dice (xorshift32), apart from the game's random source, so a bot's choices never
// shift the game's draws.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    int Below(int n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(state_ % static_cast<std::uint32_t>(n));
    }

private:
    std::uint32_t state_;
};

constexpr int kMaxBuys = 40;  // more than the grid holds: a bound, not a limit

std::vector<int> AffordableSlots(const Army& army) {
    std::vector<int> slots;
    for (std::size_t k = 0; k < army.slots.size(); ++k)
        if (army.slots[k].available && army.slots[k].cost <= army.coins)
            slots.push_back(static_cast<int>(k));
    return slots;
}

class RandomBot : public Bot {
public:
    RunResult Play(LevelRunner& runner, const LevelId& level, std::uint32_t seed) override {
        Dice dice(seed);
        runner.Start(level, seed);
        return runner.PlayToEnd([&](int, PlayerHand& hand) {
            for (int n = 0; n < kMaxBuys; ++n) {
                const std::vector<int> slots = AffordableSlots(Army::Read(hand.Look()));
                if (slots.empty()) break;
                const int k =
                    slots[static_cast<std::size_t>(dice.Below(static_cast<int>(slots.size())))];
                Buy(hand, k, {dice.Below(kColumns), dice.Below(kRows)});
            }
        });
    }
};

class GreedyBot : public Bot {
public:
    RunResult Play(LevelRunner& runner, const LevelId& level, std::uint32_t seed) override {
        runner.Start(level, seed);
        return runner.PlayToEnd([](int, PlayerHand& hand) {
            MergeTwins(hand, 2);
            for (int n = 0; n < kMaxBuys; ++n) {
                const Army army = Army::Read(hand.Look());
                const std::optional<int> best = BestSlot(army, std::nullopt, Measure::Strength);
                if (!best) break;
                const SlotView& slot = army.slots[static_cast<std::size_t>(*best)];
                if (const GroupView* twin = army.Twin(slot.card, 0))
                    Buy(hand, *best, twin->cell);
                else
                    hand.TapSlot(*best);
                MergeTwins(hand, 2);
            }
        });
    }
};

// One way of spending a phase's coins.
struct Plan {
    float meleeShare;  // share of the coins spent on melee cards
    int mergeTo;       // highest merge level to build
    Measure measure;   // which card to buy next
    float budget;      // share of the coins to spend now (the last building gets them all)
};

constexpr Plan kPlans[] = {
    {0.6f, 2, Measure::Strength, 1.0f},         // the strongest cards, merged up
    {0.6f, 1, Measure::StrengthPerCoin, 1.0f},  // many groups, in pairs
    {0.6f, 2, Measure::Strength, 0.6f},         // merged up, keeping coins for the next building
    {0.35f, 2, Measure::Strength, 1.0f},        // ranged behind a thin merged line
    {0.6f, 2, Measure::StrengthPerCoin, 1.0f},  // cheap cards, merged up
};

void Execute(const Plan& plan, bool lastPhase, PlayerHand& hand) {
    MergeTwins(hand, plan.mergeTo);
    FormUp(hand);
    const int start = Army::Read(hand.Look()).coins;
    const float budget = lastPhase ? 1.0f : plan.budget;
    const int reserve = start - static_cast<int>(static_cast<float>(start) * budget);
    int melee = 0, ranged = 0;
    for (int n = 0; n < kMaxBuys; ++n) {
        Army army = Army::Read(hand.Look());
        army.coins -= reserve;
        const bool wantRanged =
            melee + ranged > 0
                ? static_cast<float>(melee) / static_cast<float>(melee + ranged) >= plan.meleeShare
                : plan.meleeShare < 0.5f;
        const std::optional<int> k = BestSlot(army, wantRanged, plan.measure);
        if (!k) break;
        const SlotView& slot = army.slots[static_cast<std::size_t>(*k)];
        const GroupView* twin = plan.mergeTo >= 1 ? army.Twin(slot.card, 0) : nullptr;
        const std::optional<Cell> cell = twin ? twin->cell : army.FormationCell(slot.ranged);
        if (!cell) break;
        Buy(hand, *k, *cell);
        (slot.ranged ? ranged : melee) += slot.cost;
        MergeTwins(hand, plan.mergeTo);
    }
    FormUp(hand);
}

// Phase outcomes compared: a fallen building first, then the army and coins kept for later;
// short of that, the damage done to the building.
float Score(const PhaseOutcome& o) {
    if (o.buildingFell)
        return 1000.0f + 10.0f * static_cast<float>(o.survivors) + static_cast<float>(o.coins);
    return 500.0f * (1.0f - o.buildingHealth);
}

class PlannerBot : public Bot {
public:
    RunResult Play(LevelRunner& runner, const LevelId& level, std::uint32_t seed) override {
        std::vector<int> chosen;
        for (;;) {
            const int phase = static_cast<int>(chosen.size());
            float bestScore = -std::numeric_limits<float>::infinity();
            int bestPlan = 0;
            bool bestOver = false;
            RunResult bestResult;
            for (int p = 0; p < static_cast<int>(std::size(kPlans)); ++p) {
                runner.Start(level, seed);
                const bool last = phase + 1 >= Buildings(runner);
                if (last && kPlans[p].budget < 1.0f) continue;
                for (int q = 0; q < phase; ++q)
                    runner.PlayPhase([&](PlayerHand& hand) {
                        Execute(kPlans[chosen[static_cast<std::size_t>(q)]],
                                q + 1 >= Buildings(runner), hand);
                    });
                const PhaseOutcome outcome =
                    runner.PlayPhase([&](PlayerHand& hand) { Execute(kPlans[p], last, hand); });
                const float score = Score(outcome);
                if (score > bestScore) {
                    bestScore = score;
                    bestPlan = p;
                    bestOver = outcome.over;
                    bestResult = runner.Result();
                }
            }
            chosen.push_back(bestPlan);
            if (bestOver) return bestResult;
        }
    }

private:
    static int Buildings(LevelRunner& runner) { return runner.BuildingCount(); }
};

}  // namespace

std::unique_ptr<Bot> MakeBot(std::string_view name) {
    if (name == "random") return std::make_unique<RandomBot>();
    if (name == "greedy") return std::make_unique<GreedyBot>();
    if (name == "planner") return std::make_unique<PlannerBot>();
    return nullptr;
}

}  // namespace game::sim
