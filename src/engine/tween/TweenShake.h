#pragma once
// Internal to the tween module: the swings of a rotation shake, drawn once when it starts.
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenRecord.h"

namespace engine::tween {

// Fills r.swings: rest, one Euler offset per swing (vibrato x duration of them, fading when
// fadeOut), rest again.
void DrawSwings(Record& r);
// The rotation offset `progress` (0..1) along the swings.
glm::quat ShakeOffset(const Record& r, float progress);

}  // namespace engine::tween
