/*
 * Walks 40 agents around a wall and requires that stepping the crowd and giving new destinations
 * make no heap allocation once warmed up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/AllocationCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

using namespace engine;

TEST(NavAllocation, CrowdFramesAndNewDestinationsAllocateNothing) {
    FrameLoop::Reset();
    const NavObstacle wall{{0, 1, 0}, {8, 2, 2}};
    NavMeshSource src;
    src.min = {-10, -20};
    src.max = {10, 20};
    src.obstacles = {&wall, 1};
    ASSERT_TRUE(NavMesh::Build(src));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        GameObject* go = GameObject::Create("agent");
        // Spreads x from -9 to 8.55 and alternates z between -15 and 15, inside the mesh bounds.
        go->transform().SetPosition({-9.0f + 0.45f * i, 0, i % 2 ? 15.0f : -15.0f});
        agents.push_back(&go->AddComponent<NavMeshAgent>());
    }
    auto frames = [&](int n) {
        for (int k = 0; k < n; ++k) {
            if (k % 20 == 0)
                for (NavMeshAgent* a : agents) a->SetDestination(-a->transform().Position());
            FrameLoop::StepFixed();
        }
    };
    // The warm-up includes one round of destinations, at k = 0. The counted 120 frames have six,
    // at k = 0, 20, 40, 60, 80 and 100.
    frames(10);
    EXPECT_EQ(AllocationsDuring([&] { frames(120); }), 0);
    FrameLoop::Reset();
}
