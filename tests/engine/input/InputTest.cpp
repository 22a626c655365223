/*
 * Drives input by queueing events with the Inject calls, stepping one fixed frame and reading the
 * state that frame shows. An injected event has no effect until the next step. When one button or
 * key changes twice before a step, the second change waits for a later frame, so a quick tap is
 * still seen as a press and then a release. The tests mostly compare short flag strings, frame by
 * frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineTest.h"
#include "engine/core/FrameLoop.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

class InputTest : public engine::EngineTest {};

// "DHU" flags of the primary pointer seen in one frame: pressed this frame, held, released.
std::string PointerFlags() {
    std::string f;
    f += Input::GetPointerDown() ? 'D' : '-';
    f += Input::GetPointer() ? 'H' : '-';
    f += Input::GetPointerUp() ? 'U' : '-';
    return f;
}

std::string KeyFlags(const char* name) {
    std::string f;
    f += Input::GetKeyDown(name) ? 'D' : '-';
    f += Input::GetKey(name) ? 'H' : '-';
    f += Input::GetKeyUp(name) ? 'U' : '-';
    return f;
}

struct Frame {
    // Null means that the frame gets no new input, which shows how the state moves on by itself.
    std::function<void()> inject;  // before the frame is stepped
    const char* expected;          // pointer flags during the frame
};

// The flags are read after the step, so an entry's events are already part of the state it
// expects. A mismatch does not stop the loop, and the later frames are still stepped and compared.
void StepFrames(const std::vector<Frame>& frames, const std::function<std::string()>& flags) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].inject) frames[i].inject();
        FrameLoop::StepFixed(1);
        EXPECT_EQ(flags(), frames[i].expected) << "frame " << i;
    }
}

// Neither point is the origin, which is the position after a reset, so a position that was not
// updated cannot pass for either.
const glm::vec2 kA{10, 20};
const glm::vec2 kB{300, 700};

TEST_F(InputTest, PointerGoesThroughDownHeldUpOneFrameEach) {
    StepFrames({{[] { Input::InjectPointerDown(kA); }, "DH-"},
                {nullptr, "-H-"},
                {[] { Input::InjectPointerMove(kB); }, "-H-"},
                {[] { Input::InjectPointerUp(kB); }, "--U"},
                {nullptr, "---"}},
               PointerFlags);
    EXPECT_EQ(Input::PointerPosition(), kB);
}

TEST_F(InputTest, QuickTapsWithinOneFrameAreSpreadOverFramesInOrder) {
    // Four events are queued before frame 0, but the pointer takes one change a frame: down at kA
    // in frame 0, up in frame 1, down at kB in frame 2, up in frame 3.
    StepFrames({{[] {
                     Input::InjectPointerDown(kA);
                     Input::InjectPointerUp(kA);
                     Input::InjectPointerDown(kB);
                     Input::InjectPointerUp(kB);
                 },
                 "DH-"},
                {nullptr, "--U"},
                {nullptr, "DH-"},
                {nullptr, "--U"},
                {nullptr, "---"}},
               PointerFlags);
}

TEST_F(InputTest, PositionOfAPressIsWhereItWentDownEvenIfMovesFollowInTheSameFrame) {
    Input::InjectPointerDown(kA);
    Input::InjectPointerUp(kA);
    // The move is queued behind a release that has to wait for the second frame, so it waits too.
    // If it overtook the release, the press would be seen at kB.
    Input::InjectPointerMove(kB);
    FrameLoop::StepFixed(1);
    EXPECT_EQ(Input::PointerPosition(), kA);
    FrameLoop::StepFixed(1);
    EXPECT_EQ(Input::PointerPosition(), kB);
}

TEST_F(InputTest, MouseHoverMovesThePointerWithoutPressing) {
    Input::InjectPointerMove(kB);
    FrameLoop::StepFixed(1);
    EXPECT_EQ(Input::PointerPosition(), kB);
    EXPECT_EQ(PointerFlags(), "---");
}

TEST_F(InputTest, FirstTouchIsThePrimaryPointer) {
    // With multi-touch off the second finger would not be counted, and the steps below would not
    // show that it is ignored as a pointer.
    Input::SetMultiTouchEnabled(true);
    // The first finger has id 7, so being primary depends on arriving first and not on a
    // particular id.
    StepFrames({{[] { Input::InjectTouch(7, true, kA); }, "DH-"},
                // A second finger neither presses again nor moves the pointer.
                {[] {
                     Input::InjectTouch(8, true, kB);
                     Input::InjectTouchMove(8, kB);
                 },
                 "-H-"},
                {[] { Input::InjectTouchMove(7, glm::vec2(50, 60)); }, "-H-"},
                // The mouse cannot take over a pointer held by a touch.
                {[] { Input::InjectPointerUp(kB); }, "-H-"},
                {[] { Input::InjectTouch(7, false, glm::vec2(50, 60)); }, "--U"},
                // The remaining finger does not become primary; lifting it changes nothing.
                {[] { Input::InjectTouch(8, false, kB); }, "---"}},
               PointerFlags);
    // The position stays where finger 7 lifted, although finger 8 and the mouse both reported kB.
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(50, 60));
}

TEST_F(InputTest, TouchCountFollowsMultiTouchSetting) {
    struct Case {
        bool multiTouch;
        int expectedCount;
    };
    for (Case c : {Case{true, 2}, Case{false, 1}}) {
        // Drops the two touches of the previous round, which were not lifted and would otherwise
        // still be down.
        FrameLoop::Reset();
        Input::SetMultiTouchEnabled(c.multiTouch);
        Input::InjectTouch(1, true, kA);
        Input::InjectTouch(2, true, kB);
        FrameLoop::StepFixed(1);
        EXPECT_EQ(Input::TouchCount(), c.expectedCount) << "multi-touch " << c.multiTouch;
        EXPECT_EQ(Input::PointerPosition(), kA);
    }
}

TEST_F(InputTest, KeysByNameAreCaseInsensitiveAndKeepQuickTaps) {
    // In the third frame the release and the new press arrive together. The release shows there
    // and the press in the fourth, which works only if "f" and "F" are the same key.
    StepFrames({{[] { Input::InjectKey("F", true); }, "DH-"},
                {nullptr, "-H-"},
                {[] {
                     Input::InjectKey("f", false);
                     Input::InjectKey("F", true);
                 },
                 "--U"},
                {nullptr, "DH-"}},
               [] { return KeyFlags("f"); });
    EXPECT_EQ(KeyFlags("Escape"), "---");
    // An empty name reads as a key that is not pressed, just like a key without events.
    EXPECT_EQ(KeyFlags(""), "---");
}

TEST_F(InputTest, KeysChangeIndependentlyInTheSameFrame) {
    Input::InjectKey("Space", true);
    Input::InjectKey("Tab", true);
    Input::InjectPointerDown(kA);
    // One change a frame is the limit for a single key or button, not for the whole queue, so
    // three presses of different ones all land in this frame.
    FrameLoop::StepFixed(1);
    EXPECT_EQ(KeyFlags("space"), "DH-");
    EXPECT_EQ(KeyFlags("TAB"), "DH-");
    EXPECT_EQ(PointerFlags(), "DH-");
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverythingHeld) {
    Input::InjectKey("Space", true);
    Input::InjectPointerDown(kA);
    FrameLoop::StepFixed(1);
    // The release is queued like other events: the held key and pointer show it as an ordinary up
    // in the next frame.
    Input::InjectReleaseAll();
    FrameLoop::StepFixed(1);
    EXPECT_EQ(KeyFlags("Space"), "--U");
    EXPECT_EQ(PointerFlags(), "--U");
}

TEST_F(InputTest, MouseButtonsMapOntoPointerAndOtherButtons) {
    Input::InjectMouseButton(MouseButton::Right, true, kB);
    Input::InjectPointerDown(kA);
    FrameLoop::StepFixed(1);
    // The pointer press reads as button 0 and the right button as 1, while 2 was not touched.
    // Indices outside 0 to 2 give false.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(2));
    for (int invalid : {-1, 3, 1000}) EXPECT_FALSE(Input::GetMouseButton(invalid));
}

TEST_F(InputTest, ResetDropsHeldStateAndQueuedEvents) {
    Input::InjectPointerDown(kA);
    FrameLoop::StepFixed(1);
    // At the reset the pointer is already held while the key is still queued, so both kinds of
    // state are covered. The step after it would apply the key if the queue had survived.
    Input::InjectKey("F", true);
    FrameLoop::Reset();
    FrameLoop::StepFixed(1);
    EXPECT_EQ(PointerFlags(), "---");
    EXPECT_EQ(KeyFlags("F"), "---");
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(0));
}

}  // namespace
