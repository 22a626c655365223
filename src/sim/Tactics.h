#pragma once
// Tactics: the gestures the bots are made of. Each looks at the screen through the hand, acts
// with the hand's gestures only, and waits for what it started (a merge takes about a second)
// before it returns.
#include <optional>

#include "sim/Army.h"
#include "sim/PlayerHand.h"

namespace game {
struct UpgradeSO;
}

namespace game::sim {

// Drags slot k's card onto the cell; when the cell holds its level-0 twin the drop merges, and
// this waits until the merged group stands there.
void Buy(PlayerHand& hand, int slot, Cell cell);
// Moves the group at `from` onto `to`; waits for the merge when `to` holds its twin.
void Move(PlayerHand& hand, Cell from, Cell to);
// Merges identical groups pairwise while the result stays at or below maxLevel. Returns the
// number of merges made.
int MergeTwins(PlayerHand& hand, int maxLevel);
// Melee groups to the front rows, ranged groups to the back rows, as far as cells are free.
void FormUp(PlayerHand& hand);
// The available slot of `ranged` cards (or of any, when none of that kind can be bought) with
// the strongest card, or with the most strength per coin; none when nothing can be bought.
enum class Measure { Strength, StrengthPerCoin };
std::optional<int> BestSlot(const Army& army, std::optional<bool> ranged, Measure measure);
// Taps offer k of the upgrade popup (UpgradeChoiceK, top to bottom).
void TakeUpgrade(PlayerHand& hand, int offer);
// A rule of thumb for what an upgrade adds to the army on the grid, as a share of its strength:
// a stat's fraction on the groups it touches (walking faster counts for little), a promoted group
// doubles, the next group bought arrives doubled; swapping cards or prices counts for little.
float UpgradeValue(const Army& army, const UpgradeSO& upgrade);

}  // namespace game::sim
