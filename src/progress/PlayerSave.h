#pragma once
// PlayerSave: the player's progress, kept in PlayerData.dat: gems, cards bought, the next level,
// the card collection and the deck.
//
// Invariants (kept by the operations here and by the screens that change the record, and
// restored by Repair for a loaded file that breaks them): the deck holds exactly 3 pairwise
// different indexes into the collection, each naming a card the design knows; worldIndex and
// missionIndex name a world and one of its levels. The collection only grows; an entry whose
// card the design no longer knows stays in it (the card returns if the design regains it) but is
// never dealt or shown.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progress/SaveData.h"
#include "progress/UnitSave.h"

namespace game {

struct GameDesignSO;

class PlayerSave : public SaveData {
public:
    static constexpr std::size_t kDeckSize = 3;  // the slot bar's slots

    std::int32_t currency = 0;       // gems
    std::int32_t cardPurchased = 0;  // cards bought in the shop so far
    std::int32_t levelIndex = 0;     // levels won so far, over all worlds; never reset
    std::int32_t worldIndex = 0;     // into config.worlds
    std::int32_t missionIndex = 0;   // into that world's levels: the level to play next
    std::vector<UnitSave> currentCollectionList;             // owned cards, in order obtained
    std::vector<std::int32_t> currentDeckIndexInCollection;  // slot i -> collection index
    bool formationSwapTutorial = false;

    // The starting collection (config.startingDeck at level 1), deck 0, 1, 2 and the starting
    // gems. Does not mark the record dirty (the save component does).
    void Init() override;

    // A level was won: report it, count it, credit its gems (reported with the new balance; the
    // count and the gems stop at the largest 32-bit number),
    // move on to the next level (wrapping to the next world, and after the last world to the
    // first), and mark the record dirty.
    void NextLevel();

    // The card in deck slot `index` (0 to 2).
    UnitSave& GetDeckUnitSave(int index);

    // The level of the owned card with this id; 1 when it is not owned.
    std::int32_t CardLevel(std::string_view cardId) const;

    // Whether collection entry `index` exists and names a card the design knows: only those are
    // dealt or shown.
    bool IsUsableCard(std::int32_t index, const GameDesignSO& config) const;

    // Restores the invariants after loading a file written by an older design or damaged by
    // hand; returns one note per repair (empty when the record was sound). The rules:
    //  - a negative currency, levelIndex or cardPurchased becomes 0.
    //  - worldIndex outside config.worlds: back to the first level of the first world;
    //    missionIndex outside its world's levels: back to that world's first level.
    //  - deck: a slot keeps its entry when it is a usable card not already in an earlier slot;
    //    the other slots (and missing ones; entries past the third are dropped) get the usable
    //    cards not yet in the deck, lowest collection index first. When the collection has too
    //    few usable cards, the starting cards it lacks are added to it first.
    std::vector<std::string> Repair(const GameDesignSO& config);

protected:
    void WriteMembers(nlohmann::ordered_json& object) const override;
    void ApplyMembers(const nlohmann::json& object) override;
};

}  // namespace game
