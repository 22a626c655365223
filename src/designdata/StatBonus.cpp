/*
 * Turns a stat into fixed text, once for content files and once for players. The views point at
 * string literals and so never expire; a value outside the enumerators reaches the last return.
 */
#include "designdata/StatBonus.h"

namespace game {

std::string_view BoostedStatName(BoostedStat stat) {
    switch (stat) {
        case BoostedStat::atk:
            return "atk";
        case BoostedStat::health:
            return "health";
        case BoostedStat::atkRate:
            return "atkRate";
        case BoostedStat::moveSpeed:
            return "moveSpeed";
    }
    return "";
}

std::string_view BoostedStatLabel(BoostedStat stat) {
    switch (stat) {
        case BoostedStat::atk:
            return "attack";
        case BoostedStat::health:
            return "health";
        case BoostedStat::atkRate:
            return "attack speed";
        case BoostedStat::moveSpeed:
            return "move speed";
    }
    return "";
}

}  // namespace game
