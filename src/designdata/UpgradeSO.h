#pragma once
// UpgradeSO: one upgrade the popup between two phases may offer (content/upgrades/<id>.json).
// Read-only once loaded; the game design's upgradesSettings.upgrades points at these.
//
//   stat   `amount` (a fraction, 0.5 = +50%) added to `stat` of `card`, or of every card when no
//          card is named, for the rest of the level
//   merge  strongestGroup: the placed group of the highest level that can still grow goes up
//          one level at once; nextBoughtGroup: the next group bought from a slot arrives one
//          level higher
//   swap   slotCard: one slot deals another owned card for the rest of the level;
//          slotPrices: the dearest and the cheapest slot exchange prices
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "designdata/StatBonus.h"

namespace engine {
struct Sprite;
}

namespace game {

struct UnitSO;

struct UpgradeSO {
    enum class Kind : std::int32_t { stat = 0, merge = 1, swap = 2 };
    enum class Target : std::int32_t {
        strongestGroup = 0,
        nextBoughtGroup = 1,
        slotCard = 2,
        slotPrices = 3
    };

    std::string id;           // the file name: stable, reported to analytics
    std::string upgradeName;  // shown on the popup
    std::shared_ptr<engine::Sprite> icon;
    float weight = 1;  // share of the draw among the upgrades that can be offered
    Kind kind = Kind::stat;
    // stat upgrades
    BoostedStat stat = BoostedStat::atk;
    float amount = 0.2f;
    const UnitSO* card = nullptr;  // none: every card
    // merge and swap upgrades
    Target target = Target::strongestGroup;
};

// The upgrade phase between two phases, as the game design sets it (upgradesSettings).
struct UpgradesSettings {
    // Off in a new record, so the match flow goes straight from one phase to the next.
    bool enabled = false;
    std::vector<const UpgradeSO*> upgrades;  // the pool of the draw
    float upgradeScreenDuration = 10;        // seconds to choose before the first is taken
    float upgradePopupAppearDelay = 2;       // seconds between a fallen building and the next phase
    float hidePopupAfterUpgradeDelay = 1.2f;  // seconds from the effect to the popup closing
    float useUpgradeDelay = 0.4f;             // seconds from the choice to the effect
};

std::string_view UpgradeKindName(UpgradeSO::Kind kind);        // "stat", "merge", "swap"
std::string_view UpgradeTargetName(UpgradeSO::Target target);  // "strongestGroup", ...

}  // namespace game
