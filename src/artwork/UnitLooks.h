#pragma once
// UnitLooks: the fighters' procedural art. One body per merge level (plain, broader, caped) with
// a helmet and a shield or band as accessories and the card kind's weapon; the animation every
// fighter shares; the arrow and the bomb in flight with their streaks; the sphere of an area
// burst; the particle bursts of an impact or a merge. Bodies are built in the player's colours;
// UnitGraphics swaps the tunic to the opponent's.
#include <memory>

#include "engine/render/Color.h"

namespace engine {
class AnimatorController;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class UnitGraphics;

// What tells the card kinds apart on the field.
struct UnitLook {
    enum class Weapon { Sword, Bow, Hammer, Staff };
    Weapon weapon = Weapon::Sword;
    float bodyRadius = 0.35f;
    float bodyHeight = 1.5f;
};

// Default (idle and walk blended by speed), Attack (a lunge whose hit moment raises the attack
// event) and Dead. All clips move the "Graphics" child of the animated object.
std::shared_ptr<const engine::AnimatorController> FighterController();

// The bodies and accessories under graphicsObject, registered with `graphics`.
void BuildBody(engine::GameObject& graphicsObject, UnitGraphics& graphics, const UnitLook& look);

// The flying part of a projectile, looking along +z.
void BuildArrow(engine::Transform& graphic);
void BuildBomb(engine::Transform& graphic);

// A sphere of radius 1 under parent, so its scale is the burst's radius.
engine::Transform& BuildBurstSphere(engine::Transform& parent);

// A one-shot burst of particles of `color` (played by its owner).
engine::ParticleSystem& Explosion(engine::Transform& parent, engine::Color color);

}  // namespace game
