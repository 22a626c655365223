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
        return runner.PlayToEnd(
            [&](int, PlayerHand& hand) {
                for (int n = 0; n < kMaxBuys; ++n) {
                    const std::vector<int> slots = AffordableSlots(Army::Read(hand.Look()));
                    if (slots.empty()) break;
                    const int k =
                        slots[static_cast<std::size_t>(dice.Below(static_cast<int>(slots.size())))];
                    Buy(hand, k, {dice.Below(kColumns), dice.Below(kRows)});
                }
            },
            [&](PlayerHand& hand) {
                const std::size_t offers = Army::Read(hand.Look()).offers.size();
                if (offers > 0) TakeUpgrade(hand, dice.Below(static_cast<int>(offers)));
            });
    }
};

// The offer worth most by the rule of thumb; the first on a tie.
void TakeMostValuable(PlayerHand& hand) {
    const Army army = Army::Read(hand.Look());
    int best = -1;
    float bestValue = 0;
    for (std::size_t k = 0; k < army.offers.size(); ++k) {
        if (!army.offers[k]) continue;
        const float value = UpgradeValue(army, *army.offers[k]);
        if (best < 0 || value > bestValue) {
            best = static_cast<int>(k);
            bestValue = value;
        }
    }
    if (best >= 0) TakeUpgrade(hand, best);
}

class GreedyBot : public Bot {
public:
    RunResult Play(LevelRunner& runner, const LevelId& level, std::uint32_t seed) override {
        runner.Start(level, seed);
        return runner.PlayToEnd(
            [](int, PlayerHand& hand) {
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
            },
            TakeMostValuable);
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

// What the planner decided for one phase: the offer it tapped on the popup before it (none when
// no popup came) and the plan it placed by.
struct Turn {
    int offer = -1;
    int plan = 0;
};

class PlannerBot : public Bot {
public:
    RunResult Play(LevelRunner& runner, const LevelId& level, std::uint32_t seed) override {
        std::vector<Turn> turns;
        for (;;) {
            Trial best;
            // First every offer of the popup with the first plan, then every plan with the best
            // offer: a phase costs the offers plus the plans in replays, not their product.
            int offers = 0;
            Try(runner, level, seed, turns, {0, 0}, best, &offers);
            for (int k = 1; k < offers; ++k) Try(runner, level, seed, turns, {k, 0}, best);
            const int offer = best.turn.offer;
            for (int p = 1; p < static_cast<int>(std::size(kPlans)); ++p)
                Try(runner, level, seed, turns, {offer, p}, best);
            turns.push_back(best.turn);
            if (best.over) return best.result;
        }
    }

private:
    struct Trial {
        float score = -std::numeric_limits<float>::infinity();
        Turn turn;
        bool over = false;
        RunResult result;
    };

    // Plays one phase as the turn says: the offer on the popup (if one is up), then the plan.
    // `offers` learns how many offers the popup showed (0 without one).
    static PhaseOutcome PlayTurn(LevelRunner& runner, const Turn& turn, int* offers = nullptr) {
        if (offers) *offers = 0;
        runner.ChooseUpgrade([&](PlayerHand& hand) {
            if (offers) *offers = static_cast<int>(Army::Read(hand.Look()).offers.size());
            if (turn.offer >= 0) TakeUpgrade(hand, turn.offer);
        });
        const bool last = runner.Phase() + 1 >= runner.BuildingCount();
        return runner.PlayPhase([&](PlayerHand& hand) { Execute(kPlans[turn.plan], last, hand); });
    }

    // Replays the run through the phases decided, then plays the next one as `turn` says and
    // keeps it in `best` when it fares better.
    static void Try(LevelRunner& runner, const LevelId& level, std::uint32_t seed,
                    const std::vector<Turn>& turns, Turn turn, Trial& best, int* offers = nullptr) {
        runner.Start(level, seed);
        const bool last = turns.size() + 1 >= static_cast<std::size_t>(runner.BuildingCount());
        if (last && kPlans[turn.plan].budget < 1.0f) return;
        for (const Turn& done : turns) PlayTurn(runner, done);
        int shown = 0;
        const PhaseOutcome outcome = PlayTurn(runner, turn, &shown);
        if (offers) *offers = shown;
        if (shown == 0) turn.offer = -1;
        const float score = Score(outcome);
        if (score > best.score) best = {score, turn, outcome.over, runner.Result()};
    }
};

}  // namespace

std::unique_ptr<Bot> MakeBot(std::string_view name) {
    if (name == "random") return std::make_unique<RandomBot>();
    if (name == "greedy") return std::make_unique<GreedyBot>();
    if (name == "planner") return std::make_unique<PlannerBot>();
    return nullptr;
}

}  // namespace game::sim
