#pragma once
// The opponent buildings, built in code: a keep of procedural meshes with its guard units in
// front of it (facing the player's side, -z). Each building's health, size and garrison and the
// guards' cards are read from content/buildings.json (designdata/BuildingDesign.h), so a level's
// difficulty is set by which buildings it lists in levels.json.
//
// Registered names: those of buildings.json ("Tower", "Fort", "Castle", "Barracks", "Keep", and
// the boss levels' "Fortress").
#include <filesystem>

namespace game {

// Registers the building templates. Needs the unit pools registered (RegisterUnitTemplates).
// The file is read on the first call of the process; bad data throws engine::Error.
void RegisterBuildingTemplates(const std::filesystem::path& contentRoot);

}  // namespace game
