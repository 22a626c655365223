#pragma once
// Loads the game design from the data folder:
//
//   game_design.json   the global settings; names the cards (allCards, startingDeck,
//                      firstNewCard: card file names) and the worlds (worlds: world file names)
//   cards/<name>.json  one card (UnitSO) with its stats
//   worlds/<name>.json one world with its levels; each level names its template
//   upgrades/<name>.json one upgrade (UpgradeSO), named by upgradesSettings.upgrades
//
// Every field is optional and takes the record's default when absent. Template, pool, sound and
// sprite names are looked up in the registries (foundation/Registry.h), so those must be filled
// first. Bad data stops the load with engine::Error whose message is one line naming the file and
// the field: a missing or unparsable file, a wrong type, an unknown or repeated card, an unknown
// asset name, a negative price, a world without levels, no world at all. An atkRange above
// visionRange is lowered to it with a warning. Upgrades are checked too: kind, target, stat,
// amount (above 0, at most 5), weight (above 0), icon, card; and the upgrade settings: delays not
// negative, a choosing time above 0, at least one upgrade when the upgrade phase is on.
#include <filesystem>
#include <memory>
#include <vector>

#include <string>

#include <nlohmann/json.hpp>

#include "designdata/GameDesignSO.h"
#include "designdata/UpgradeSO.h"

namespace game {

class JsonReader;

// The loaded design and the cards it points at; keep it alive while the design is in use.
struct GameDesignContent {
    GameDesignSO design;
    std::vector<std::unique_ptr<UnitSO>> cards;
    std::vector<std::unique_ptr<UpgradeSO>> upgrades;
};

std::unique_ptr<GameDesignContent> LoadGameDesign(const std::filesystem::path& contentRoot);

// The fields of one card record (the object `card` of r's file, its field names prefixed with
// `prefix` in messages), into `out`. The id is required; the template is not (guards are built
// with their building).
void ReadCard(const JsonReader& r, const nlohmann::json& card, const std::string& prefix,
              UnitSO& out);

}  // namespace game
