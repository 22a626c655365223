#pragma once
// AnimatorController: the states and float parameters an Animator plays. Shared, read-only data:
// many animators may play one controller, and it is not changed once one of them plays it (what
// they derive from it is made once for them all).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

// One entry of a 1-D blend: the clip that plays alone when the parameter equals `threshold`.
struct BlendPoint {
    float threshold = 0;
    std::shared_ptr<const AnimationClip> clip;
};

struct AnimatorState {
    std::string name;
    // Either one clip, or a 1-D blend driven by the float parameter `blendParameter` (points
    // sorted by threshold; between two points the clips are mixed linearly, outside them the
    // nearest point plays alone).
    std::shared_ptr<const AnimationClip> clip;
    std::string blendParameter;
    std::vector<BlendPoint> blend;
    float speed = 1;
    // When not empty: on reaching the end of a non-looping motion, cross-fade to this state over
    // exitFade seconds (e.g. "Attack" returns to "Default").
    std::string exitTo;
    float exitFade = 0.2f;

    static AnimatorState Single(std::string name, std::shared_ptr<const AnimationClip> clip) {
        AnimatorState s;
        s.name = std::move(name);
        s.clip = std::move(clip);
        return s;
    }
    static AnimatorState Blend1D(std::string name, std::string parameter,
                                 std::vector<BlendPoint> points) {
        AnimatorState s;
        s.name = std::move(name);
        s.blendParameter = std::move(parameter);
        s.blend = std::move(points);
        return s;
    }
};

// A one-shot motion laid over whatever state plays (a flinch). Its keys are offsets from the pose
// underneath: positions are added, rotations turned on after it. The state below keeps its time,
// its events and its exits, so an overlay never delays or drops them. The clip should start and
// end at no offset (position 0, rotation identity); it raises no events and does not loop.
struct AnimatorOverlay {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
};

struct AnimatorParameter {
    std::string name;
    float defaultValue = 0;
};

struct AnimatorController {
    std::vector<AnimatorState> states;  // the first is the state an Animator starts in
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorOverlay> overlays;
};

}  // namespace engine
