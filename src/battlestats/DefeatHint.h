#pragma once
// DefeatHint: the one piece of advice the defeat popup gives, chosen from what the player did in
// the fight that was lost. The rules are tried in order and the first that applies speaks; when
// none applies there is no hint (an empty text).
#include <string>

namespace game {

struct DefeatFacts {
    int coinsUnspent = 0;      // coins held when the lost fight started
    int cheapestPrice = 0;     // the lowest slot price at that moment
    bool gridFull = false;     // no cell was left to place on
    bool rangedAhead = false;  // a ranged group stood ahead of a melee group in its column
    int merges = 0;            // merges made in the whole level
};

std::string DefeatHint(const DefeatFacts& facts);

}  // namespace game
