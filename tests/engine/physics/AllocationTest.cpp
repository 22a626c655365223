/*
 * Checks that fixed physics steps and sphere queries make no heap allocations once their storage
 * has grown. One lambda moves sixty sphere colliders, steps the physics and runs twenty queries;
 * it runs a few times unmeasured, then thirty times under the counter.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/AllocationCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

class Counter : public Component, public ITriggerReceiver {
public:
    void OnTriggerStay(Collider&) override { ++stays; }
    int stays = 0;
};

TEST(PhysicsAllocation, SteadyFramesAndQueriesAllocateNothing) {
    FrameLoop::Reset();
    std::vector<Transform*> moving;
    for (int i = 0; i < 60; ++i) {
        GameObject* go = GameObject::Create("c");
        go->transform().SetPosition({static_cast<float>(i % 10), 0, static_cast<float>(i / 10)});
        go->AddComponent<SphereCollider>(0.8f).SetIsTrigger(i % 3 == 0);
        go->AddComponent<Counter>();
        moving.push_back(&go->transform());
    }
    std::array<Collider*, 16> buffer{};
    auto frame = [&](int k) {
        // The shift flips sign with the parity of k, so positions change in each frame without
        // drifting out of contact.
        for (Transform* t : moving)
            t->SetPosition(t->Position() + glm::vec3(k % 2 ? 0.01f : -0.01f, 0, 0));
        FrameLoop::StepFixed();
        for (int q = 0; q < 20; ++q)
            Physics::OverlapSphereNonAlloc({q % 10, 0, q % 6}, 2.0f, buffer);
    };
    ASSERT_GT(AllocationsDuring([] { std::vector<int> probe(10); }), 0);  // the counter works
    for (int k = 0; k < 5; ++k) frame(k);  // lists reach their working size
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int k = 0; k < 30; ++k) frame(k);
              }),
              0);
    // Object 0 is a trigger with neighbours one unit away, so a zero here would mean the frames
    // had no contacts to report.
    EXPECT_GT(moving[0]->gameObject().GetComponent<Counter>()->stays, 0);
    FrameLoop::Reset();
}

}  // namespace
