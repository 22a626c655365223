#include <gtest/gtest.h>

#include <vector>

#include "engine/AllocationCounter.h"
#include "engine/EngineTest.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

class TweenAllocationTest : public engine::EngineTest {};

// An upgrade landing on the whole army: every unit bounces (a sequence of two scales) and moves,
// all in one frame and far beyond anything tweened before. The records made up front take it.
TEST_F(TweenAllocationTest, ABurstAsLargeAsTheRecordsMadeUpFrontAllocatesNothing) {
    constexpr int kUnits = static_cast<int>(TweenManager::kRecordsUpFront) / 4;
    std::vector<Transform*> units;
    for (int k = 0; k < kUnits; ++k) units.push_back(&GameObject::Create("Unit")->transform());
    TweenManager::Get();  // made with the first tween of the program
    FrameLoop::StepFixed(1);
    const long allocated = AllocationsDuring([&] {
        for (Transform* t : units) {
            Sequence bounce = Tweens::NewSequence(&t->gameObject());
            bounce.Append(Tweens::Scale(*t, 1.4f, 0.15f));
            bounce.Append(Tweens::Scale(*t, 1, 0.35f));
            Tweens::Move(*t, glm::vec3(1, 0, 2), 0.3f);
        }
    });
    EXPECT_EQ(allocated, 0);
    FrameLoop::StepFixed(40);
    for (Transform* t : units) EXPECT_FALSE(Tweens::IsTweening(t));
}

}  // namespace
