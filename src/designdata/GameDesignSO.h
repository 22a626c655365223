#pragma once
// The game design records: every designer-tuned value of the game. Loaded once from the JSON
// files under content/ (see designdata/GameDesignLoader.h), then read-only for the rest of the run.
// Default member values are the defaults of a newly authored record.
//
// Cards (UnitSO) are shared assets: allCards, startingDeck and firstNewCard point at the same
// objects, owned by whoever loaded the design (the loader, or a test fixture). Worlds are held by
// value because only the world list refers to them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designdata/UpgradeSO.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/render/Color.h"
#include "foundation/Range.h"
#include "foundation/Saturating.h"

namespace engine {
struct Sprite;
}

namespace game {

class PoolData;
class AudioData;

enum class AttackType : std::int32_t { Melee = 0, Ranged = 1 };

// One level of a world. `template` is a C++ keyword, hence `template_`.
struct Level {
    // The buildings in attack order with their guards; instantiated by MatchManager::PlayLevel.
    engine::ObjectTemplate template_;
    std::int32_t startingMoney = 0;                         // coins when the level starts
    std::int32_t currencyReward = 0;                        // gems for winning it
    std::shared_ptr<engine::Sprite> levelProgressionImage;  // map picture of the main menu
};

struct WorldSO {
    std::string worldName;
    std::vector<Level> levels;  // play order; the saved missionIndex indexes it
};

// One card.
struct UnitSO {
    struct Stats {
        float atk = 5;
        float health = 100;
        float moveSpeed = 3.5f;  // world units per second
        float rotationSpeed = 10;
        float visionRange = 3;
        float alliesAlertRange = 3;
        float atkRange = 1;           // never above visionRange: the loader lowers it
        float atkRate = 1.5f;         // attacks per second
        std::int32_t cardUsages = 0;  // shown as "x" and the number on the slot; negative hides it
        float cardUsageCooldown = 0;
        bool isAreaAtk = false;
        float areaAtkRange = 0;  // only meaningful with isAreaAtk
    };

    std::string id;  // key in saved records; unique among allCards, stable across versions
    std::string unitName;
    std::shared_ptr<engine::Sprite> icon;
    // The card's own colour on its face (name ribbon, badge ring), so cards tell apart at a
    // glance; alpha 0 when not authored (the face then uses its role's colour).
    engine::Color accent{0, 0, 0, 0};
    // One unit group: a root whose active descendants carry the Unit components, possibly one
    // arrangement of units per merge level.
    engine::ObjectTemplate template_;
    AttackType attackType = AttackType::Melee;
    Stats stats;
    const PoolData* projectilePool = nullptr;
    const PoolData* aoePool = nullptr;
    float moneyDropProbability = 1;  // chance that an opponent of this card pays coins on death
    RangeInt moneyDrop{5, 10};       // max excluded: 5 to 9
    const AudioData* attackSFX = nullptr;
};

// What a card does in a fight, as its face shows it: hits up close, shoots from afar, or strikes
// everything in a spot.
enum class CardRole { Melee, Ranged, Area };
inline CardRole RoleOf(const UnitSO& card) {
    if (card.stats.isAreaAtk) return CardRole::Area;
    return card.attackType == AttackType::Ranged ? CardRole::Ranged : CardRole::Melee;
}

// Cards dealt to the slot bar at once; the starting deck holds at least this many.
inline constexpr int kSlotCount = 3;
// Merge levels of a unit group (0 to 2): one arrangement of units each.
inline constexpr int kMergeLevels = 3;

// How a unit's merge level scales its stats and size.
class MergeUpgradeSO {
public:
    struct Settings {
        std::int32_t unitsRequiredToMerge = 2;  // base of the health and attack growth per level
        float statsIncrementPercent = 0.2f;     // growth of speed, ranges and attack rate
        float graphicsSizeIncrement = 0.3f;     // growth of drawn size and navigation radius
    };
};

struct GameDesignSO {
    bool tutorial = true;
    // A hand that follows the real pointer, for recording trailers; not part of the tutorials.
    bool videoHand = false;
    bool debugShowFPS = false;
    std::int32_t startingCurrency = 1;  // gems of a new player
    float enemyMoveSpeedMultiplier = 0.7f;
    std::vector<WorldSO> worlds;  // play order
    float flashAmount = 0.7f;     // 0 to 1
    std::vector<const UnitSO*> allCards;
    std::vector<const UnitSO*> startingDeck;
    const UnitSO* firstNewCard = nullptr;
    std::int32_t firstCardCost = 5;
    std::int32_t cardCostIncrement = 3;
    std::int32_t unitStartingCost = 10;
    std::int32_t unitCostIncrement = 10;
    UpgradesSettings upgradesSettings;  // the upgrade phase between two phases
    MergeUpgradeSO::Settings mergeSettings;
    // What a card level bought in the shop is worth: each level above 1 raises the card's base
    // health and attack by this fraction. 0 keeps levels as a number on the card face only.
    float cardLevelBonus = 0;

    // The shop's price of the next card after `cardsPurchased` bought: firstCardCost +
    // cardsPurchased x cardCostIncrement, at most the largest 32-bit number.
    std::int32_t CardCost(std::int32_t cardsPurchased) const {
        return SaturatingMulAdd(firstCardCost, cardsPurchased, cardCostIncrement);
    }

    // The factor on a card's base health and attack at `cardLevel` (1 for a new card).
    float CardLevelMultiplier(int cardLevel) const {
        return 1 + cardLevelBonus * static_cast<float>(cardLevel - 1);
    }

    // The card of allCards with this id, or none.
    const UnitSO* FindCard(std::string_view cardId) const {
        for (const UnitSO* card : allCards)
            if (card->id == cardId) return card;
        return nullptr;
    }
};

}  // namespace game
