#pragma once
// BuildingLooks: an opponent building's model, dressed for its conquest: stone walls under a red
// roof, battlements, a door, windows and banners on the walls (corner turrets on the bigger
// keeps), the flag folded at the roof's tip, smoke for the collapse, the conquest confetti and
// sound, and the BuildingGraphics that plays it all; beside the model, the rubble and banners
// that fall with it (ConquestDebris). Red parts (the roof, banners, turret roofs) turn to the
// player's blue when the building is taken.
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

namespace game {

// Builds the model under `model`, the building's graphics object (a child of the building):
// walls of `size` standing on y = 0 and everything above and on them; the debris of its fall
// goes under the building itself, so it neither sinks with the model nor changes colour.
void BuildBuildingModel(engine::GameObject& model, glm::vec3 size);

}  // namespace game
