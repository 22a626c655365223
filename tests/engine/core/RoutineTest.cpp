/*
 * Checks when coroutines started on a component resume, by having them write the frame number into
 * a vector around each wait. StartRoutine runs a routine up to its first wait, and the frame loop
 * carries it on from there. The expected numbers rest on a fixed step of 1/60 second and a frame
 * count that starts at 0 after a reset. Stopping, hiding or destroying the host ends its routines
 * early.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Host : public Component {};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        host = &GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override { FrameLoop::Reset(); }
    Host* host = nullptr;
};

// Notes the frame before and after one wait. The vector is reached through a pointer kept in the
// coroutine, so it must live as long as the routine does.
Routine Record(std::vector<std::int64_t>* frames, float seconds) {
    frames->push_back(Time::FrameCount());
    co_await Seconds{seconds};
    frames->push_back(Time::FrameCount());
}

Routine Nested(std::vector<std::int64_t>* frames) {
    co_await NextFrame{};
    co_await Record(frames, 0.1f);
    // The minus sign tells the parent's entry from those of the nested routine.
    frames->push_back(-Time::FrameCount());
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAndZeroSecondsWaitsAFrame) {
    std::vector<std::int64_t> frames;
    RoutineHandle h = host->StartRoutine(Record(&frames, 0));
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0}));
    EXPECT_TRUE(h.IsRunning());
    FrameLoop::StepFixed();
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 1}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, SecondsFollowScaledTime) {
    std::vector<std::int64_t> frames;
    host->StartRoutine(Record(&frames, 0.5f));
    // Half a second is 30 steps: after 29 the routine still waits, and the 30th resumes it. At
    // time scale 2 further down, 15 steps are enough.
    FrameLoop::StepFixed(29);
    EXPECT_EQ(frames.size(), 1u);
    FrameLoop::StepFixed();
    EXPECT_EQ(frames.back(), 30);
    frames.clear();
    Time::SetTimeScale(2);
    host->StartRoutine(Record(&frames, 0.5f));
    FrameLoop::StepFixed(15);
    EXPECT_EQ(frames.size(), 2u);
}

Routine AtEndsOfFrames(std::vector<std::int64_t>* frames, int times) {
    for (int i = 0; i < times; ++i) {
        co_await EndOfFrame{};
        frames->push_back(Time::FrameCount());
    }
}

TEST_F(RoutineTest, EndOfFrameWaitsResumeAtTheEndOfTheFramesTheyWaitFor) {
    std::vector<std::int64_t> twice, stopped, later;
    host->StartRoutine(AtEndsOfFrames(&twice, 2));
    // The routine is already at its first wait when it is stopped, so this checks that a pending
    // end-of-frame wait is dropped.
    host->StopRoutine(host->StartRoutine(AtEndsOfFrames(&stopped, 1)));
    FrameLoop::StepFixed(3);  // the last two frames end with nobody waiting
    host->StartRoutine(AtEndsOfFrames(&later, 1));
    FrameLoop::StepFixed(2);
    EXPECT_EQ(twice, (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(stopped.empty());
    EXPECT_EQ(later, (std::vector<std::int64_t>{4}));
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenDone) {
    std::vector<std::int64_t> frames;
    host->StartRoutine(Nested(&frames));
    FrameLoop::StepFixed(1);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1}));
    FrameLoop::StepFixed(6);
    // Frame 1 enters the nested routine, whose 0.1 second takes 6 frames and ends in frame 7; the
    // parent goes on in that same frame.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 7, -7}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
    std::vector<std::int64_t> frames;
    RoutineHandle h = host->StartRoutine(Record(&frames, 0.1f));
    host->gameObject().SetActive(false);
    // Hiding the object ends the routine at once, without a frame in between, and showing it again
    // does not bring it back.
    EXPECT_FALSE(h.IsRunning());
    host->gameObject().SetActive(true);
    h = host->StartRoutine(Record(&frames, 0.1f));
    Destroy(&host->gameObject());
    FrameLoop::StepFixed(20);
    EXPECT_EQ(frames.size(), 2u);  // two starts, no resumption
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

// Takes a pointer to the handle because the handle is assigned after StartRoutine returns; the
// wait on the first line makes sure it is set before it is read.
Routine StopSelf(Host* host, RoutineHandle* self, int* after) {
    co_await NextFrame{};
    host->StopRoutine(*self);
    ++*after;  // runs to the next wait, then the routine is gone
    co_await NextFrame{};
    ++*after;
}

TEST_F(RoutineTest, StoppingItselfFromInsideIsSafe) {
    int after = 0;
    RoutineHandle h;
    h = host->StartRoutine(StopSelf(host, &h, &after));
    FrameLoop::StepFixed(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(h.IsRunning());
}

}  // namespace

#include "engine/AllocationCounter.h"

namespace {

Routine ShortLived(int* runs) {
    ++*runs;
    co_await NextFrame{};
    ++*runs;
}

TEST_F(RoutineTest, RestartingRoutinesReusesTheirFrames) {
    int runs = 0;
    host->StartRoutine(ShortLived(&runs));  // warms the frame store and the slot table
    FrameLoop::StepFixed(2);
    const long allocations = AllocationsDuring([&] {
        for (int i = 0; i < 100; ++i) {
            // Each routine ends in the step that follows, so one is alive at a time and the warmed
            // storage is enough for all 100.
            host->StartRoutine(ShortLived(&runs));
            FrameLoop::StepFixed();
        }
    });
    // Two counts for each of 101 routines, the warming one included.
    EXPECT_EQ(runs, 202);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
