/*
 * Finds a pose by name, then either writes it to the local transform or starts three tweens of
 * equal duration towards it.
 */
#include "units/RegisterPoses.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

const RegisterPoses::Pose& RegisterPoses::Find(std::string_view poseName) {
    // The index is built only while empty, so poses added or renamed after the first lookup are
    // not picked up.
    if (posesDict_.empty()) {
        for (std::size_t i = 0; i < poses.size(); ++i) {
            const bool added = posesDict_.emplace(poses[i].name, i).second;
            BF_ASSERT(added, "two poses share a name");
        }
    }
    auto it = posesDict_.find(poseName);
    BF_ASSERT(it != posesDict_.end(), "unknown pose name");
    return poses[it->second];
}

void RegisterPoses::SetPose(std::string_view poseName) {
    const Pose& pose = Find(poseName);
    transform().SetLocalPosition(pose.position);
    transform().SetLocalRotation(pose.rotation);
    transform().SetLocalScale(pose.scale);
}

void RegisterPoses::SetPose(std::string_view poseName, float duration) {
    const Pose& pose = Find(poseName);
    engine::Tweens::LocalMove(transform(), pose.position, duration);
    // glm::eulerAngles returns radians, so a quarter turn of about 1.571 is passed on as 90.
    engine::Tweens::LocalRotate(transform(), glm::degrees(glm::eulerAngles(pose.rotation)),
                                duration);
    engine::Tweens::Scale(transform(), pose.scale, duration);
}

}  // namespace game
