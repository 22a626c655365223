#pragma once
// The fighters' templates, assembled from their procedural art (artwork/UnitLooks.h): one unit
// group template per card kind, with the arrangements of units per merge level, and the pooled
// projectile and area burst.
//
// Registered names (the card files name them):
//   templates  "MeleeGroup", "RangedGroup", "MeleeAreaGroup", "RangedAreaGroup", and the lighter
//              and heavier fighters "ScoutGroup" (small, quick, short swords) and "KnightGroup"
//              (broad, tall, sword and shield)
//   pools      "ArrowPool" (Projectile), "BombPool" (Projectile), "BurstPool" (AreaOfEffect)
// A group template finds its card at instantiation: the card of the design whose template has
// the group template's name.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "artwork/UnitLooks.h"
#include "engine/core/ObjectTemplate.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class HealthBar;
class PoolData;
struct UnitSO;

// One unit: volume and hurtbox, navigation agent, Unit with its brains' layer masks, loot
// dropper, animated body (bodies and accessories per level, player materials with their opponent
// counterparts), health bar. card may be none until the design is known (Initialize needs it).
engine::GameObject* BuildUnit(const UnitSO* card, const UnitLook& look, engine::Transform* parent,
                              glm::vec3 localPosition);

// A world-space health bar turned to the camera at localPosition under parent: a dark frame
// round the damage strip and the fill, `size` in world units before the bar's width scale.
// Starts in the opponent's colours; the caller sets the faction styles, ranges and body (a bar
// with a body keeps localPosition's height above it, see HealthBar).
HealthBar& BuildHealthBar(engine::Transform& parent, glm::vec3 localPosition, glm::vec2 size);

// A unit group template of that name: one arrangement of units per merge level, each unit
// built with `look`. The card is the design's card whose template has this name.
engine::ObjectTemplate UnitGroupTemplate(std::string name, const UnitLook& look);

// Registers the group templates and the pools. Runs once per process.
void RegisterUnitTemplates();
// The pools the scene's PoolManager must create.
std::vector<PoolData*> UnitPools();

}  // namespace game
