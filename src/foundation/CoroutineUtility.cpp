/*
 * Turns a wait plus a callback into a routine started on the given component. The public methods
 * check the component, then move the callback into one of two file-local coroutines, which waits
 * and calls it.
 */
#include "foundation/CoroutineUtility.h"

#include "engine/core/Log.h"

namespace game {
namespace {

// The callback is a by-value parameter, so the coroutine keeps its own copy across the wait; a
// reference could dangle once the caller returns. An empty callback is skipped after the wait.
engine::Routine DelayRoutine(float delay, std::function<void()> toCall) {
    co_await engine::Seconds{delay};
    if (toCall) toCall();
}

engine::Routine FrameDelayRoutine(int numberOfFrames, std::function<void()> toCall) {
    for (int n = 0; n < numberOfFrames; ++n) co_await engine::NextFrame{};
    if (toCall) toCall();
}

}  // namespace

engine::RoutineHandle CoroutineUtility::Delay(engine::Component* mono, float delay,
                                              std::function<void()> toCall) {
    BF_ASSERT(mono != nullptr, "a delayed call needs a component to run on");
    return mono->StartRoutine(DelayRoutine(delay, std::move(toCall)));
}

engine::RoutineHandle CoroutineUtility::FrameDelay(engine::Component* mono,
                                                   std::function<void()> toCall) {
    return FrameDelay(mono, 1, std::move(toCall));
}

engine::RoutineHandle CoroutineUtility::FrameDelay(engine::Component* mono, int numberOfFrames,
                                                   std::function<void()> toCall) {
    BF_ASSERT(mono != nullptr, "a delayed call needs a component to run on");
    return mono->StartRoutine(FrameDelayRoutine(numberOfFrames, std::move(toCall)));
}

}  // namespace game
