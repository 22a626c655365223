#pragma once
// UnitLooks: the fighters' procedural art. A fighter is put together from parts: legs and arms on
// joints that the clips swing, hands holding the card kind's weapon, and the kind's mark (a
// shield, a bow with a quiver, a staff with a pointed hat, heavy plates, a hood). One torso per
// merge level (plain; broader with shoulder plates; broadest with gold plates and a cape) and two
// accessories (a helmet from level 1, a plume and a glowing weapon from level 2). Clothes are in
// the player's colours, trimmed with the card's accent; UnitGraphics swaps the faction's colours
// for the opponent's. Also: the clips, the arrow and the bomb in flight, the sphere of an area
// burst, the particle bursts of an impact or a merge.
#include <memory>

#include "engine/render/Color.h"

namespace engine {
struct AnimatorController;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class UnitGraphics;

// What tells the card kinds apart on the field.
struct UnitLook {
    enum class Weapon { Sword, Bow, Hammer, Staff, Dagger };
    enum class Build { Plain, Heavy };
    Weapon weapon = Weapon::Sword;
    float bodyRadius = 0.35f;
    float bodyHeight = 1.5f;
    Build build = Build::Plain;
    // Trim of the clothes, the shield's rim and the plume; none (alpha 0) takes a neutral brown.
    engine::Color accent{0, 0, 0, 0};
};

// Default (idle and walk blended by speed), Attack (the weapon kind's swing, shot or slam, whose
// hit moment raises the attack event), Dead (a fall backwards) and Dragged (dangling from the
// player's finger, arms up and legs kicking), plus the overlay Hit (a short flinch on top of
// whatever plays, so a swing keeps its hit moment). The clips move the
// "Graphics" child of the animated object and its joints "LegL", "LegR", "ArmL", "ArmR". The
// walk cycle lasts as long as a stride takes at `moveSpeed`, so feet do not slide.
std::shared_ptr<const engine::AnimatorController> FighterController(const UnitLook& look,
                                                                    float moveSpeed);

// The bodies and accessories under graphicsObject, registered with `graphics`.
void BuildBody(engine::GameObject& graphicsObject, UnitGraphics& graphics, const UnitLook& look);

// The flying part of a projectile, looking along +z.
void BuildArrow(engine::Transform& graphic);
void BuildBomb(engine::Transform& graphic);

// A sphere of radius 1 under parent, so its scale is the burst's radius.
engine::Transform& BuildBurstSphere(engine::Transform& parent);

// A short white-gold burst of sparks, played at a hit.
engine::ParticleSystem& HitSpark(engine::Transform& parent);
// Puffs of road dust at the feet, emitted while its owner sets a rate.
engine::ParticleSystem& Dust(engine::Transform& parent);

// A one-shot burst of particles of `color` (played by its owner).
engine::ParticleSystem& Explosion(engine::Transform& parent, engine::Color color);

}  // namespace game
