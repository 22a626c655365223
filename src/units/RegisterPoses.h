#pragma once
// RegisterPoses: named local poses (position, rotation, scale) of a unit's body, set at once or
// tweened. The unit uses "Idle" and "Move".
//
// @warning Pose names are authored with the templates: a repeated name or an unknown one is a
// bug and asserts.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

class RegisterPoses : public engine::Component {
public:
    struct Pose {
        std::string name;
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1};
    };

    std::vector<Pose> poses;  // stored with the template

    void SetPose(std::string_view poseName);
    // Position, rotation and scale tweened together over duration seconds (default ease).
    void SetPose(std::string_view poseName, float duration);

private:
    const Pose& Find(std::string_view poseName);

    std::map<std::string, std::size_t, std::less<>>
        posesDict_;  // index in poses, built on first use
};

}  // namespace game
