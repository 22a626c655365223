/*
 * Plays tween sequences through the frame loop in fixed steps of 1/60 s and checks at chosen
 * frames what has moved, which callbacks ran and what is still active. Append and AppendInterval
 * extend a sequence at its end, Join starts a tween together with the last appended step, and
 * Insert places one at a given time. Each sequence is built before the first step after it is
 * made, since its times count from there. The Conquest tests share one long sequence from SetUp
 * and play it undisturbed, with a target's tweens killed, or with a target destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/EngineTest.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

class SequenceTest : public engine::EngineTest {
protected:
    static Transform& Make(const char* name, glm::vec3 at = {}) {
        Transform& t = GameObject::Create(name)->transform();
        t.SetPosition(at);
        return t;
    }
};

// Two groups of three units gather: batch i (unit i of each group) joins at the start of the
// interval appended after batch i - 1, so batch i moves during [0.3 i, 0.3 (i + 1)].
TEST_F(SequenceTest, JoinedBatchesAfterIntervalsRunBackToBack) {
    const glm::vec3 target{0, 0, 10};
    Transform* units[2][3];
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 3; ++i) units[g][i] = &Make("unit", {g * 4.0f - 2, 0, i * 1.0f});
    Sequence s = Tweens::NewSequence();
    for (int i = 0; i < 3; ++i) {
        for (int g = 0; g < 2; ++g)
            s.Join(Tweens::Move(*units[g][i], target, 0.3f).SetEase(Ease::OutExpo));
        // The first batch joins an empty sequence and runs from 0 to 0.3. The interval goes at the
        // end, from 0.3 to 0.31, and the next batch joins at the interval's start, 0.3, not its
        // end. The last interval runs from 0.9 to 0.91, which gives the duration.
        s.AppendInterval(0.01f);
    }
    std::int64_t doneFrame = 0;
    s.OnComplete([&] { doneFrame = Time::FrameCount(); });
    EXPECT_NEAR(s.Duration(), 0.91f, 1e-6f);

    // True as soon as either group's unit has left its start, so a false result means both still
    // stand. The arrived check needs both, and compares exactly: a finished tween must land on its
    // end value.
    auto moved = [&](int i) {
        return glm::distance(units[0][i]->Position(), glm::vec3(-2, 0, i)) > 1e-3f ||
               glm::distance(units[1][i]->Position(), glm::vec3(2, 0, i)) > 1e-3f;
    };
    auto arrived = [&](int i) {
        return units[0][i]->Position() == target && units[1][i]->Position() == target;
    };
    FrameLoop::StepFixed(17);  // 0.283 s
    EXPECT_TRUE(moved(0));
    EXPECT_FALSE(arrived(0));
    EXPECT_FALSE(moved(1));
    // Batch 1 begins at this very moment, with no time elapsed in it yet, so it shows movement
    // only one frame later.
    FrameLoop::StepFixed(1);  // 0.3 s
    EXPECT_TRUE(arrived(0));
    EXPECT_FALSE(moved(1));
    FrameLoop::StepFixed(1);
    EXPECT_TRUE(moved(1));
    FrameLoop::StepFixed(17);  // 0.6 s
    EXPECT_TRUE(arrived(1));
    EXPECT_FALSE(moved(2));
    FrameLoop::StepFixed(18);  // 0.9 s
    EXPECT_TRUE(arrived(2));
    EXPECT_EQ(doneFrame, 0);  // the closing interval is still running
    FrameLoop::StepFixed(1);
    // 0.91 s is 54.6 frames, rounded up to 55.
    EXPECT_EQ(doneFrame, 55);  // first frame at or past 0.91 s
    EXPECT_FALSE(s.IsActive());
}

// A building's conquest: shake and sink, swap at 2.0, rise, raise the flag at 4.2, effects at 4.9.
class Conquest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        model = &GameObject::Create("model")->transform();
        // The flag is a child of the model and sinks and rises with it; its own tweens work on
        // local values only.
        flag = &GameObject::Create("flag", model)->transform();
        flag->SetLocalPosition({0, 2.66f, 0});
        s = Tweens::NewSequence();
        s.Append(
            Tweens::ShakeRotation(*model, 2, glm::vec3(1), 10, 90, true).SetEase(Ease::InSine));
        s.Join(Tweens::LocalMoveY(*model, -7, 1).SetEase(Ease::InSine));
        // Runs when the two-second shake ends, not when the shorter sinking does. It lowers the
        // flag and sets its width to 0, and the flag's tweens must start from these values. They
        // therefore have to read their start when they begin at 4.2, not when they are made here.
        s.AppendCallback([this] {
            calls.push_back(Time::FrameCount());
            flag->SetLocalPosition({0, 0, 0});
            flag->SetLocalScale({0, 1, 1});
        });
        s.AppendInterval(0.1f);
        s.Append(
            Tweens::ShakeRotation(*model, 2, glm::vec3(1.5f), 10, 90, true).SetEase(Ease::InSine));
        // The rise is joined to the second shake, so both start at 2.1. The rise ends at 3.6, but
        // the shake lasts until 4.1 and decides where the next interval goes.
        s.Join(Tweens::LocalMoveY(*model, 0, 1.5f).SetEase(Ease::OutQuad));
        s.AppendInterval(0.1f);
        s.AppendCallback([this] { calls.push_back(Time::FrameCount()); });
        s.Append(Tweens::LocalMoveY(*flag, 2.66f, 0.7f).SetEase(Ease::OutSine));
        // Widening takes 0.5 s of the 0.7 s rise, so the flag has its full width at 4.7 while
        // still climbing.
        s.Join(Tweens::ScaleX(*flag, 1, 0.5f).SetEase(Ease::InSine));
        s.AppendCallback([this] { calls.push_back(Time::FrameCount()); });
        s.OnComplete([this] { doneFrame = Time::FrameCount(); });
    }
    void TearDown() override { FrameLoop::Reset(); }
    Transform* model = nullptr;
    Transform* flag = nullptr;
    Sequence s;
    // Frame numbers of the three callbacks in the order they ran: 120, 252 and 294 for 2.0, 4.2
    // and 4.9 s.
    std::vector<std::int64_t> calls;
    std::int64_t doneFrame = 0;
};

TEST_F(Conquest, StepsLandAtTheirTimes) {
    EXPECT_NEAR(s.Duration(), 4.9f, 1e-5f);
    FrameLoop::StepFixed(60);  // 1.0 s
    EXPECT_EQ(model->LocalPosition().y, -7);
    FrameLoop::StepFixed(60);  // 2.0 s
    EXPECT_EQ(calls, (std::vector<std::int64_t>{120}));
    EXPECT_EQ(flag->LocalPosition().y, 0);
    // A dot product of 1 with the identity rotation means that the shake has brought the model
    // back to rest.
    EXPECT_NEAR(glm::dot(model->LocalRotation(), glm::quat(1, 0, 0, 0)), 1, 1e-6f);
    // The interval holds the rise back until 2.1 s. Frame 125 is before that and frame 127, at
    // 2.117 s, just after.
    FrameLoop::StepFixed(5);  // 2.083 s: the rise has not begun
    EXPECT_EQ(model->LocalPosition().y, -7);
    FrameLoop::StepFixed(2);
    EXPECT_GT(model->LocalPosition().y, -7);
    FrameLoop::StepFixed(89);  // 3.6 s
    EXPECT_EQ(model->LocalPosition().y, 0);
    FrameLoop::StepFixed(36);  // 4.2 s
    EXPECT_EQ(calls, (std::vector<std::int64_t>{120, 252}));
    EXPECT_EQ(flag->LocalScale().x, 0);
    FrameLoop::StepFixed(30);  // 4.7 s
    EXPECT_EQ(flag->LocalScale().x, 1);
    EXPECT_LT(flag->LocalPosition().y, 2.66f);
    FrameLoop::StepFixed(12);  // 4.9 s
    EXPECT_EQ(calls, (std::vector<std::int64_t>{120, 252, 294}));
    EXPECT_EQ(doneFrame, 294);
    EXPECT_EQ(flag->LocalPosition().y, 2.66f);
    EXPECT_NEAR(glm::dot(model->LocalRotation(), glm::quat(1, 0, 0, 0)), 1, 1e-6f);
}

TEST_F(Conquest, ElementsCountAsTweeningAndCanBeKilledByTarget) {
    // Nothing has been stepped yet and the flag's tweens start only at 4.2 s, but waiting elements
    // count too.
    EXPECT_TRUE(Tweens::IsTweening(flag));
    FrameLoop::StepFixed(260);  // 4.33 s: the flag is rising
    const float y = flag->LocalPosition().y;
    // The two are the rise and the widening, both running at 4.33 s. Killing them leaves the
    // sequence's length as it was, so it still completes at frame 294.
    EXPECT_EQ(Tweens::Kill(flag), 2);
    EXPECT_FALSE(Tweens::IsTweening(flag));
    FrameLoop::StepFixed(40);
    EXPECT_EQ(flag->LocalPosition().y, y);  // the flag stays where it was
    EXPECT_EQ(doneFrame, 294);              // the rest of the sequence played on
    EXPECT_FALSE(Tweens::IsTweening(model));
}

TEST_F(Conquest, DestroyedElementTargetIsSkipped) {
    // Frame 130 is past the first callback at frame 120, which writes to the flag. The later
    // callbacks only note their frame, so they can run without it.
    FrameLoop::StepFixed(130);
    Destroy(&flag->gameObject());
    FrameLoop::StepFixed(200);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(doneFrame, 294);
    EXPECT_EQ(model->LocalPosition().y, 0);
}

TEST_F(SequenceTest, InfiniteRestartLoopStartsEveryPassFromTheBeginning) {
    Transform& card = Make("card");
    Sequence wobble = Tweens::NewSequence();
    wobble.Append(Tweens::LocalRotate(card, {0, 0, 5}, 0.2f));
    wobble.Append(Tweens::LocalRotate(card, {0, 0, -5}, 0.2f));
    wobble.SetLoops(-1, LoopType::Restart);
    // The roll about z in degrees, the one axis the two tweens turn.
    auto roll = [&] { return glm::degrees(glm::eulerAngles(card.LocalRotation())).z; };
    std::vector<float> firstPass, secondPass;
    for (int i = 0; i < 24; ++i) {
        FrameLoop::StepFixed();
        // Entry i is the roll after i + 1 frames, so entry 11 belongs to frame 12, or 0.2 s. A
        // pass of 0.4 s fills exactly 24 entries.
        firstPass.push_back(roll());
    }
    for (int i = 0; i < 24; ++i) {
        FrameLoop::StepFixed();
        secondPass.push_back(roll());
    }
    EXPECT_NEAR(firstPass[11], 5, 1e-3f);  // 0.2 s
    EXPECT_LT(firstPass[22], -4.9f);       // 0.383 s, nearly at -5
    EXPECT_NEAR(firstPass[23], 0, 1e-3f);  // 0.4 s: the next pass starts where the first did
    for (int i = 0; i < 24; ++i) EXPECT_NEAR(firstPass[i], secondPass[i], 1e-3f) << i;
    EXPECT_TRUE(wobble.IsActive());
    wobble.Kill();
    // The card is set straight by hand after the kill; if the loop still ran, the next frames
    // would turn it again.
    card.SetLocalRotation(glm::quat(1, 0, 0, 0));
    FrameLoop::StepFixed(5);
    EXPECT_EQ(roll(), 0);
    EXPECT_FALSE(Tweens::IsTweening(&card));
}

TEST_F(SequenceTest, LoopedSequencesPlayCallbacksOnlyForward) {
    struct Case {
        LoopType type;
        float valueAt075;
        float valueAtEnd;
        int callbacks;
    };
    // Frame 45 is halfway through the second pass, where both types stand at 0.5: Restart on its
    // way up, Yoyo on its way back. Restart then ends at 1 and reaches the callback twice; Yoyo
    // ends at 0, and its backward pass does not call it.
    for (const Case c : {Case{LoopType::Restart, 0.5f, 1, 2}, Case{LoopType::Yoyo, 0.5f, 0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        FrameLoop::Reset();
        float value = 0;
        int callbacks = 0;
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 0.5f)
                     .SetEase(Ease::Linear));
        s.AppendCallback([&] { ++callbacks; });
        s.SetLoops(2, c.type);
        FrameLoop::StepFixed(45);
        EXPECT_NEAR(value, c.valueAt075, 1e-4f);
        FrameLoop::StepFixed(15);
        EXPECT_EQ(value, c.valueAtEnd);
        EXPECT_EQ(callbacks, c.callbacks);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(SequenceTest, InsertPlacesAtATimeAndEmptySequencesEndAtOnce) {
    Transform& a = Make("a");
    Sequence s = Tweens::NewSequence();
    // Starting at 0.5 and lasting 0.5, the tween sets the duration to 1 although nothing comes
    // before it. At frame 45, or 0.75 s, it is half done.
    s.Insert(0.5f, Tweens::MoveX(a, 1, 0.5f).SetEase(Ease::Linear));
    s.InsertCallback(0.25f, [&] { a.SetPosition({0, 1, 0}); });
    EXPECT_NEAR(s.Duration(), 1, 1e-6f);
    FrameLoop::StepFixed(15);
    EXPECT_EQ(a.Position(), glm::vec3(0, 1, 0));
    FrameLoop::StepFixed(30);
    EXPECT_NEAR(a.Position().x, 0.5f, 1e-4f);

    int called = 0;
    // A sequence holding just a callback has no length. Building it runs nothing; the next frame
    // runs the callback and then the completion, which makes two calls.
    Sequence empty = Tweens::NewSequence();
    empty.AppendCallback([&] { ++called; });
    empty.OnComplete([&] { ++called; });
    EXPECT_EQ(called, 0);
    FrameLoop::StepFixed();
    EXPECT_EQ(called, 2);
}

TEST_F(SequenceTest, KilledSequenceTakesItsElementsWithIt) {
    Transform& a = Make("a");
    Tween element = Tweens::MoveX(a, 1, 1);
    Sequence s = Tweens::NewSequence();
    s.Append(element);
    EXPECT_EQ(Tweens::ActiveCount(), 1u);  // the element no longer plays by itself
    FrameLoop::StepFixed(10);
    s.Kill();
    // The element's own handle must report the end too, and killing by target then finds nothing
    // left to count.
    EXPECT_FALSE(element.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(&a));
    EXPECT_EQ(Tweens::Kill(&a), 0);
}

}  // namespace
