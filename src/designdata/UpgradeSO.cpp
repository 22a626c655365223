/*
 * Gives the fixed spelling of an upgrade's kind and target. Each switch lists the enumerators
 * without a default, so a new one needs a case here, or it falls through to the empty text at the
 * end.
 */
#include "designdata/UpgradeSO.h"

namespace game {

std::string_view UpgradeKindName(UpgradeSO::Kind kind) {
    switch (kind) {
        case UpgradeSO::Kind::stat:
            return "stat";
        case UpgradeSO::Kind::merge:
            return "merge";
        case UpgradeSO::Kind::swap:
            return "swap";
    }
    return "";
}

std::string_view UpgradeTargetName(UpgradeSO::Target target) {
    switch (target) {
        case UpgradeSO::Target::strongestGroup:
            return "strongestGroup";
        case UpgradeSO::Target::nextBoughtGroup:
            return "nextBoughtGroup";
        case UpgradeSO::Target::slotCard:
            return "slotCard";
        case UpgradeSO::Target::slotPrices:
            return "slotPrices";
    }
    return "";
}

}  // namespace game
