/*
 * Checks on which frame a delayed callback runs and what cancels it. Each test schedules a
 * callback that logs the current frame number in a shared list, steps the loop by hand, then
 * compares the list, so an early, late or repeated call shows up. Frame numbers count from the
 * last reset, which is why the table-driven tests set up again before each case.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "foundation/CoroutineUtility.h"

using namespace engine;
using game::CoroutineUtility;

namespace {

class Host : public Component {};

class CoroutineUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        calls.clear();
        host = &GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override { FrameLoop::Reset(); }
    std::function<void()> Record() {
        return [this] { calls.push_back(Time::FrameCount()); };
    }
    Host* host = nullptr;
    std::vector<std::int64_t> calls;
};

TEST_F(CoroutineUtilityTest, DelayWaitsScaledSecondsAndNeverCallsInside) {
    struct Case {
        float delay;
        float timeScale;
        std::int64_t frame;
    };
    // A fixed step is 1/60 s, so 0.5 s ends on frame 30; at time scale 2 each step counts double
    // and it ends on frame 15.
    for (const Case c : {Case{0, 1, 1}, Case{-1, 1, 1}, Case{0.5f, 1, 30}, Case{0.5f, 2, 15}}) {
        SCOPED_TRACE(c.delay);
        SetUp();
        Time::SetTimeScale(c.timeScale);
        CoroutineUtility::Delay(host, c.delay, Record());
        EXPECT_TRUE(calls.empty());
        FrameLoop::StepFixed(40);
        EXPECT_EQ(calls, (std::vector<std::int64_t>{c.frame}));
    }
}

TEST_F(CoroutineUtilityTest, FrameDelayCountsFrames) {
    struct Case {
        int frames;
        std::vector<std::int64_t> expected;  // frame of the call; 0 = inside the call
    };
    // A count of zero or less does not wait at all, unlike Delay, which holds even a negative time
    // until frame 1.
    const Case cases[] = {{1, {1}}, {3, {3}}, {0, {0}}, {-2, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        SetUp();
        CoroutineUtility::FrameDelay(host, c.frames, Record());
        FrameLoop::StepFixed(5);
        EXPECT_EQ(calls, c.expected);
    }
    SetUp();
    CoroutineUtility::FrameDelay(host, Record());
    EXPECT_TRUE(calls.empty());
    FrameLoop::StepFixed();
    EXPECT_EQ(calls, (std::vector<std::int64_t>{1}));
}

TEST_F(CoroutineUtilityTest, PendingTaskDiesWithItsComponentOrObjectActivity) {
    CoroutineUtility::Delay(host, 0.1f, Record());
    CoroutineUtility::FrameDelay(host, 2, Record());
    Destroy(host);
    FrameLoop::StepFixed(20);
    EXPECT_TRUE(calls.empty());

    // The first host was destroyed above, so this half needs its own.
    Host& other = GameObject::Create("other")->AddComponent<Host>();
    CoroutineUtility::Delay(&other, 0.1f, Record());
    // Switching off ends the routine for good: switching on again before the next step does not
    // resume it.
    other.gameObject().SetActive(false);
    other.gameObject().SetActive(true);
    FrameLoop::StepFixed(20);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CoroutineUtilityTest, EmptyActionAndStoppedHandleAreHarmless) {
    RoutineHandle h = CoroutineUtility::Delay(host, 0.1f, nullptr);
    // The wait runs even with nothing to call; 0.1 s is about 6 steps, so 10 finish it.
    EXPECT_TRUE(h.IsRunning());
    FrameLoop::StepFixed(10);
    EXPECT_FALSE(h.IsRunning());
    RoutineHandle stopped = CoroutineUtility::Delay(host, 0.1f, Record());
    host->StopRoutine(stopped);
    FrameLoop::StepFixed(10);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
