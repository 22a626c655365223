#pragma once
// The frame: the one place where the order of a frame's steps is written down.
//
//   Input       platform input is turned into this frame's pointer and key state
//   Start       Start of components that have not started yet
//   Physics     trigger contacts (enter / stay / exit)
//   Update      Update of every component that has one
//   Routines    routines whose wait is over are resumed
//   Tweens      tweens advance, completion callbacks run
//   Navigation  crowd agents move
//   Animation   animation controllers advance, animation events fire
//   LateUpdate  LateUpdate of every component that has one
//   EndOfFrame  deferred destroys, then a pending scene load, then end-of-frame systems (saves)
//   Render      the frame is drawn (windowed, or headless with a GL context)
//
// Engine modules plug their per-frame work into a phase with AddSystem; the core steps (Start,
// Update, Routines, LateUpdate, deferred destroys) run before the systems of their phase.
#include <functional>

#include "engine/core/Event.h"

namespace engine {

enum class FramePhase {
    Input,
    Start,
    Physics,
    Update,
    Routines,
    Tweens,
    Navigation,
    Animation,
    LateUpdate,
    EndOfFrame,
    Render,
    Count
};

class FrameLoop {
public:
    static Subscription AddSystem(FramePhase phase, std::function<void()> step);
    // One frame: advances Time by realDeltaSeconds, then runs every phase in order.
    static void Step(double realDeltaSeconds);
    // Steps `frames` frames of 1 / Time::TargetFrameRate() seconds each (headless clock).
    static void StepFixed(int frames = 1);
    // Tears everything down for a fresh start (tests): destroys all objects, stops routines,
    // resets Time, and tells the modules through OnReset to drop their state.
    static void Reset();
    static Event<FrameLoop>& OnReset();
    static bool InFrame();
};

}  // namespace engine
