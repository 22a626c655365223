/*
 * Proves that a running animator makes no heap allocation per frame, by counting calls of operator
 * new while twenty animated units blend, cross-fade, play overlays and fire events. Controllers,
 * clips and objects are built first and a few frames run as warm-up; only then does counting
 * start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/AllocationCounter.h"
#include "engine/anim/Animator.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Counts delivered events without storing the name, since copying it into a string could itself
// allocate and spoil the measurement.
class Hits : public Component, public IAnimationEventReceiver {
public:
    void OnAnimationEvent(std::string_view) override { ++count; }
    int count = 0;
};

TEST(AnimAllocation, PlayingBlendingAndEventsAllocateNothing) {
    FrameLoop::Reset();
    auto clip = [](float x, bool loop) {
        auto c = std::make_shared<AnimationClip>();
        c->length = 0.5f;
        c->loop = loop;
        TransformTrack t;
        t.path = "Body/Arm";
        t.position = {{0, {0, 0, 0}}, {0.5f, {x, 0, 0}}};
        t.rotation = {{0, glm::quat(1, 0, 0, 0)}, {0.5f, glm::angleAxis(x, glm::vec3(0, 1, 0))}};
        c->tracks.push_back(t);
        c->events.push_back({0.5f, "OnAttackEvent"});
        return c;
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->states.push_back(
        AnimatorState::Blend1D("Default", "speed", {{0, clip(0, true)}, {1, clip(1, true)}}));
    controller->states.push_back(AnimatorState::Single("Attack", clip(2, false)));
    controller->parameters.push_back({"speed", 0});
    controller->overlays.push_back({"Hit", clip(0.5f, false)});
    std::vector<Animator*> animators;
    for (int i = 0; i < 20; ++i) {
        GameObject* unit = GameObject::Create("unit");
        unit->AddComponent<Hits>();
        GameObject* body = GameObject::Create("Body", &unit->transform());
        // The nesting unit/Body/Arm has to match the track path "Body/Arm", or the tracks would
        // have nothing to move.
        GameObject::Create("Arm", &body->transform());
        animators.push_back(&unit->AddComponent<Animator>(controller));
    }
    const int speed = Animator::StringToHash("speed");
    auto frames = [&](int n) {
        for (int k = 0; k < n; ++k) {
            for (Animator* a : animators) {
                a->SetFloat(speed, static_cast<float>(k % 10) / 10);
                if (k % 40 == 0) a->CrossFade("Attack", 0.2f);
                if (k % 40 == 30) a->CrossFade("Default", 0.2f);
                if (k % 40 == 10) a->PlayOverlay("Hit");
            }
            FrameLoop::StepFixed();
        }
    };
    // k starts at 0 in each call, so these five frames only reach the fade to Attack. The first
    // overlay (k = 10) and the first fade back (k = 30) fall inside the measured run and must not
    // allocate either.
    frames(5);
    EXPECT_EQ(AllocationsDuring([&] { frames(160); }), 0);
    // Guards against an empty success: zero allocations would prove little if no events had been
    // fired.
    EXPECT_GT(animators[0]->GetComponent<Hits>()->count, 4);
    FrameLoop::Reset();
}

}  // namespace
