/*
 * Reads buildings.json into one BuildingDesign: first the two guard cards, then the list of
 * buildings, each with a minimal card record of its own. ReadGuard and ReadKind take a path prefix
 * so that an error names the exact field. The code relies on Fail not returning, since the lines
 * after a failed check use the pointer or value just checked. Unknown keys only bring a warning.
 */
#include "designdata/BuildingDesign.h"

#include <set>

#include "designdata/GameDesignLoader.h"
#include "designdata/JsonReader.h"

namespace game {

namespace {

using nlohmann::json;

// Hands the prefix "guards.melee." or "guards.ranged." to the card reader, so a fault inside a
// guard's card is reported with its full path.
void ReadGuard(const JsonReader& r, const json& guards, const char* key, UnitSO& out) {
    const std::string field = fmt::format("guards.{}", key);
    const json* o = r.Object(guards, key, field);
    if (!o) r.Fail(field, "missing: the buildings need both guard records");
    ReadCard(r, *o, field + ".", out);
}

BuildingDesign::Kind ReadKind(const JsonReader& r, const json& o, const std::string& p) {
    BuildingDesign::Kind kind;
    r.Read(o, "name", p + "name", kind.name);
    if (kind.name.empty()) r.Fail(p + "name", "missing: every building needs a template name");
    r.CheckName(p + "name", kind.name);
    float health = 0;
    // The true flag shuts out the lower bound: a health of 0 is refused, as is a width of 0 below,
    // while a guard count of 0 passes.
    r.Read(o, "health", p + "health", health, {0, 1e7, true});
    // The building's record: its health; it neither attacks, sees nor pays out.
    kind.card.id = kind.name;
    // The template name doubles as the card's id and unit name, so renaming a building changes all
    // three.
    kind.card.unitName = kind.name;
    kind.card.stats.health = health;
    kind.card.stats.atk = 0;
    kind.card.stats.visionRange = 0;
    kind.card.stats.atkRange = 0;
    kind.card.moneyDropProbability = 0;
    // Pairs each key with a pointer to its target, so one range check serves all three sizes.
    for (auto [key, value] :
         {std::pair{"width", &kind.size.x}, {"height", &kind.size.y}, {"depth", &kind.size.z}}) {
        r.Read(o, key, p + key, *value, {0, 100, true});
    }
    for (auto [key, value] :
         {std::pair{"meleeGuards", &kind.meleeGuards}, {"archerGuards", &kind.archerGuards}}) {
        r.Read(o, key, p + key, *value, {0, 50});
    }
    r.Read(o, "guardLevel", p + "guardLevel", kind.guardLevel);
    // The upper bound follows kMergeLevels. With levels 0 to 2, a value of 3 fails with "3 is not
    // a merge level (0 to 2)".
    if (kind.guardLevel < 0 || kind.guardLevel >= kMergeLevels)
        r.Fail(p + "guardLevel",
               fmt::format("{} is not a merge level (0 to {})", kind.guardLevel, kMergeLevels - 1));
    r.WarnUnknown(o, p,
                  {"name", "health", "width", "height", "depth", "meleeGuards", "archerGuards",
                   "guardLevel"});
    return kind;
}

}  // namespace

BuildingDesign LoadBuildingDesign(const std::filesystem::path& contentRoot) {
    const JsonReader r(contentRoot, "buildings.json");
    const json& o = r.Root();
    BuildingDesign design;
    const json* guards = r.Object(o, "guards", "guards");
    if (!guards) r.Fail("guards", "missing: the buildings need their guard records");
    ReadGuard(r, *guards, "melee", design.meleeGuard);
    ReadGuard(r, *guards, "ranged", design.archerGuard);
    r.WarnUnknown(*guards, "guards.", {"melee", "ranged"});

    const json* list = r.List(o, "buildings", "buildings");
    if (!list || list->empty()) r.Fail("buildings", "no building");
    std::set<std::string> names;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The index counts from 0, so a bad width in the second building is reported as
        // buildings[1].width.
        const std::string field = fmt::format("buildings[{}]", i);
        if (!(*list)[i].is_object()) r.Fail(field, "expected an object");
        BuildingDesign::Kind kind = ReadKind(r, (*list)[i], field + ".");
        // The insert fails when the name is already in the set. It has to come before the move
        // below, which empties the name.
        if (!names.insert(kind.name).second)
            r.Fail(field + ".name", fmt::format("building '{}' listed twice", kind.name));
        design.kinds.push_back(std::move(kind));
    }
    r.WarnUnknown(o, "", {"guards", "buildings"});
    return design;
}

}  // namespace game
