/*
 * Carries the player's record through its life: Init fills a fresh one from the published design,
 * ApplyMembers overlays loaded members, and Repair brings counters, level position and deck back
 * within what the design offers. NextLevel and GetDeckUnitSave rely on valid indexes and correct
 * nothing, so a loaded record should pass through Repair before they run. The deck stores
 * positions in currentCollectionList rather than cards, so removing or reordering entries there
 * would silently change the deck.
 */
#include "progress/PlayerSave.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <algorithm>

#include "analytics/AnalyticsManager.h"
#include "designdata/GameDesign.h"
#include "engine/core/Log.h"
#include "foundation/Saturating.h"
#include "progress/SaveJson.h"

namespace game {

void PlayerSave::Init() {
    const GameDesignSO* config = GameDesign::config;
    BF_ASSERT(config, "the game design is published before the saved records are created");
    // Clearing first makes a repeated Init replace the collection instead of appending to it.
    currentCollectionList.clear();
    for (const game::UnitSO* card : config->startingDeck) {
        UnitSave entry;
        entry.SetUnitSO(*card);
        currentCollectionList.push_back(std::move(entry));
    }
    // These positions presuppose at least three starting cards; GetDeckUnitSave asserts on a
    // position outside the collection.
    currentDeckIndexInCollection = {0, 1, 2};
    currency = config->startingCurrency;
}

void PlayerSave::NextLevel() {
    const GameDesignSO* config = GameDesign::config;
    BF_ASSERT(config && !config->worlds.empty(), "a level was won, so the design has worlds");
    AnalyticsManager::LevelCompleted();
    levelIndex = SaturatingAdd(levelIndex, 1);
    const WorldSO& world = config->worlds[static_cast<std::size_t>(worldIndex)];
    // Read before missionIndex moves on, because the reward belongs to the level just won.
    const std::int32_t reward = world.levels[static_cast<std::size_t>(missionIndex)].currencyReward;
    currency = SaturatingAdd(currency, reward);
    AnalyticsManager::GemsObtained(reward);  // after the addition: it reports the new balance
    missionIndex += 1;
    if (missionIndex >= static_cast<std::int32_t>(world.levels.size())) {
        missionIndex = 0;
        // With two worlds, finishing world 1 gives (1 + 1) % 2 = 0, so play continues at the first
        // level of world 0.
        worldIndex = (worldIndex + 1) % static_cast<std::int32_t>(config->worlds.size());
    }
    SetDirty();
}

std::int32_t PlayerSave::CardLevel(std::string_view cardId) const {
    // The first entry with the id decides, should the collection hold it twice.
    for (const UnitSave& entry : currentCollectionList)
        if (entry.UnitSOId() == cardId) return entry.level;
    return 1;
}

// The reference points into the collection's storage, so it must not be kept across an addition to
// the collection, which may move the entries.
UnitSave& PlayerSave::GetDeckUnitSave(int index) {
    BF_ASSERT(index >= 0 && static_cast<std::size_t>(index) < currentDeckIndexInCollection.size(),
              "deck slot out of range");
    const std::int32_t entry = currentDeckIndexInCollection[static_cast<std::size_t>(index)];
    BF_ASSERT(entry >= 0 && static_cast<std::size_t>(entry) < currentCollectionList.size(),
              "deck entry outside the collection");
    return currentCollectionList[static_cast<std::size_t>(entry)];
}

bool PlayerSave::IsUsableCard(std::int32_t index, const GameDesignSO& config) const {
    // The bounds are tested first, so a negative or outdated index never reaches the vector.
    return index >= 0 && static_cast<std::size_t>(index) < currentCollectionList.size() &&
           config.FindCard(currentCollectionList[static_cast<std::size_t>(index)].UnitSOId());
}

std::vector<std::string> PlayerSave::Repair(const GameDesignSO& config) {
    std::vector<std::string> notes;

    // Pairing each name with a pointer lets one loop check and correct the three counters in
    // place. The note is written before the reset, so it still shows the bad value.
    for (auto [name, field] : {std::pair{"currency", &currency},
                               {"levelIndex", &levelIndex},
                               {"cardPurchased", &cardPurchased}}) {
        if (*field < 0) {
            notes.push_back(fmt::format("{} {} is negative; now 0", name, *field));
            *field = 0;
        }
    }

    const auto worldCount = static_cast<std::int32_t>(config.worlds.size());
    // A design without worlds offers no valid index to fall back to, so the position is then left
    // as it is.
    if (worldCount > 0) {
        if (worldIndex < 0 || worldIndex >= worldCount) {
            notes.push_back(
                fmt::format("worldIndex {} is not one of the {} worlds; back to the "
                            "first level of the first world",
                            worldIndex, worldCount));
            worldIndex = 0;
            // The old mission number belonged to another world, so it is not carried over.
            // Resetting it here also keeps the check below from adding a second note.
            missionIndex = 0;
        }
        const auto levelCount = static_cast<std::int32_t>(
            config.worlds[static_cast<std::size_t>(worldIndex)].levels.size());
        if (levelCount > 0 && (missionIndex < 0 || missionIndex >= levelCount)) {
            notes.push_back(
                fmt::format("missionIndex {} is not one of the {} levels of world {}; "
                            "back to its first level",
                            missionIndex, levelCount, worldIndex));
            missionIndex = 0;
        }
    }

    const std::vector<std::int32_t> before = currentDeckIndexInCollection;
    std::vector<std::int32_t> deck;
    std::vector<std::size_t> holes;
    // Good entries keep their slot and the rest become holes. With five usable cards, a deck of 4,
    // 4, 9 becomes 4, -1, -1; the holes then take 0 and 1, giving 4, 0, 1.
    for (std::size_t slot = 0; slot < kDeckSize; ++slot) {
        const bool present = slot < before.size();
        const std::int32_t entry = present ? before[slot] : -1;
        if (present && IsUsableCard(entry, config) &&
            std::find(deck.begin(), deck.end(), entry) == deck.end()) {
            deck.push_back(entry);
        } else {
            // The placeholder keeps later slots in place, and it cannot be mistaken for a card
            // because IsUsableCard rejects negative indexes.
            deck.push_back(-1);
            holes.push_back(slot);
        }
    }
    // Captures by reference, so each call sees the slots filled and the cards added since the
    // previous one.
    auto nextFree = [&]() -> std::int32_t {
        for (std::size_t i = 0; i < currentCollectionList.size(); ++i) {
            const auto index = static_cast<std::int32_t>(i);
            if (IsUsableCard(index, config) &&
                std::find(deck.begin(), deck.end(), index) == deck.end())
                return index;
        }
        return -1;
    };
    std::vector<std::string> added;
    for (std::size_t slot : holes) {
        std::int32_t entry = nextFree();
        // Runs only while the slot has no card, adding starting cards one at a time and stopping
        // as soon as one can be dealt. Owned ids are skipped, so the collection gains no
        // duplicates.
        for (auto card = config.startingDeck.begin();
             entry < 0 && card != config.startingDeck.end(); ++card) {
            const bool owned =
                std::any_of(currentCollectionList.begin(), currentCollectionList.end(),
                            [&](const UnitSave& u) { return u.UnitSOId() == (*card)->id; });
            if (owned) continue;
            currentCollectionList.emplace_back((*card)->id);
            added.push_back((*card)->id);
            entry = nextFree();
        }
        deck[slot] = entry;
    }
    // Too few cards even with the starting ones: the design is broken, keep what can be dealt.
    std::erase(deck, -1);

    if (!added.empty())
        notes.push_back(fmt::format("too few usable cards for a deck; added the starting cards {}",
                                    fmt::join(added, ", ")));
    // Comparing with the untouched copy also catches surplus entries: 0, 1, 2, 3 differs from the
    // rebuilt 0, 1, 2 and is reported.
    if (deck != before) {
        notes.push_back(fmt::format("deck [{}] is not {} different usable cards; now [{}]",
                                    fmt::join(before, ", "), kDeckSize, fmt::join(deck, ", ")));
        currentDeckIndexInCollection = std::move(deck);
    }
    return notes;
}

void PlayerSave::WriteMembers(nlohmann::ordered_json& object) const {
    // An ordered_json object keeps insertion order, so the order of these statements is the order
    // of the members in the text.
    object["currency"] = currency;
    object["cardPurchased"] = cardPurchased;
    object["levelIndex"] = levelIndex;
    object["worldIndex"] = worldIndex;
    object["missionIndex"] = missionIndex;
    nlohmann::ordered_json collection = nlohmann::ordered_json::array();
    for (const UnitSave& entry : currentCollectionList) collection.push_back(entry.ToJson());
    object["currentCollectionList"] = std::move(collection);
    object["currentDeckIndexInCollection"] = currentDeckIndexInCollection;
    object["formationSwapTutorial"] = formationSwapTutorial;
}

void PlayerSave::ApplyMembers(const nlohmann::json& object) {
    // All reading goes into a copy that replaces this record only at the end, so an error thrown
    // half way leaves the current progress unchanged.
    PlayerSave next = *this;
    next.ReadBaseMembers(object);
    save_json::Read(object, "currency", next.currency);
    save_json::Read(object, "cardPurchased", next.cardPurchased);
    save_json::Read(object, "levelIndex", next.levelIndex);
    save_json::Read(object, "worldIndex", next.worldIndex);
    save_json::Read(object, "missionIndex", next.missionIndex);
    // Without this member the present collection stays; a list that is there replaces it whole,
    // even when empty. The indexed name passed along, such as currentCollectionList[2], tells
    // FromJson which entry it is reading.
    if (const auto it = object.find("currentCollectionList"); it != object.end()) {
        if (!it->is_array()) throw engine::Error("currentCollectionList is not a list");
        std::vector<UnitSave> collection;
        for (std::size_t i = 0; i < it->size(); ++i)
            collection.push_back(
                UnitSave::FromJson((*it)[i], fmt::format("currentCollectionList[{}]", i)));
        next.currentCollectionList = std::move(collection);
    }
    save_json::Read(object, "currentDeckIndexInCollection", next.currentDeckIndexInCollection);
    save_json::Read(object, "formationSwapTutorial", next.formationSwapTutorial);
    *this = next;
}

}  // namespace game
