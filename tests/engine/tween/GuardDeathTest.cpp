// A sequence is built in the frame it is made, from tweens that have not played: building it
// otherwise is a bug and stops with its message (BF_ASSERT), one row each.
#include <gtest/gtest.h>

#include "BrokenInvariants.h"
#include "engine/EngineTest.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

class TweenDeathTest : public EngineTest {
protected:
    // A fresh one-second tween on an object of its own, so no row's tween shares a target with
    // another's.
    static Tween Slide() {
        Transform& t = GameObject::Create("slider")->transform();
        return Tweens::Move(t, glm::vec3(1, 0, 0), 1);
    }
    // The tween is appended before the step, while that is still allowed. One frame into a
    // one-second slide, the sequence has begun and is far from finished.
    static Sequence Playing() {
        Sequence s = Tweens::NewSequence();
        s.Append(Slide());
        FrameLoop::StepFixed(1);
        return s;
    }
};

TEST_F(TweenDeathTest, EveryGuardStopsWithItsMessage) {
    // Each row gives a name, the misuse, and the words expected in its message.
    ExpectEachStops({
        {"a tween added to a playing sequence", [] { Playing().Append(Slide()); },
         "a sequence is built before it plays"},
        {"a callback added to a playing sequence", [] { Playing().AppendCallback([] {}); },
         "a sequence is built before it plays"},
        {"a killed tween",
         [] {
             Tween gone = Slide();
             gone.Kill();
             Tweens::NewSequence().Append(gone);
         },
         "a sequence can only take a live tween"},
        {"a tween that has played",
         [] {
             // A single frame is enough to make the tween count as played.
             Tween played = Slide();
             FrameLoop::StepFixed(1);
             Tweens::NewSequence().Append(played);
         },
         "a tween that has not played"},
        {"a tween already in another sequence",
         [] {
             // The first Append takes the tween over, so the second is the one that stops. It
             // gives the same message as for a played tween.
             Tween shared = Slide();
             Tweens::NewSequence().Append(shared);
             Tweens::NewSequence().Append(shared);
         },
         "a tween that has not played"},
        {"a sequence in itself",
         [] {
             Sequence s = Tweens::NewSequence();
             // The handle is live and has not played, so neither of the other element checks
             // explains this stop.
             s.Append(s);
         },
         "a sequence cannot hold itself"},
    });
}

}  // namespace
}  // namespace engine
