#pragma once
// The opponent buildings, built in code: a keep of procedural meshes with its guard units in
// front of it (facing the player's side, -z). Each building and guard kind has its own card
// record here (health, attack, ranges), so a level's difficulty is set by which buildings it
// lists in levels.json.
//
// Registered names: "Tower" (three guards), "Fort" (four), "Castle" (five, sturdier),
// "Barracks" (five), "Keep" (seven) and the boss levels' "Fortress" (nine).
namespace game {

struct UnitSO;

// Registers the building templates. Needs the unit pools registered (RegisterUnitTemplates).
void RegisterBuildingTemplates();

// The card records of the guards and buildings (for tests and tools).
const UnitSO& MeleeGuardCard();
const UnitSO& ArcherGuardCard();

}  // namespace game
