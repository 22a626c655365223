#pragma once
// Helpers the combat code shares: the one test for a target that cannot be fought, and the
// readers of an overlap query's results.
#include <glm/vec3.hpp>

namespace engine {
class Collider;
}

namespace game {

class Damageable;

class GameUtil {
public:
    // True for none, a destroyed entity or a dead one. Pass pointers read from a Ref, so that a
    // destroyed entity arrives as none.
    static bool IsDeadOrNull(const Damageable* entity);
    // The living Damageable nearest to point among the first collidersCount volumes (each read
    // on the volume's own object; empty entries skipped; ties to the earlier entry), or none.
    static Damageable* NearestAlive(glm::vec3 point, engine::Collider* const* colliders,
                                    int collidersCount);
    // Whether one of the first collidersCount volumes carries target on its own object.
    static bool ContainsTarget(const Damageable* target, engine::Collider* const* colliders,
                               int collidersCount);
    // Whether the angle between the directions is below angle degrees (0 when either is ~zero).
    static bool IsLooking(glm::vec3 lookDir, glm::vec3 targetDir, float angle = 45);
};

}  // namespace game
