/*
 * Drives an Animator frame by frame on a small object tree and checks the resulting pose, state
 * and events. Clips are built so that the x position of "Body" tells which state is showing and
 * how far a blend has gone: two held values of 0 and 10 make x ten times the weight of the second.
 * Time advances through FrameLoop::StepFixed in steps of 1/60 s, so the frame counts in the tests
 * are times. Events pass through a receiver component into one shared list, which tests running
 * several cases must clear between them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// A clip moving "Body" along x from `from` to `to` over `length` seconds.
std::shared_ptr<AnimationClip> Slide(float from, float to, float length = 1, bool loop = false,
                                     Interpolation interpolation = Interpolation::Linear) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = length;
    clip->loop = loop;
    TransformTrack track;
    track.path = "Body";
    track.interpolation = interpolation;
    track.position = {{0, {from, 0, 0}}, {length, {to, 0, 0}}};
    clip->tracks.push_back(track);
    return clip;
}

// Both keys have the same x, so the pose doesn't depend on the clip's time and any change seen in
// x comes from blending.
std::shared_ptr<AnimationClip> Hold(float x, bool loop = true) {
    return Slide(x, x, 1, loop);
}

// One delivered event together with the frame, time and state the animator reported at that
// moment, so that two runs can be compared hit by hit.
struct Fired {
    std::string function;
    std::int64_t frame;
    float normalizedTime;
    std::string state;
};
// Shared by all tests here because the receiver has no link to the fixture. SetUp empties it, but
// a FrameLoop::Reset inside a test does not.
std::vector<Fired> fired;

class Driver : public Component, public IAnimationEventReceiver {
public:
    void OnAnimationEvent(std::string_view function) override {
        Animator* a = GetComponentInChildren<Animator>();
        // The animator is looked up at delivery. If none is found, -1 and an empty name are
        // recorded, values that the checks on time and state would reject.
        fired.push_back({std::string(function), Time::FrameCount(), a ? a->NormalizedTime() : -1,
                         a ? a->CurrentStateName() : ""});
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        fired.clear();
    }
    void TearDown() override {
        // The time scale is global and one test changes it, so it is put back to 1 for whichever
        // test runs next.
        Time::SetTimeScale(1);
        FrameLoop::Reset();
    }

    // unit (Driver) / model (Animator) / Body
    Animator& Rig(std::shared_ptr<const AnimatorController> controller) {
        GameObject* unit = GameObject::Create("unit");
        unit->AddComponent<Driver>();
        GameObject* model = GameObject::Create("model", &unit->transform());
        // Each call of Rig overwrites body_. A test with several rigs has to save the reference
        // after each call, and BodyX always reads the latest one.
        body_ = &GameObject::Create("Body", &model->transform())->transform();
        return model->AddComponent<Animator>(std::move(controller));
    }
    float BodyX() const { return body_->LocalPosition().x; }
    Transform* body_ = nullptr;
};

std::shared_ptr<AnimatorController> TwoStates(std::shared_ptr<AnimationClip> a,
                                              std::shared_ptr<AnimationClip> b) {
    auto c = std::make_shared<AnimatorController>();
    c->states.push_back(AnimatorState::Single("A", std::move(a)));
    c->states.push_back(AnimatorState::Single("B", std::move(b)));
    return c;
}

TEST_F(AnimatorTest, KeysInterpolateLinearlyOrSmoothly) {
    struct Case {
        Interpolation interpolation;
        int frames;  // of 1/60 s into a 1 s clip from 0 to 10
        float x;
    };
    // Linear after 15 frames is 15/60 * 10 = 2.5. Smooth at t = 0.25 is t^2 * (3 - 2t) = 0.0625 *
    // 2.5 = 0.15625, so x is 1.5625. The case of 90 frames runs half a second past the end.
    const Case cases[] = {
        {Interpolation::Linear, 15, 2.5f},
        {Interpolation::Linear, 30, 5.0f},
        {Interpolation::Linear, 90, 10.0f},                  // held at the end
        {Interpolation::Smooth, 15, 10 * (0.0625f * 2.5f)},  // 3t^2 - 2t^3 at t = 0.25
        {Interpolation::Smooth, 30, 5.0f},
    };
    for (const Case& c : cases) {
        FrameLoop::Reset();
        auto controller = std::make_shared<AnimatorController>();
        controller->states.push_back(
            AnimatorState::Single("A", Slide(0, 10, 1, false, c.interpolation)));
        Rig(controller);
        FrameLoop::StepFixed(c.frames);
        EXPECT_NEAR(BodyX(), c.x, 1e-3f) << c.frames;
    }
}

TEST_F(AnimatorTest, CrossFadeWeightsRiseOverTheFadeTime) {
    Animator& anim = Rig(TwoStates(Hold(0), Hold(10)));
    FrameLoop::StepFixed();
    anim.CrossFade("B", 0.5f);
    // The target counts as the current state from the moment of the call, while its weight is
    // still zero.
    EXPECT_TRUE(anim.IsCurrentState("B"));
    // 0.5 s is 30 frames, so the weight rises by 1/30 per frame and x, blended between 0 and 10,
    // is ten times the weight. At frame 30 the weight is 1 and the transition is over.
    for (int frame = 1; frame <= 30; ++frame) {
        FrameLoop::StepFixed();
        const float w = frame / 30.0f;
        ASSERT_NEAR(anim.TransitionWeight(), w, 1e-4f) << frame;
        ASSERT_NEAR(BodyX(), 10 * w, 1e-3f) << frame;
    }
    EXPECT_FALSE(anim.IsInTransition());
    FrameLoop::StepFixed();
    EXPECT_NEAR(BodyX(), 10, 1e-5f);

    // Interrupting a fade: the state that was coming in fades out from where it stands.
    anim.CrossFade("A", 0.5f);
    FrameLoop::StepFixed(15);
    anim.CrossFade("B", 0.5f);
    FrameLoop::StepFixed(15);
    // The result tells two designs apart. If the half-faded pose at x = 5 had been frozen and
    // faded out, x would be 0.5 * 5 + 0.5 * 10 = 7.5; fading from state A alone gives 5.
    EXPECT_NEAR(BodyX(), 10 * 0.5f, 1e-3f);  // A at half, B at half
    EXPECT_EQ(anim.CurrentStateName(), "B");

    anim.CrossFade("Nope", 0.2f);  // unknown: nothing changes
    EXPECT_EQ(anim.CurrentStateName(), "B");
}

TEST_F(AnimatorTest, DefaultBlendsIdleAndWalkBySpeed) {
    auto controller = std::make_shared<AnimatorController>();
    controller->states.push_back(
        AnimatorState::Blend1D("Default", "speed", {{0, Hold(0)}, {1, Hold(4)}}));
    controller->parameters.push_back({"speed", 0});
    Animator& anim = Rig(controller);
    const int speedId = Animator::StringToHash("speed");
    struct Case {
        float speed;
        bool byId;
        float x;
    };
    // x is 4 * speed within the blend range of 0 to 1, and speeds outside it show the nearest end.
    // The stored parameter isn't clamped: GetFloat must return 3 and -1 as they were set. The byId
    // flag exercises both the hashed and the named setter.
    const Case cases[] = {{0, false, 0}, {0.25f, true, 1}, {0.5f, false, 2},
                          {1, true, 4},  {3, false, 4},    {-1, true, 0}};
    for (const Case& c : cases) {
        if (c.byId)
            anim.SetFloat(speedId, c.speed);
        else
            anim.SetFloat("speed", c.speed);
        FrameLoop::StepFixed();
        EXPECT_NEAR(BodyX(), c.x, 1e-4f) << c.speed;
        EXPECT_EQ(anim.GetFloat("speed"), c.speed);
    }
    anim.SetFloat("unknown", 5);  // ignored, warned once
    EXPECT_EQ(anim.GetFloat("unknown"), 0);
}

TEST_F(AnimatorTest, AnimatorsOfOneControllerKeepTheirOwnTargetsAndParameters) {
    // What is derived from a controller is shared by its animators; what each one binds, sets
    // and plays is its own.
    auto controller = std::make_shared<AnimatorController>();
    controller->states.push_back(
        AnimatorState::Blend1D("Default", "speed", {{0, Hold(0)}, {1, Hold(4)}}));
    controller->states.push_back(AnimatorState::Single("Far", Hold(9)));
    controller->parameters.push_back({"speed", 0});
    Animator& first = Rig(controller);
    Transform& firstBody = *body_;
    Animator& second = Rig(controller);
    Transform& secondBody = *body_;
    Animator& third = Rig(controller);
    Transform& thirdBody = *body_;
    first.SetFloat("speed", 0.5f);
    second.SetFloat("speed", 1);
    third.Play("Far");
    FrameLoop::StepFixed();
    EXPECT_NEAR(firstBody.LocalPosition().x, 2, 1e-4f);
    EXPECT_NEAR(secondBody.LocalPosition().x, 4, 1e-4f);
    EXPECT_NEAR(thirdBody.LocalPosition().x, 9, 1e-4f);

    // One loses its body and gets a new one: the others keep theirs.
    Destroy(&secondBody.gameObject());
    FrameLoop::StepFixed();
    Transform& newBody = GameObject::Create("Body", &second.transform())->transform();
    second.SetFloat("speed", 0.25f);
    FrameLoop::StepFixed();
    EXPECT_NEAR(newBody.LocalPosition().x, 1, 1e-4f);
    EXPECT_NEAR(firstBody.LocalPosition().x, 2, 1e-4f);
    EXPECT_NEAR(thirdBody.LocalPosition().x, 9, 1e-4f);
}

TEST_F(AnimatorTest, EventFiresOncePerPassAtItsMoment) {
    struct Case {
        const char* what;
        float timeScale;
        float animatorSpeed;
        bool loop;
        int frames;
        int expectedCount;
    };
    // The looping case runs 250 frames, or 4.17 passes of a 1 s clip, and passes the moments 0.5,
    // 1.5, 2.5 and 3.5. At time scale 2, 125 frames cover the same span. The clips that don't loop
    // run past their end without firing twice.
    const Case cases[] = {
        {"plain", 1, 1, false, 120, 1},
        {"time scale 2", 2, 1, false, 120, 1},
        {"animator speed 3", 1, 3, false, 120, 1},
        {"looping, four passes", 1, 1, true, 60 * 4 + 10, 4},
        {"looping at time scale 2", 2, 1, true, 60 * 2 + 5, 4},
    };
    for (const Case& c : cases) {
        FrameLoop::Reset();
        fired.clear();
        auto clip = Slide(0, 1, 1, c.loop);
        clip->events.push_back({0.5f, "OnAttackEvent"});
        auto controller = std::make_shared<AnimatorController>();
        controller->states.push_back(AnimatorState::Single("Attack", clip));
        Animator& anim = Rig(controller);
        anim.SetSpeed(c.animatorSpeed);
        Time::SetTimeScale(c.timeScale);
        FrameLoop::StepFixed(c.frames);
        ASSERT_EQ(static_cast<int>(fired.size()), c.expectedCount) << c.what;
        // How far the clip advances per frame; with a 1 s clip this is also the step in normalized
        // time. That time keeps counting across loops, so pass i has its moment at 0.5 + i, and
        // the event must come less than one step after it.
        const float step = c.timeScale * c.animatorSpeed / 60.0f;
        for (std::size_t i = 0; i < fired.size(); ++i) {
            // Reached on the frame that first passes the moment of that pass.
            const float at = 0.5f + static_cast<float>(i);
            EXPECT_GE(fired[i].normalizedTime, at - 1e-4f) << c.what;
            EXPECT_LT(fired[i].normalizedTime, at + step + 1e-4f) << c.what;
            EXPECT_EQ(fired[i].function, "OnAttackEvent");
        }
    }
}

TEST_F(AnimatorTest, EventsThroughCrossFades) {
    auto attack = Slide(0, 1, 1);
    attack->events.push_back({0.5f, "Hit"});
    auto controller = TwoStates(Hold(0), attack);
    controller->states[1].name = "Attack";
    struct Case {
        const char* what;
        int framesBeforeCut;  // into the attack
        const char* cutTo;
        int expected;
    };
    // The hit is due 30 frames into the attack and a fade lasts 12. Cut at 25, the hit comes 5
    // frames into the fade and still fires; cut at 5, the fade is over by frame 17. A restart at
    // 25 lets the old pass fire at 30 and the new one 30 frames after the restart.
    const Case cases[] = {
        // The fading-out attack still passes its moment during a 0.2 s fade.
        {"cut just before the hit", 25, "A", 1},
        // Cut long before: the fade ends before the moment; the hit is lost.
        {"cut early", 5, "A", 0},
        // Restarting the attack: the old pass and the new one each fire once.
        {"restart just before the hit", 25, "Attack", 2},
        {"restart after the hit", 40, "Attack", 2},
    };
    for (const Case& c : cases) {
        FrameLoop::Reset();
        fired.clear();
        Animator& anim = Rig(controller);
        FrameLoop::StepFixed();
        anim.CrossFade("Attack", 0.2f);
        FrameLoop::StepFixed(c.framesBeforeCut);
        anim.CrossFade(c.cutTo, 0.2f);
        FrameLoop::StepFixed(120);
        EXPECT_EQ(static_cast<int>(fired.size()), c.expected) << c.what;
    }
}

TEST_F(AnimatorTest, EventsReachTheNearestObjectWithReceivers) {
    auto clip = Hold(0, false);
    clip->events.push_back({0, "Start"});
    clip->events.push_back({1, "End"});
    auto controller = std::make_shared<AnimatorController>();
    controller->states.push_back(AnimatorState::Single("A", clip));
    Animator& anim = Rig(controller);  // Driver sits on the parent of the animator's object
    FrameLoop::StepFixed(70);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].function, "Start");
    // An event at time 0 is due on the very first frame, not one frame later.
    EXPECT_EQ(fired[0].frame, 1);
    EXPECT_EQ(fired[1].function, "End");
    EXPECT_FALSE(anim.IsPlaying());

    // A receiver on the animator's own object takes the events instead.
    fired.clear();
    anim.gameObject().AddComponent<Driver>();
    anim.Play("A");
    FrameLoop::StepFixed(2);
    // Two frames reach only "Start", as "End" is due after 60. One entry therefore means one
    // receiver got it; had the Driver on the parent been called as well, there would be two.
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(AnimatorTest, FinishedStateReturnsThroughItsExit) {
    auto controller = TwoStates(Hold(0), Slide(10, 10, 0.5f));
    controller->states[1].exitTo = "A";
    controller->states[1].exitFade = 0.1f;
    Animator& anim = Rig(controller);
    anim.Play("B");
    // B lasts 30 frames and its exit fade 6. After 20 frames B is still playing, after 32 the exit
    // has made A current, and after 42 the fade is over and x is that of A.
    FrameLoop::StepFixed(20);
    EXPECT_TRUE(anim.IsPlaying());
    EXPECT_TRUE(anim.IsCurrentState("B"));
    FrameLoop::StepFixed(12);
    EXPECT_TRUE(anim.IsCurrentState("A"));
    FrameLoop::StepFixed(10);
    EXPECT_NEAR(BodyX(), 0, 1e-5f);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPose) {
    Animator& anim = Rig(TwoStates(Slide(0, 10, 1), Hold(0)));
    FrameLoop::StepFixed(30);
    anim.SetEnabled(false);
    FrameLoop::StepFixed(30);
    EXPECT_NEAR(BodyX(), 5, 1e-3f);
    anim.SetEnabled(true);
    FrameLoop::StepFixed(15);
    // Time spent disabled is not made up: 30 + 15 frames give 7.5. Had the clip run on during the
    // pause, it would have reached its end at 10.
    EXPECT_NEAR(BodyX(), 7.5f, 1e-3f);
}

}  // namespace

namespace {

TEST_F(AnimatorTest, IncompleteControllersAndMissingTargetsAreHarmless) {
    auto emptyClip = std::make_shared<AnimationClip>();
    emptyClip->length = 0;  // shorter than a frame
    auto missing = Slide(0, 1);
    missing->tracks[0].path = "NoSuchChild/Arm";
    auto noStates = std::make_shared<AnimatorController>();
    auto blendless = std::make_shared<AnimatorController>();
    blendless->states.push_back(AnimatorState::Blend1D("Default", "speed", {}));
    blendless->states.push_back(AnimatorState::Single("NoClip", nullptr));
    blendless->states.push_back(AnimatorState::Single("Empty", emptyClip));
    blendless->states.push_back(AnimatorState::Single("Missing", missing));
    // The three controllers are none at all, one without states, and one whose states lack
    // samples, a clip, a length or a target. Each is run through the same state names, so some of
    // the fades also name states that it doesn't have.
    for (const auto& controller : {std::shared_ptr<AnimatorController>(), noStates, blendless}) {
        FrameLoop::Reset();
        Animator& anim = Rig(controller);
        for (const char* state : {"Default", "NoClip", "Empty", "Missing", "Unknown"}) {
            anim.CrossFade(state, 0.1f);
            anim.SetFloat("speed", 0.5f);
            FrameLoop::StepFixed(3);
        }
        EXPECT_EQ(BodyX(), 0);
        anim.SetController(nullptr);
        FrameLoop::StepFixed();
        EXPECT_FALSE(anim.IsPlaying());
        EXPECT_EQ(anim.CurrentStateName(), "");
    }
}

}  // namespace

namespace {

// An overlay of `length` seconds peaking halfway: "Body" lifted by `lift`, "Arm" (which no state
// animates) pushed forward by 1 and turned 90 degrees about x.
AnimatorOverlay Flinch(float lift, float length = 0.5f) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = length;
    TransformTrack body;
    body.path = "Body";
    // The track starts and ends at zero offset, so the overlay sets in and ends without a jump.
    // With the default 0.5 s the peak comes at 0.25 s, after 15 frames.
    body.position = {{0, glm::vec3(0)}, {length / 2, {0, lift, 0}}, {length, glm::vec3(0)}};
    TransformTrack arm;
    arm.path = "Arm";
    arm.position = {{0, glm::vec3(0)}, {length / 2, {0, 0, 1}}, {length, glm::vec3(0)}};
    const glm::quat none(1, 0, 0, 0),
        quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    arm.rotation = {{0, none}, {length / 2, quarter}, {length, none}};
    clip->tracks = {body, arm};
    return {"Hit", clip};
}

TEST_F(AnimatorTest, OverlayOffsetsThePoseUnderneathAndLeavesNothingBehind) {
    auto controller = TwoStates(Slide(0, 10, 1), Hold(3));
    controller->overlays.push_back(Flinch(2));
    Animator& anim = Rig(controller);
    Transform& arm = GameObject::Create("Arm", &anim.transform())->transform();
    // The arm gets a resting pose other than the origin, so that an overlay replacing the pose can
    // be told from one adding to it, and a wrong restore at the end would show.
    const glm::vec3 armAt{5, 0, 0};
    const glm::quat armTurn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    arm.SetLocalPosition(armAt);
    arm.SetLocalRotation(armTurn);
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));

    FrameLoop::StepFixed(15);
    anim.PlayOverlay("Hit");
    EXPECT_TRUE(anim.IsOverlayPlaying());
    FrameLoop::StepFixed(15);  // the overlay's peak, the state half way
    EXPECT_NEAR(BodyX(), 5, 1e-3f) << "the state keeps its time";
    EXPECT_NEAR(body_->LocalPosition().y, 2, 1e-3f);
    // The offset is added along the parent's axes, not turned by the arm's own 30 degrees, while
    // the overlay's rotation is applied on the right, in the arm's own frame.
    EXPECT_NEAR(glm::distance(arm.LocalPosition(), armAt + glm::vec3(0, 0, 1)), 0, 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(arm.LocalRotation(), armTurn * quarter)), 1, 1e-5f);

    // Restarted at its peak: it starts again from no offset.
    anim.PlayOverlay("Hit");
    FrameLoop::StepFixed();
    // One frame after the restart the lift is 2 * 1/15 = 0.13; had the overlay carried on from its
    // peak, it would still be close to 2. The 29 frames that follow complete its 30.
    EXPECT_LT(body_->LocalPosition().y, 0.2f);
    FrameLoop::StepFixed(29);
    EXPECT_FALSE(anim.IsOverlayPlaying());
    for (int frames : {1, 60}) {  // once ended, nothing drifts
        FrameLoop::StepFixed(frames);
        EXPECT_NEAR(body_->LocalPosition().y, 0, 1e-5f) << frames;
        EXPECT_NEAR(glm::distance(arm.LocalPosition(), armAt), 0, 1e-5f) << frames;
        EXPECT_NEAR(std::abs(glm::dot(arm.LocalRotation(), armTurn)), 1, 1e-6f) << frames;
    }

    // Cut off by a new controller: the offsets come off at once.
    anim.PlayOverlay("Hit");
    FrameLoop::StepFixed(15);
    // No frame is stepped between this call and the checks, so the offsets must be taken off
    // inside SetController itself, here at their full height.
    anim.SetController(TwoStates(Hold(0), Hold(0)));
    EXPECT_FALSE(anim.IsOverlayPlaying());
    EXPECT_NEAR(glm::distance(arm.LocalPosition(), armAt), 0, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(arm.LocalRotation(), armTurn)), 1, 1e-6f);
    anim.PlayOverlay("Unknown");  // warned, nothing plays
    EXPECT_FALSE(anim.IsOverlayPlaying());
}

TEST_F(AnimatorTest, OverlaysNeverMoveTheEventsOfTheStateUnderneath) {
    // An attack every 40 frames with its hit at 0.45 of 0.45 s, returning to idle; flinches
    // every `every` frames on top. The hits land on the same frames at the same times.
    auto attack = Slide(0, 1, 0.45f);
    // The event lies at the very end of the clip, after 27 frames, just where the state also
    // leaves for A. That makes it the easiest event to lose or shift if an overlay disturbed the
    // timing.
    attack->events.push_back({0.45f, "OnAttackEvent"});
    auto controller = TwoStates(Hold(0), attack);
    controller->states[1].name = "Attack";
    controller->states[1].exitTo = "A";
    controller->overlays.push_back(Flinch(1, 0.26f));
    auto run = [&](int every) {
        // Each run starts from a fresh frame loop, so that frame numbers of different runs can be
        // compared. The list is returned as a copy, which the next run's clear does not touch.
        FrameLoop::Reset();
        fired.clear();
        Animator& anim = Rig(controller);
        for (int frame = 0; frame < 400; ++frame) {
            if (frame % 40 == 0) anim.CrossFade("Attack", 0.2f);
            if (every > 0 && frame % every == 0) anim.PlayOverlay("Hit");
            FrameLoop::StepFixed();
        }
        return fired;
    };
    const std::vector<Fired> calm = run(0);
    // 400 frames with an attack every 40 make 10 hits; the last attack starts at frame 360 and has
    // time to land its hit before the run ends.
    ASSERT_EQ(calm.size(), 10u);
    for (int every : {1, 7, 13}) {
        const std::vector<Fired> hit = run(every);
        ASSERT_EQ(hit.size(), calm.size()) << every;
        for (std::size_t i = 0; i < calm.size(); ++i) {
            EXPECT_EQ(hit[i].frame, calm[i].frame) << every;
            // Compared exactly and not within a tolerance: the state's time must come from the
            // same sums with and without overlays, even when the overlay is restarted on every
            // frame.
            EXPECT_EQ(hit[i].normalizedTime, calm[i].normalizedTime) << every;
            // The state must still be reported as Attack when the event arrives, so the event goes
            // out before the exit to A changes the current state.
            EXPECT_EQ(hit[i].state, "Attack");
        }
    }
}

}  // namespace
