#pragma once
#include <cstdint>

namespace game {

// The side an entity fights for. Not stored with a template: every entity reads as Player until
// Damageable::Initialize sets it.
enum class Faction : std::int32_t { Player = 0, Opponent = 1 };

}  // namespace game
