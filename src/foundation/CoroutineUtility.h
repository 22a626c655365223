#pragma once
// Runs an action later without the caller writing its own routine: after scaled seconds, or
// after a number of frames. Each task is a routine on the component passed in, so it stops (and
// its action is never called) when that component is destroyed or its object deactivated.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class CoroutineUtility {
public:
    // Calls toCall once, `delay` seconds of scaled game time later; never inside this call (the
    // wait ends on the next frame at the earliest, also for a delay of 0 or less).
    static engine::RoutineHandle Delay(engine::Component* mono, float delay,
                                       std::function<void()> toCall);
    // FrameDelay(mono, 1, toCall).
    static engine::RoutineHandle FrameDelay(engine::Component* mono, std::function<void()> toCall);
    // Calls toCall once, numberOfFrames frames later; at once (inside this call) for 0 or less.
    static engine::RoutineHandle FrameDelay(engine::Component* mono, int numberOfFrames,
                                            std::function<void()> toCall);
};

}  // namespace game
