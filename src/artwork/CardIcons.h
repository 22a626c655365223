#pragma once
// CardIcons: the card faces show a small portrait of the card's own fighter. At start-up each
// card's group template is built once out of sight, the level-0 body of its first unit is posed
// in a three-quarter front view under the game's light, drawn offscreen and kept as a picture
// on a soft round backdrop with a ground shadow, in the player's colours.
//
// Without a renderer (headless runs with no display) nothing is drawn and the cards keep the
// emblems their files name.
#include <memory>

namespace engine {
struct Sprite;
}

namespace game {

struct GameDesignContent;
struct UnitSO;

// Side of an icon picture in pixels.
inline constexpr int kCardIconSize = 256;

// The portrait of the card's fighter, or none without a renderer or when the card's template
// builds no unit body (one warning line). Draws a frame offscreen: call it at start-up, before
// the scene's cameras and screens exist.
std::shared_ptr<engine::Sprite> RenderCardIcon(const UnitSO& card);

// Gives every card of the design its portrait; cards that get none keep their emblem.
void UseUnitPortraitsAsCardIcons(GameDesignContent& content);

}  // namespace game
