#pragma once
// BuildingDesign: the opponent buildings' tuning, read from content/buildings.json:
//
//   guards     {"melee": CARD, "ranged": CARD}: the guards' card records, with the fields of a
//              card file (no template: a guard is built with its building)
//   buildings  [{name, health, width, height, depth, meleeGuards, archerGuards, guardLevel}]:
//              one building template each, registered under its name for levels.json to list;
//              the guards stand in front of its walls, archers behind the swords, at guardLevel
//              (the merge level, 0 to 2)
//
// Bad data stops the load with one engine::Error line naming the file and the field, as the
// other content files: a wrong type, a missing or repeated name, a health or a size of 0 or
// less, a negative guard count, a guard level out of range, an unknown pool or sound.
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "designdata/GameDesignSO.h"

namespace game {

struct BuildingDesign {
    struct Kind {
        std::string name;
        UnitSO card;  // the building's own record: its health; it neither attacks nor pays
        glm::vec3 size{4};
        int meleeGuards = 0;
        int archerGuards = 0;
        int guardLevel = 0;
    };
    UnitSO meleeGuard;
    UnitSO archerGuard;
    std::vector<Kind> kinds;
};

// Needs the pools and sounds that the guard cards name registered.
BuildingDesign LoadBuildingDesign(const std::filesystem::path& contentRoot);

}  // namespace game
