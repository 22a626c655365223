/*
 * Buy and Move read the army from the screen, predict whether the drop will merge, make the
 * gesture and then poll until the merged group shows. MergeTwins and FormUp repeat Move, one move
 * per reading, because a move makes the cells and groups of the older reading stale. BestSlot and
 * UpgradeValue only score an Army the caller has already read and make no gesture.
 */
#include "sim/Tactics.h"

#include <algorithm>
#include <string>

#include "designdata/UpgradeSO.h"

namespace game::sim {

namespace {

constexpr int kPollFrames = 5;
constexpr int kMergeWaitFrames = 150;  // a merge of the largest groups ends well within this
constexpr int kMaxSteps = 2 * kColumns * kRows;

// Waits until the cell holds a group of at least `level`, or gives up after a while.
void WaitForLevel(PlayerHand& hand, Cell cell, int level) {
    // Steps of 5 frames up to 150 give at most 30 looks. Giving up is silent, so callers that
    // depend on the merge have to look again.
    for (int waited = 0; waited < kMergeWaitFrames; waited += kPollFrames) {
        hand.Wait(kPollFrames);
        const Army army = Army::Read(hand.Look());
        const GroupView* g = army.At(cell);
        if (g && g->level >= level) return;
    }
}

}  // namespace

void Buy(PlayerHand& hand, int slot, Cell cell) {
    const Army army = Army::Read(hand.Look());
    const GroupView* there = army.At(cell);
    // The prediction must come before the drag, while the cell still shows its old group. A bought
    // group counts as level 0, so only a level-0 group of the same card makes a merge, and the
    // wait is for level 1. `slot` must be a valid index into the slots.
    const bool merges = there && there->level == 0 &&
                        there->card == army.slots[static_cast<std::size_t>(slot)].card;
    hand.DragSlotToCell(slot, cell.i, cell.j);
    if (merges) WaitForLevel(hand, cell, 1);
}

void Move(PlayerHand& hand, Cell from, Cell to) {
    const Army army = Army::Read(hand.Look());
    const GroupView* moved = army.At(from);
    const GroupView* there = army.At(to);
    // Level 2 is the top: two level-1 groups are waited for until level 2 shows, while two level-2
    // groups, or an empty cell at either end, cause no wait.
    const bool merges = moved && there && there->card == moved->card &&
                        there->level == moved->level && there->level < 2;
    const int level = moved ? moved->level : 0;
    hand.MoveCell(from.i, from.j, to.i, to.j);
    if (merges) WaitForLevel(hand, to, level + 1);
}

int MergeTwins(PlayerHand& hand, int maxLevel) {
    int merges = 0;
    // Bounded, in case a gesture does not do what it was meant to.
    for (bool merged = true; merged && merges < kMaxSteps;) {
        merged = false;
        const Army army = Army::Read(hand.Look());
        for (const GroupView& g : army.groups) {
            // The test is on the result: with maxLevel 1, level-0 pairs merge and level-1 pairs
            // are left alone.
            if (g.level + 1 > maxLevel) continue;
            // Keep the group nearer the front and bring its twin to it.
            const GroupView* twin = army.Twin(g.card, g.level, g.cell);
            // Higher j is nearer the front. For twins at j 1 and 3 the pair is skipped when g is
            // the one at 1 and taken when g is the one at 3, so the front one stays put.
            if (!twin || twin->cell.j > g.cell.j) continue;
            Move(hand, twin->cell, g.cell);
            ++merges;
            merged = true;
            break;
        }
    }
    return merges;
}

void FormUp(PlayerHand& hand) {
    int steps = 0;
    for (bool moved = true; moved && steps++ < kMaxSteps;) {
        moved = false;
        const Army army = Army::Read(hand.Look());
        for (const GroupView& g : army.groups) {
            const bool misplaced = g.ranged ? g.cell.j >= kRows / 2 : g.cell.j < kRows / 2;
            if (!misplaced) continue;
            const std::optional<Cell> to = army.FormationCell(g.ranged);
            // A target in the wrong half is refused, since the group would still be misplaced and
            // be picked again next round. The loop goes on to the other groups, whose moves may
            // free a cell for this one.
            if (!to || (g.ranged ? to->j >= kRows / 2 : to->j < kRows / 2)) continue;
            Move(hand, g.cell, *to);
            moved = true;
            break;
        }
    }
}

std::optional<int> BestSlot(const Army& army, std::optional<bool> ranged, Measure measure) {
    // The first pass keeps to the wanted kind and the second drops that condition. With no wanted
    // kind the first pass has already considered each slot, so its result is final even when
    // empty.
    for (int pass = 0; pass < 2; ++pass) {
        std::optional<int> best;
        float bestValue = 0;
        for (std::size_t k = 0; k < army.slots.size(); ++k) {
            const SlotView& s = army.slots[k];
            if (!s.available || !s.card || s.cost > army.coins) continue;
            if (pass == 0 && ranged && s.ranged != *ranged) continue;
            // Power 30 at cost 10 scores 3 per coin and power 40 at cost 20 scores 2, so the two
            // measures can disagree. A cost of 0 counts as 1 to avoid dividing by zero; equal
            // values keep the lower slot.
            const float value = measure == Measure::Strength
                                    ? s.power
                                    : s.power / static_cast<float>(std::max(s.cost, 1));
            if (!best || value > bestValue) {
                best = static_cast<int>(k);
                bestValue = value;
            }
        }
        if (best || !ranged) return best;
    }
    return std::nullopt;
}

void TakeUpgrade(PlayerHand& hand, int offer) {
    hand.Click(("UpgradeChoice" + std::to_string(offer)).c_str());
}

float UpgradeValue(const Army& army, const UpgradeSO& upgrade) {
    constexpr float kMoveSpeedWorth = 0.25f, kSwapWorth = 0.05f;
    float total = 0;
    for (const GroupView& g : army.groups) total += g.power;
    // This also guards the divisions by total below.
    if (total <= 0) return 0;
    switch (upgrade.kind) {
        case UpgradeSO::Kind::stat: {
            float touched = 0;
            for (const GroupView& g : army.groups)
                if (!upgrade.card || g.card == upgrade.card) touched += g.power;
            const float worth = upgrade.stat == BoostedStat::moveSpeed ? kMoveSpeedWorth : 1.0f;
            // An amount of 0.2 on groups holding 30 of 120 power gives 0.05, or 0.0125 for
            // moveSpeed. An upgrade without a card touches all groups.
            return upgrade.amount * worth * touched / total;
        }
        case UpgradeSO::Kind::merge: {
            if (upgrade.target == UpgradeSO::Target::nextBoughtGroup)
                return 1.0f / static_cast<float>(army.groups.size() + 1);
            // The strongest group below level 2 is assumed to be the one promoted; doubling adds
            // its own power, so 40 of 100 gives 0.4. With all groups at level 2 the value is 0.
            float promoted = 0;
            for (const GroupView& g : army.groups)
                if (g.level < 2) promoted = std::max(promoted, g.power);
            return promoted / total;
        }
        case UpgradeSO::Kind::swap:
            return kSwapWorth;
    }
    return 0;
}

}  // namespace game::sim
