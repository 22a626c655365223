/*
 * Runs tweens frame by frame and checks the values they write, the frame they end on and which
 * callbacks run. The fixture gives each test a new object and a float; a test makes tweens on
 * these, advances time with FrameLoop::StepFixed and then reads the result. One fixed step is 1/60
 * s, so expected values come from counting frames: 15 frames are 0.25 s. A tween does not move
 * between steps unless it is told to complete, so the order of making, stepping and checking
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Create: the absolute frame numbers that tests expect, such as 30 or 11,
        // count from this reset.
        FrameLoop::Reset();
        object = GameObject::Create("object");
    }
    void TearDown() override { FrameLoop::Reset(); }

    Transform& tr() { return object->transform(); }
    // A float tween from 0 into `value`, linear unless told.
    Tween ValueTo(float end, float duration, Object* owner = nullptr) {
        // Both lambdas capture the fixture, so tweens made here share one `value`; with several
        // running at once, the last writer wins.
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration,
                          owner);
    }

    // Made by SetUp and not deleted here. A test that destroys it must not call tr() afterwards.
    GameObject* object = nullptr;
    float value = 0;
};

// Makes a tween in Update or in LateUpdate of the frame after it was added.
class Maker : public Component {
public:
    bool inLate = false;
    float duration = 0;
    Tween made;
    // The handle starts out empty, so the first call makes the tween and stores it, which keeps
    // the next frames from making another.
    void Update() override {
        if (!inLate && !made) made = Tweens::MoveX(transform(), 5, duration);
    }
    void LateUpdate() override {
        if (inLate && !made) made = Tweens::MoveX(transform(), 5, duration);
    }
};

TEST_F(TweenTest, LandsOnTheFrameItsDurationIsReachedAndCallsBackOnce) {
    int completed = 0;
    std::int64_t completedFrame = 0;
    // 0.5 s is 30 frames: frame 15 reads 0.5 and frame 30 must read exactly 1, with no float
    // remainder pushing the landing to frame 31.
    ValueTo(1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
        completedFrame = Time::FrameCount();
    });
    EXPECT_EQ(value, 0);  // nothing moves inside the call
    FrameLoop::StepFixed(15);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    FrameLoop::StepFixed(15);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completedFrame, 30);
    EXPECT_EQ(value, 1);
    // Five spare frames show that the callback does not repeat and that the ended tween no longer
    // counts as active.
    FrameLoop::StepFixed(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, UpdateCallbackRunsOnEveryFrameThatMovedTheValue) {
    std::vector<float> seen;
    // The 0.1 s delay is 6 frames and so is the tween. Frames 1 to 5 are silent, frame 6 reports
    // the start value, and frames 7 to 12 report the movement, which makes 7 calls.
    ValueTo(1, 0.1f).SetDelay(0.1f).SetEase(Ease::Linear).OnUpdate([&] { seen.push_back(value); });
    FrameLoop::StepFixed(5);
    EXPECT_TRUE(seen.empty());  // still waiting out the delay
    FrameLoop::StepFixed(20);
    ASSERT_EQ(seen.size(), 7u);  // the frame the delay ends (at 0 progress) and six more
    EXPECT_NEAR(seen.front(), 0, 1e-4f);
    EXPECT_EQ(seen.back(), 1);
}

TEST_F(TweenTest, ZeroDurationLandsAtTheNextTweenUpdate) {
    // Made outside any frame: not inside the call, at the next frame's update.
    Tweens::MoveX(tr(), 3, 0);
    EXPECT_EQ(tr().Position().x, 0);
    FrameLoop::StepFixed();
    EXPECT_EQ(tr().Position().x, 3);
    struct Case {
        bool madeInLateUpdate;
        std::int64_t landsOnFrame;
    };
    // Tweens update after Update and before LateUpdate. One made in Update therefore lands in
    // frame 1, while one made in LateUpdate has missed that frame's pass and lands in frame 2.
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.madeInLateUpdate);
        FrameLoop::Reset();
        GameObject* go = GameObject::Create("maker");
        Maker& maker = go->AddComponent<Maker>();
        maker.inLate = c.madeInLateUpdate;
        // Zero means not landed yet, since the first step after a reset is frame 1. The limit of 3
        // frames ends the loop even if the tween never lands.
        std::int64_t landed = 0;
        for (int frame = 1; frame <= 3 && !landed; ++frame) {
            FrameLoop::StepFixed();
            if (go->transform().Position().x == 5) landed = Time::FrameCount();
        }
        EXPECT_EQ(landed, c.landsOnFrame);
    }
}

TEST_F(TweenTest, DegenerateTimingsLandOrRunWithoutHarm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float duration;
        float delay;
        bool landsAtOnce;  // at the first update
    };
    // NaN or negative times count as zero, and 1e-7 s is so short that all three passes fit in the
    // first frame. Only the infinite duration is still running after one step.
    const Case cases[] = {{nan, 0, true}, {-1, 0, true},   {0, nan, true},
                          {0, -3, true},  {inf, 0, false}, {1e-7f, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        value = 0;
        // Three yoyo passes go 0 to 1, back to 0 and to 1 again, so the final value is 1. An even
        // count would end on 0 and could not be told apart from a tween that never moved.
        Tween t = ValueTo(1, c.duration).SetDelay(c.delay).SetLoops(3, LoopType::Yoyo);
        FrameLoop::StepFixed();
        EXPECT_EQ(t.IsActive(), !c.landsAtOnce);
        EXPECT_FALSE(std::isnan(value));
        // For the cases that already landed this changes nothing; the infinite one is taken to its
        // end value here.
        t.Complete();
        EXPECT_EQ(value, 1);
    }
    // A very short sequence looping forever catches up without spinning through every pass.
    int passes = 0;
    Sequence s = Tweens::NewSequence();
    // At 1e-6 s a pass, one frame spans about 16,667 passes and three frames about 50,000. Staying
    // under 1000 calls proves that passes are skipped, and more than 3 proves that a frame can run
    // several.
    s.AppendInterval(1e-6f);
    s.AppendCallback([&] { ++passes; });
    s.SetLoops(-1);
    FrameLoop::StepFixed(3);
    EXPECT_GT(passes, 3);
    EXPECT_LT(passes, 1000);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    Tweens::MoveX(tr(), 10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    FrameLoop::StepFixed(10);
    EXPECT_EQ(tr().Position().x, 0);  // waiting out the delay
    tr().SetPosition({4, 0, 0});      // moved by someone else meanwhile
    // The start is read as 4 when the delay ends at frame 30, so half way is 4 + (10 - 4) / 2 = 7.
    // A start read when the tween was made would give 5.
    FrameLoop::StepFixed(20 + 30);    // end of delay + half of the tween
    EXPECT_NEAR(tr().Position().x, 7, 1e-4f);
}

// Restart plays a tween again from the start of its delay, waiting or already moving, with its
// start value read again; a tween that is over or a sequence is left alone.
TEST_F(TweenTest, RestartWaitsOutTheDelayAgainAndReadsTheStartAgain) {
    value = 1;
    // Without the restart, the check after 30 + 45 frames would be at 1.25 s and read 0.5; still
    // reading 1 shows that the delay began again.
    Tween fade = ValueTo(0, 0.5f).SetEase(Ease::Linear).SetDelay(1);
    FrameLoop::StepFixed(30);
    EXPECT_TRUE(fade.Restart());
    FrameLoop::StepFixed(45);  // 0.75 s since the restart
    EXPECT_EQ(value, 1);
    FrameLoop::StepFixed(30);  // 1.25 s: half way down
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    // This restart happens in mid-movement, so the new start is 0.5. After the 1 s delay, 0.25 s
    // is half of the 0.5 s duration, which brings the value to 0.25.
    EXPECT_TRUE(fade.Restart());
    FrameLoop::StepFixed(60 + 15);  // waited again, then a quarter of the way from 0.5
    EXPECT_NEAR(value, 0.25f, 1e-4f);
    FrameLoop::StepFixed(30);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(fade.Restart());
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(1);
    EXPECT_FALSE(s.Restart());
}

TEST_F(TweenTest, TransformPropertiesMoveTheirOwnValueOnly) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    tr().SetParent(&parent->transform(), false);
    tr().SetLocalPosition({1, 2, 3});
    // The three zero-duration tweens land in the same step. Two of them share a transform, so each
    // must write only its own axis and keep what the other wrote.
    Tweens::MoveY(tr(), 5, 0);
    Tweens::LocalMoveZ(tr(), -1, 0);
    Tweens::ScaleX(parent->transform(), 2, 0);
    FrameLoop::StepFixed();
    EXPECT_EQ(tr().LocalPosition(), glm::vec3(1, 5, -1));
    EXPECT_EQ(parent->transform().LocalScale(), glm::vec3(2, 1, 1));
    EXPECT_EQ(tr().Position(), glm::vec3(12, 5, -1));  // parent scale 2 on x only
    // Move works in world space: under a parent at x 10 with x scale 2, local x has to become -5.
    // Going through the parent can round, hence the tolerance below.
    Tweens::Move(tr(), {0, 0, 0}, 0);
    Tweens::Scale(tr(), 3, 0);
    FrameLoop::StepFixed();
    EXPECT_NEAR(glm::length(tr().Position()), 0, 1e-5f);
    EXPECT_EQ(tr().LocalScale(), glm::vec3(3));
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        int loops;
        LoopType type;
        std::vector<float> samples;  // every 0.25 s (15 frames) for 1.5 s
        bool activeAfter;
    };
    // A pass takes two samples. On the boundary between passes a restarting tween already shows
    // the start of the next one, so the second sample is 0, not 1; only the last pass leaves its
    // end value standing.
    const Case cases[] = {
        {2, LoopType::Restart, {0.5f, 0, 0.5f, 1, 1, 1}, false},
        {2, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0, 0}, false},
        {-1, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1}, true},
        {3, LoopType::Restart, {0.5f, 0, 0.5f, 0, 0.5f, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        FrameLoop::Reset();
        value = 0;
        Tween t = ValueTo(1, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        std::vector<float> seen;
        for (int i = 0; i < 6; ++i) {
            FrameLoop::StepFixed(15);
            seen.push_back(value);
        }
        ASSERT_EQ(seen.size(), c.samples.size());
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], c.samples[i], 1e-4f) << i;
        EXPECT_EQ(t.IsActive(), c.activeAfter);
    }
}

TEST_F(TweenTest, HitFlashRisesAndFallsInAQuarterSecond) {
    // 0.125 s up, 0.125 s back down, then done.
    int done = 0;
    ValueTo(0.8f, 0.125f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++done;
    });
    // 0.125 s is 7.5 frames, so no frame hits the top exactly. Frames 7 and 8 both read 0.8 * 14 /
    // 15, about 0.747, which is why the peak is allowed to be 0.07 off.
    float peak = 0;
    for (int i = 0; i < 14; ++i) {
        FrameLoop::StepFixed();
        peak = std::max(peak, value);
    }
    EXPECT_EQ(done, 0);
    // Frame 15 is exactly 0.25 s, the end of the second pass.
    FrameLoop::StepFixed();
    EXPECT_NEAR(peak, 0.8f, 0.07f);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompleting) {
    int completed = 0;
    Tween t = ValueTo(1, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    FrameLoop::StepFixed(30);
    t.Kill();
    // Taken after Kill, so the later comparison shows that the value stays where the tween left
    // it, half way, instead of jumping to either end.
    const float at = value;
    FrameLoop::StepFixed(60);
    EXPECT_EQ(value, at);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(t.IsActive());

    Tween u = ValueTo(2, 1).OnComplete([&] { ++completed; });
    FrameLoop::StepFixed(3);
    // Complete writes the end value and runs the callback inside the call; no step is needed
    // before the checks.
    u.Complete();
    EXPECT_EQ(value, 2);
    EXPECT_EQ(completed, 1);
    u.Complete();  // ended: harmless
    EXPECT_EQ(completed, 1);

    // Infinite loops complete with the loop they are in.
    Tween w = ValueTo(3, 0.5f).SetLoops(-1, LoopType::Restart).OnComplete([&] { ++completed; });
    // 40 frames are 0.67 s, which is inside the second pass. The count of 2 below is one
    // completion from `u` and one from `w`.
    FrameLoop::StepFixed(40);
    w.Kill(true);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, StaleHandlesDoNotReachTheTweenThatReusedTheirSlot) {
    Tween old = ValueTo(1, 0.1f);
    FrameLoop::StepFixed(10);  // ended, slot freed
    ASSERT_FALSE(old.IsActive());
    Tween fresh = ValueTo(5, 1);
    old.Kill();
    // If this reached the new tween, its 1 s run would still be waiting out a 3 s delay after 60
    // frames, and `value` would not be 5.
    old.SetDelay(3).OnComplete([] { FAIL() << "stale handle reached a new tween"; });
    EXPECT_TRUE(fresh.IsActive());
    FrameLoop::StepFixed(60);
    EXPECT_EQ(value, 5);
}

TEST_F(TweenTest, KillByTargetAndIsTweening) {
    GameObject* other = GameObject::Create("other");
    Tweens::MoveX(tr(), 1, 1);
    Tweens::Scale(tr(), 2, 1);
    Tweens::MoveX(other->transform(), 1, 1);
    ValueTo(1, 1, object);
    EXPECT_TRUE(Tweens::IsTweening(&tr()));
    EXPECT_TRUE(Tweens::IsTweening(object));
    // Returns how many tweens it ended: MoveX and Scale on this transform, but not the value
    // tween, whose target is the GameObject.
    EXPECT_EQ(Tweens::Kill(&tr()), 2);
    EXPECT_FALSE(Tweens::IsTweening(&tr()));
    EXPECT_TRUE(
        Tweens::IsTweening(object));  // a value tween owned by the object, not its transform
    EXPECT_TRUE(Tweens::IsTweening(&other->transform()));
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    FrameLoop::StepFixed(70);
    EXPECT_FALSE(Tweens::IsTweening(&other->transform()));  // done tweens are not tweening
}

// Many targets at once, tweens retargeted, killed one by one and by target, and their records
// reused: Kill and IsTweening by target agree with a plain count kept alongside.
TEST_F(TweenTest, KillAndIsTweeningByTargetFollowRetargetingAndReuse) {
    constexpr int kTargets = 150;
    // The element addresses serve as targets, so this vector must not be resized while tweens
    // refer to it.
    std::vector<int> targets(kTargets);
    std::vector<int> live(kTargets, 0);
    std::vector<std::pair<Tween, int>> made;
    // A fixed seed makes every run draw the same targets and rolls, so a failure can be repeated.
    Random::InitState(11);
    for (int round = 0; round < 6; ++round) {
        for (int k = 0; k < 300; ++k) {
            const int t = Random::Range(0, kTargets);
            // 100 s is far longer than the six frames stepped here, so no tween ends by itself and
            // `live` changes only through the kills and retargets below.
            Tween tween = ValueTo(1, 100).SetTarget(&targets[static_cast<std::size_t>(t)]);
            made.emplace_back(tween, t);
            ++live[static_cast<std::size_t>(t)];
        }
        // Bound by reference so that a retarget can store the new index in `made`. Handles from
        // earlier rounds stay in the list; those already killed are skipped, even when their
        // record now serves another tween.
        for (auto& [tween, t] : made) {
            if (!tween.IsActive()) continue;
            const int roll = Random::Range(0, 10);
            if (roll == 0) {
                tween.Kill();
                --live[static_cast<std::size_t>(t)];
            } else if (roll == 1) {
                const int to = Random::Range(0, kTargets);
                tween.SetTarget(&targets[static_cast<std::size_t>(to)]);
                --live[static_cast<std::size_t>(t)];
                ++live[static_cast<std::size_t>(to)];
                t = to;
            }
        }
        // Steps of 7 from a start that shifts each round: a target is killed this way in at most
        // one round, and those with index 6 modulo 7 never are, so they keep piling up tweens.
        for (int t = round; t < kTargets; t += 7) {
            EXPECT_EQ(Tweens::Kill(&targets[static_cast<std::size_t>(t)]),
                      live[static_cast<std::size_t>(t)]);
            live[static_cast<std::size_t>(t)] = 0;
        }
        // Checked before the step, so killed tweens must stop counting at once and not only when
        // their records are freed.
        for (int t = 0; t < kTargets; ++t)
            ASSERT_EQ(Tweens::IsTweening(&targets[static_cast<std::size_t>(t)]),
                      live[static_cast<std::size_t>(t)] > 0)
                << "target " << t << " in round " << round;
        FrameLoop::StepFixed(1);  // frees the killed records for reuse
    }
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensSilently) {
    int calls = 0;
    Tweens::MoveX(tr(), 1, 1).OnComplete([&] { ++calls; });
    ValueTo(1, 1, object).OnComplete([&] { ++calls; });
    Destroy(object);
    // Longer than the 1 s tweens, so a callback that was merely late would be caught.
    FrameLoop::StepFixed(70);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);

    // Completing tweens of an object that died since the last update touches nothing of it.
    GameObject* other = GameObject::Create("other");
    Tween move = Tweens::MoveX(other->transform(), 1, 1).OnComplete([&] { ++calls; });
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Scale(other->transform(), 2, 1).OnComplete([&] { ++calls; }));
    FrameLoop::StepFixed(5);
    Destroy(other);
    // The object goes at the end of this frame, after the tweens had their update, so the two
    // Complete calls meet a target that is already gone, once directly and once inside a sequence.
    FrameLoop::StepFixed(1);
    move.Complete();
    s.Complete();
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, TimeScaleOnlyReachesScaledTweens) {
    float unscaledValue = 0;
    ValueTo(1, 1).SetEase(Ease::Linear);
    Tweens::To([&] { return unscaledValue; }, [&](float v) { unscaledValue = v; }, 1, 1)
        .SetEase(Ease::Linear)
        .SetIgnoreTimeScale();
    Time::SetTimeScale(0);
    FrameLoop::StepFixed(30);
    EXPECT_EQ(value, 0);
    EXPECT_NEAR(unscaledValue, 0.5f, 1e-4f);
    // The scaled tween has not moved so far; at double speed, 15 frames give it 0.5 s and bring it
    // to 0.5.
    Time::SetTimeScale(2);
    FrameLoop::StepFixed(15);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST_F(TweenTest, RotationShortestOrEulerAngles) {
    // From yaw -170 to yaw 170: the short way crosses 180, the Euler way sweeps back through 0.
    struct Case {
        RotateMode mode;
        float halfwayYaw;
    };
    // The short way is 20 degrees, with its middle at 180; the Euler way counts from -170 up to
    // 170, with its middle at 0.
    for (const Case c : {Case{RotateMode::Shortest, 180}, Case{RotateMode::Euler, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        tr().SetLocalEulerAngles({0, -170, 0});
        Tween t = Tweens::LocalRotate(tr(), {0, 170, 0}, 1, c.mode).SetEase(Ease::Linear);
        FrameLoop::StepFixed(30);
        // Directions are compared instead of angles, because yaw 180 and -180 are the same facing.
        const glm::vec3 forward = tr().Forward();
        const glm::vec3 expected{std::sin(glm::radians(c.halfwayYaw)), 0,
                                 std::cos(glm::radians(c.halfwayYaw))};
        EXPECT_NEAR(glm::distance(forward, expected), 0, 1e-3f);
        FrameLoop::StepFixed(30);
        EXPECT_FALSE(t.IsActive());
        EXPECT_NEAR(glm::distance(tr().Forward(), glm::vec3(std::sin(glm::radians(170.0f)), 0,
                                                            std::cos(glm::radians(170.0f)))),
                    0, 1e-4f);
    }
}

TEST_F(TweenTest, EulerTurnFromFacingTheCameraStaysAboutTheVerticalAxis) {
    // A unit turned to face the camera (yaw 180) turns back without tipping over.
    tr().SetLocalEulerAngles({0, 180, 0});
    Tweens::LocalRotate(tr(), {0, 0, 0}, 0.8f, RotateMode::Euler).SetEase(Ease::OutSine);
    // 48 frames are the full 0.8 s. Yaw 180 can also be written as pitch 180 with roll 180, and
    // blending those angles to zero would tip the unit over, so the up axis is checked on every
    // frame.
    for (int i = 0; i < 48; ++i) {
        FrameLoop::StepFixed();
        EXPECT_NEAR(tr().Up().y, 1, 1e-4f) << i;
    }
    EXPECT_NEAR(glm::distance(tr().Forward(), glm::vec3(0, 0, 1)), 0, 1e-4f);
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthFadesAndReturnsToTheStartRotation) {
    struct Case {
        ShakeRandomness mode;
        bool fadeOut;
    };
    const Case cases[] = {{ShakeRandomness::Full, true},
                          {ShakeRandomness::Harmonic, true},
                          {ShakeRandomness::Full, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.fadeOut);
        // Seeded again for each case, so the cases differ by their settings and not by the random
        // draw.
        Random::InitState(7);
        const glm::quat start = glm::quat(glm::radians(glm::vec3(0, 30, 0)));
        tr().SetLocalRotation(start);
        Tween shake =
            Tweens::ShakeRotation(tr(), 2, glm::vec3(1, 2, 0.5f), 10, 90, c.fadeOut, c.mode)
                .SetEase(Ease::Linear);
        // Largest swing, as a share of the strength, in the first and in the last 0.4 s.
        float early = 0, late = 0;
        // Stops at frame 119, one short of the full 2 s, because the last frame returns to the
        // start rotation and is checked separately.
        for (int frame = 1; frame < 120; ++frame) {
            FrameLoop::StepFixed();
            // Removes the start rotation, leaving the shake alone to be held against the strength
            // of each axis.
            const glm::quat offset = glm::inverse(start) * tr().LocalRotation();
            const glm::vec3 e = glm::degrees(glm::eulerAngles(offset));
            EXPECT_LE(std::abs(e.x), 1 + 1e-3f);
            EXPECT_LE(std::abs(e.y), 2 + 1e-3f);
            EXPECT_LE(std::abs(e.z), 0.5f + 1e-3f);
            float& window = frame <= 24 ? early : late;
            const float swing = glm::length(e / glm::vec3(1, 2, 0.5f));
            // Frames 25 to 95 belong to neither window and are dropped here, although `window`
            // refers to `late` for them.
            if (frame <= 24 || frame >= 96) window = std::max(window, swing);
        }
        EXPECT_GT(early, 0.5f);  // it did shake
        if (c.fadeOut)
            EXPECT_LT(late, early * 0.5f);
        else
            EXPECT_GT(late, early * 0.5f);
        FrameLoop::StepFixed();
        EXPECT_FALSE(shake.IsActive());
        EXPECT_NEAR(glm::dot(tr().LocalRotation(), start), 1, 1e-6f);
    }
}

// The coroutine keeps its own copy of the handle but only a pointer to the vector, which must
// outlive the routine.
Routine AwaitTween(Tween tween, std::vector<std::int64_t>* frames) {
    co_await tween.Completion();
    frames->push_back(Time::FrameCount());
}

// Adds nothing to Component; it exists so that the test has something to start routines on.
class Host : public Component {};

TEST_F(TweenTest, CompletionResumesARoutineAfterTheTweenEndsOrIsKilled) {
    Host& host = object->AddComponent<Host>();
    std::vector<std::int64_t> frames;
    host.StartRoutine(AwaitTween(ValueTo(1, 0.5f), &frames));
    Tween killed = Tweens::MoveX(tr(), 1, 10);
    host.StartRoutine(AwaitTween(killed, &frames));
    FrameLoop::StepFixed(10);
    killed.Kill();
    FrameLoop::StepFixed(25);
    // The kill comes between frames 10 and 11 and resumes its routine in frame 11. The other tween
    // ends during frame 30, and its routine goes on in the next frame.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{11, 31}));
}

}  // namespace
