#pragma once
// BuildingLooks: dresses an opponent building's model for its conquest: battlements, a door,
// windows and banners on the walls (corner turrets on the bigger keeps), the flag folded at the
// roof's tip, smoke for the collapse, the conquest confetti and sound, and the BuildingGraphics
// that plays it all. Red parts (the roof, banners, turret roofs) turn to the player's blue when
// the building is taken.
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

namespace game {

// `model` is the building's graphics object, holding its walls (a box of `size` standing on
// y = 0) and its roof (a renderer whose material is named "Roof"), below the building.
void DressBuilding(engine::GameObject& model, glm::vec3 size);

}  // namespace game
