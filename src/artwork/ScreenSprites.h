#pragma once
// ScreenSprites: the procedural pictures of the match screens, drawn once on first use and
// shared. White shapes are tinted by their Image's colour; the coin, gem and flags carry their own
// colours. Edges are antialiased from signed distances, so they stay smooth when scaled.
#include <memory>
#include <vector>

#include "designdata/GameDesignSO.h"
#include "engine/render/Color.h"

namespace engine {
struct Sprite;
}

namespace game::ScreenSprites {

// A white rounded rectangle with a nine-slice border, for panels, bars and buttons.
std::shared_ptr<engine::Sprite> RoundedRect();
// A white disc.
std::shared_ptr<engine::Sprite> Circle();
// A white five-pointed star.
std::shared_ptr<engine::Sprite> Star();
// A white right-pointing triangle (the play symbol).
std::shared_ptr<engine::Sprite> PlayArrow();
// A gold coin with a rim and a notch.
std::shared_ptr<engine::Sprite> Coin();
// A blue-violet gem.
std::shared_ptr<engine::Sprite> Gem();
// A pennant on a pole, in the opponent's or the player's colour.
std::shared_ptr<engine::Sprite> OpponentFlag();
std::shared_ptr<engine::Sprite> PlayerFlag();
// Card emblems: a weapon (or shield) in white on a round badge of the player's colour.
enum class Emblem { Sword, Bow, Hammer, Staff, Dagger, Shield };
std::shared_ptr<engine::Sprite> CardEmblem(Emblem emblem);

// The tutorials' pointing hand: a white glove with a dark outline and a blue cuff, its index
// finger up and leaning left. The fingertip sits at (kPointingHandTipX, kPointingHandTipY)
// (normalised, y down), which is where the hand's pivot goes so that positioning the hand places
// the fingertip.
std::shared_ptr<engine::Sprite> PointingHand();
inline constexpr float kPointingHandTipX = 0.30f, kPointingHandTipY = 0.08f;

// A card's role mark in white, to sit on a dark badge: a sword (melee), a bow with its arrow
// (ranged), a burst (area).
std::shared_ptr<engine::Sprite> RoleMark(CardRole role);

// Upgrade badges: a white symbol on a round violet badge with a gold rim.
enum class UpgradeIcon { Attack, Health, AttackSpeed, MoveSpeed, LevelUp, Swap, Prices };
inline constexpr int kUpgradeIconCount = 7;
std::shared_ptr<engine::Sprite> UpgradeBadge(UpgradeIcon icon);

// A soft white glow fading out from the centre.
std::shared_ptr<engine::Sprite> Glow();

// Menu pictures: a gear, a speaker with sound waves or crossed out, a phone shaking or crossed
// out, and the bright rays behind a revealed card.
std::shared_ptr<engine::Sprite> Gear();
std::shared_ptr<engine::Sprite> SoundOn();
std::shared_ptr<engine::Sprite> SoundOff();
std::shared_ptr<engine::Sprite> VibrationOn();
std::shared_ptr<engine::Sprite> VibrationOff();
std::shared_ptr<engine::Sprite> Rays();
// The map pictures of a world, one per level: a winding road through one spot per level, from
// the first at the bottom left to the boss's tower at the top right. On picture L the spots
// before L are won and spot L is marked as the level to play. Drawn fresh on every call.
enum class MapTheme { Meadow, Mountains, Embers };
std::vector<std::shared_ptr<engine::Sprite>> LevelMaps(MapTheme theme, int levels);

// The factions' colours, shared with the world's materials.
inline constexpr engine::Color kPlayerColor{0.16f, 0.45f, 0.95f, 1};
inline constexpr engine::Color kOpponentColor{0.88f, 0.20f, 0.18f, 1};
inline constexpr engine::Color kGold{1.0f, 0.78f, 0.18f, 1};

}  // namespace game::ScreenSprites
