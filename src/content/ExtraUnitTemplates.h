#pragma once
// The two lighter and heavier fighters beside the four basic kinds:
//   "ScoutGroup"   small, quick figures with short swords
//   "KnightGroup"  broad, tall figures with sword and shield
// Registered as group templates for the card files to name. Runs once per process, after
// RegisterUnitTemplates.
namespace game {

void RegisterExtraUnitTemplates();

}  // namespace game
