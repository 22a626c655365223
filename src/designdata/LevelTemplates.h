#pragma once
// Level templates, read from levels.json in the data folder:
//
//   {"levels": [{"name": "level_three_buildings",
//                "buildings": [{"template": "Tower", "x": 0, "z": 20}, ...]}, ...]}
//
// Each entry becomes a template registered under its name (TemplateRegistry), which the world
// files name in their levels' "template". Instantiated, it is a root holding the buildings in
// attack order as its only children (BuildingManager keys buildings by sibling position), each
// built from a registered building template at (x, 0, z). Building templates must therefore be
// registered first. Bad data stops the load with one line naming the file and the field.
#include <filesystem>

namespace game {

void RegisterLevelTemplates(const std::filesystem::path& contentRoot);

}  // namespace game
