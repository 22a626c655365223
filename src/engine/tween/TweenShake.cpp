#include "engine/tween/TweenShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine::tween {

namespace {

// A unit vector at most maxDegrees away from `direction`, turned about a random perpendicular.
glm::vec3 Deviate(glm::vec3 direction, float maxDegrees) {
    glm::vec3 side = glm::cross(direction, glm::vec3(0, 1, 0));
    if (glm::dot(side, side) < 1e-6f) side = glm::cross(direction, glm::vec3(1, 0, 0));
    side = glm::normalize(side);
    const float spin = Random::Range(0.0f, 360.0f);
    const glm::vec3 axis = glm::angleAxis(glm::radians(spin), direction) * side;
    const float angle = Random::Range(-maxDegrees, maxDegrees);
    return glm::normalize(glm::angleAxis(glm::radians(angle), axis) * direction);
}

glm::vec3 RandomDirection() {
    for (;;) {
        const glm::vec3 v{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                          Random::Range(-1.0f, 1.0f)};
        const float len2 = glm::dot(v, v);
        if (len2 > 1e-4f && len2 <= 1) return v / std::sqrt(len2);
    }
}

}  // namespace

void DrawSwings(Record& r) {
    // Bounded so that a shake of absurd length cannot eat memory.
    const double swings =
        std::clamp(std::round(r.vibrato * static_cast<double>(r.duration)), 1.0, 100000.0);
    const int count = static_cast<int>(swings);
    const float randomness = std::clamp(r.randomness, 0.0f, 180.0f);
    r.swings.clear();
    r.swings.push_back(glm::vec3(0));
    glm::vec3 direction = RandomDirection();
    for (int i = 0; i < count; ++i) {
        const float fade = r.fadeOut ? 1.0f - static_cast<float>(i) / count : 1.0f;
        if (i > 0) {
            // Each swing heads back the other way, off by up to `randomness` degrees; harmonic
            // shakes stray a quarter as far.
            const float spread =
                r.shakeMode == ShakeRandomness::Full ? randomness : randomness * 0.25f;
            direction = Deviate(-direction, spread);
        }
        r.swings.push_back(r.strength * direction * fade);
    }
    r.swings.push_back(glm::vec3(0));
}

glm::quat ShakeOffset(const Record& r, float progress) {
    const std::size_t segments = r.swings.size() - 1;
    const float along = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(segments);
    const std::size_t i = std::min(static_cast<std::size_t>(along), segments - 1);
    const glm::vec3 euler = glm::mix(r.swings[i], r.swings[i + 1], along - static_cast<float>(i));
    return glm::quat(glm::radians(euler));
}

}  // namespace engine::tween
