/*
 * Runs a frame by raising one event per phase in a fixed order, with the scene's and the routine
 * scheduler's steps placed between them. Modules join through AddSystem and stay connected while
 * they keep the Subscription. Time moves before the first phase.
 */
#include "engine/core/FrameLoop.h"

#include <array>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::array<Event<FrameLoop>, static_cast<std::size_t>(FramePhase::Count)>& Phases() {
    // Built on first use, so a system can be added even during static initialisation.
    static std::array<Event<FrameLoop>, static_cast<std::size_t>(FramePhase::Count)> phases;
    return phases;
}
Event<FrameLoop>& Phase(FramePhase p) {
    return Phases()[static_cast<std::size_t>(p)];
}
bool inFrame = false;
}  // namespace

Subscription FrameLoop::AddSystem(FramePhase phase, std::function<void()> step) {
    return Phase(phase).Subscribe(std::move(step));
}

Event<FrameLoop>& FrameLoop::OnReset() {
    static Event<FrameLoop> reset;
    return reset;
}

bool FrameLoop::InFrame() {
    return inFrame;
}

void FrameLoop::Step(double realDeltaSeconds) {
    Time::Advance(realDeltaSeconds);
    inFrame = true;
    Scene& scene = SceneManager::ActiveScene();
    Phase(FramePhase::Input).Raise();
    scene.RunStart();
    Phase(FramePhase::Start).Raise();
    Phase(FramePhase::Physics).Raise();
    scene.RunUpdate();
    Phase(FramePhase::Update).Raise();
    RoutineScheduler::Tick();
    Phase(FramePhase::Routines).Raise();
    Phase(FramePhase::Tweens).Raise();
    Phase(FramePhase::Navigation).Raise();
    Phase(FramePhase::Animation).Raise();
    scene.RunLateUpdate();
    Phase(FramePhase::LateUpdate).Raise();
    scene.RunEndOfFrame();
    RoutineScheduler::TickEndOfFrame();
    Phase(FramePhase::EndOfFrame).Raise();
    // Comes after the last use of `scene` above, and before Render, so drawing follows the load.
    SceneManager::ApplyPendingLoad();
    Phase(FramePhase::Render).Raise();
    inFrame = false;
}

void FrameLoop::StepFixed(int frames) {
    // At a target rate of 50 each step is 0.02 s; the rate is read again for every frame.
    for (int i = 0; i < frames; ++i) Step(1.0 / Time::TargetFrameRate());
}

void FrameLoop::Reset() {
    SceneManager::Reset();
    RoutineScheduler::Clear();
    Time::Reset();
    // Raised last, so listeners run after the scene, routines and time are reset.
    OnReset().Raise();
}

}  // namespace engine
