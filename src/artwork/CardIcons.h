#pragma once
// CardIcons: the card faces show a small portrait of the card's own fighter. At start-up each
// card's group template is built once out of sight, the level-0 body of its first unit is posed
// in a three-quarter front view under the game's light, drawn offscreen and kept as a picture
// on a soft round backdrop with a ground shadow, in the player's colours.
//
// Without a renderer (headless runs with no display) nothing is drawn and the cards keep the
// emblems their files name.
//
// The pictures can be kept in a cache file, keyed by a hash of everything a picture is drawn
// from (the posed figure's meshes, colours and places, the camera, the light, the renderer's
// programs and the backdrop's style): a start-up whose cards look as before reads the pictures
// instead of drawing them. A cache file that cannot be read, is damaged or was drawn from other
// content is reported in one line and the pictures are drawn (and kept) again.
#include <filesystem>
#include <memory>

namespace engine {
struct Sprite;
}

namespace game {

struct GameDesignContent;
struct UnitSO;

// Side of an icon picture in pixels.
inline constexpr int kCardIconSize = 256;

// Gives every card of the design its portrait; cards that get none (no renderer, or a template
// that builds no unit body: one warning line) keep their emblem. Draws frames offscreen: call it
// at start-up, before the scene's cameras and screens exist.
void UseUnitPortraitsAsCardIcons(GameDesignContent& content);

// Where UseUnitPortraitsAsCardIcons keeps its pictures (the file `cardIcons.cache` in it); empty
// (the default) keeps none.
void SetCardIconCacheFolder(std::filesystem::path folder);

}  // namespace game
