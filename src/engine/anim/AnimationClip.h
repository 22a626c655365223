#pragma once
// AnimationClip: keyframed local position, rotation and scale of named descendants of the
// animated object, plus events at authored normalized times. Clips are plain data, built in code.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

enum class Interpolation {
    Linear,  // straight between keys
    Smooth   // ease in and out between keys (smoothstep), so motion rests on each key
};

struct VectorKey {
    float time = 0;  // seconds from the clip's start
    glm::vec3 value{0};
};

struct RotationKey {
    float time = 0;
    glm::quat value{1, 0, 0, 0};
};

// The animated values of one transform. `path` names it below the animated object: "" is the
// object itself, "Body/Arm" a grandchild (see Transform::Find). Empty key lists leave that value
// alone. Keys are sorted by time.
struct TransformTrack {
    std::string path;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<VectorKey> position;
    std::vector<RotationKey> rotation;
    std::vector<VectorKey> scale;
};

// Calls OnAnimationEvent(function) on the receiver when playback passes `normalizedTime`
// (0 = start, 1 = end of the clip).
struct AnimationEvent {
    float normalizedTime = 0;
    std::string function;
};

struct AnimationClip {
    std::string name;
    float length = 1;   // seconds; at least one frame
    bool loop = false;  // a looping clip wraps; a clip that does not loop holds its last pose
    std::vector<TransformTrack> tracks;
    std::vector<AnimationEvent> events;
};

}  // namespace engine
