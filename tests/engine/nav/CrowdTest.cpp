// Our crowd keeps the agents in its own layout but must move them exactly as the navigation
// library's crowd does: both are stepped side by side through walking, crossing, stopping,
// leaving and joining, and every agent is compared bit for bit every frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

using namespace engine;

namespace {

constexpr int kCapacity = 256;
constexpr float kMaxRadius = 2;

CrowdAgentParams Params(int i) {
    CrowdAgentParams p;
    p.radius = 0.4f + 0.12f * static_cast<float>(i % 3);
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 2.5f + 0.5f * static_cast<float>(i % 4);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2.0f * static_cast<float>(i % 7) / 6.0f;
    return p;
}

dtCrowdAgentParams LibraryParams(const CrowdAgentParams& p) {
    dtCrowdAgentParams q{};
    q.radius = p.radius;
    q.height = p.height;
    q.maxAcceleration = p.maxAcceleration;
    q.maxSpeed = p.maxSpeed;
    q.collisionQueryRange = p.collisionQueryRange;
    q.pathOptimizationRange = p.pathOptimizationRange;
    q.separationWeight = p.separationWeight;
    q.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    return q;
}

bool Same(const float* a, glm::vec3 b) {
    return std::memcmp(a, &b.x, sizeof(float) * 3) == 0;
}

CrowdTarget TargetOf(const dtCrowdAgent& ag) {
    switch (ag.targetState) {
        case DT_CROWDAGENT_TARGET_NONE:
            return CrowdTarget::None;
        case DT_CROWDAGENT_TARGET_FAILED:
            return CrowdTarget::Failed;
        case DT_CROWDAGENT_TARGET_VALID:
            return CrowdTarget::Valid;
        case DT_CROWDAGENT_TARGET_REQUESTING:
            return CrowdTarget::Requesting;
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
            return CrowdTarget::WaitingForQueue;
        default:
            return CrowdTarget::WaitingForPath;
    }
}

// Two sides of skirmishes walk at each other across a field broken by buildings, so that paths
// bend, plans come in two parts and crowds jam.
class CrowdTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        // A wall, three buildings, a yard and a grove of pillars: paths bend many times, longer
        // than a first quick plan reaches, and some lead nowhere.
        static const std::vector<NavObstacle> kObstacles = [] {
            std::vector<NavObstacle> o = {
                {{0, 1, 0}, {14, 2, 2}},
                {{-12, 1, 12}, {6, 2, 6}},
                {{12, 1, -12}, {6, 2, 6}},
                {{10, 1, 14}, {3, 2, 10}, glm::angleAxis(0.6f, glm::vec3(0, 1, 0))},
                // A walled yard no path enters.
                {{30, 1, 3}, {6, 2, 1}},
                {{30, 1, -3}, {6, 2, 1}},
                {{27.5f, 1, 0}, {1, 2, 6}},
                {{32.5f, 1, 0}, {1, 2, 6}}};
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 5; ++j)
                    o.push_back(
                        {{-20.0f + 8.0f * static_cast<float>(i) + 2.0f * static_cast<float>(j % 2),
                          1, -18.0f + 9.0f * static_cast<float>(j)},
                         {1.5f, 2, 1.5f}});
            return o;
        }();
        NavMeshSource src;
        src.min = {-24, -30};
        src.max = {36, 30};
        src.obstacles = kObstacles;
        src.settings.maxAgents = kCapacity;
        src.settings.maxAgentRadius = kMaxRadius;
        ASSERT_TRUE(NavMesh::Build(src));
        dtNavMesh* mesh = NavCrowd::Get().mesh();
        library_ = dtAllocCrowd();
        ASSERT_TRUE(library_->init(kCapacity, kMaxRadius, mesh));
        const dtObstacleAvoidanceParams avoid = CrowdAvoidance();
        library_->setObstacleAvoidanceParams(0, &avoid);
        ASSERT_TRUE(ours_.Init(kCapacity, kMaxRadius, mesh, avoid));
    }
    void TearDown() override {
        dtFreeCrowd(library_);
        FrameLoop::Reset();
    }

    int Add(glm::vec3 at, const CrowdAgentParams& p) {
        const dtCrowdAgentParams q = LibraryParams(p);
        const int a = library_->addAgent(&at.x, &q);
        const int b = ours_.Add(at, p);
        EXPECT_EQ(a, b);
        return b;
    }
    void SendTo(int slot, glm::vec3 to) {
        float halfExtents[3] = {4, 4, 4};
        dtQueryFilter filter;
        float nearest[3];
        dtPolyRef ref = 0;
        library_->getNavMeshQuery()->findNearestPoly(&to.x, halfExtents, &filter, &ref, nearest);
        ASSERT_NE(ref, 0u);
        library_->requestMoveTarget(slot, ref, nearest);
        ours_.RequestMoveTarget(slot, ref, {nearest[0], nearest[1], nearest[2]});
    }
    void Stop(int slot) {
        library_->resetMoveTarget(slot);
        ours_.ResetMoveTarget(slot);
    }
    void Remove(int slot) {
        library_->removeAgent(slot);
        ours_.Remove(slot);
    }
    void SetVelocity(int slot, glm::vec3 v) {
        dtCrowdAgent* ag = library_->getEditableAgent(slot);
        dtVcopy(ag->vel, &v.x);
        dtVcopy(ag->nvel, &v.x);
        dtVcopy(ag->dvel, &v.x);
        ours_.SetVelocity(slot, v);
    }

    // Both crowds take a step; false (with the first difference reported) when they part.
    bool StepAndCompare(int frame) {
        constexpr float dt = 1.0f / 60;
        library_->update(dt, nullptr);
        ours_.Update(dt);
        for (int i = 0; i < kCapacity; ++i) {
            const dtCrowdAgent& ag = *library_->getAgent(i);
            if (ag.active != ours_.Active(i)) {
                ADD_FAILURE() << "frame " << frame << " slot " << i << ": active differs";
                return false;
            }
            if (!ag.active) continue;
            ++seen[static_cast<int>(TargetOf(ag))];
            bool same = Same(ag.npos, ours_.Position(i)) && Same(ag.vel, ours_.Velocity(i)) &&
                        TargetOf(ag) == ours_.Target(i) &&
                        ag.nneis == static_cast<int>(ours_.Neighbours(i).size()) &&
                        ag.ncorners == ours_.CornerCount(i);
            for (int k = 0; same && k < ag.nneis; ++k)
                same = ag.neis[k].idx == ours_.Neighbours(i)[k].slot;
            for (int k = 0; same && k < ag.ncorners; ++k)
                same = Same(&ag.cornerVerts[k * 3], ours_.Corner(i, k)) &&
                       ag.cornerFlags[k] == ours_.CornerFlags(i, k);
            if (!same) {
                const glm::vec3 p = ours_.Position(i);
                ADD_FAILURE() << "frame " << frame << " slot " << i << ": library at " << ag.npos[0]
                              << ", " << ag.npos[2] << ", ours at " << p.x << ", " << p.z;
                return false;
            }
        }
        return true;
    }

    dtCrowd* library_ = nullptr;
    Crowd ours_;
    int seen[6] = {};  // agent-frames in each CrowdTarget state
};

TEST_F(CrowdTest, MovesEveryAgentExactlyAsTheLibraryCrowd) {
    std::vector<int> slots;
    // Six skirmishes of 16 a side, facing each other across the buildings.
    for (int g = 0; g < 6; ++g)
        for (int i = 0; i < 32; ++i) {
            const bool south = i < 16;
            const float x =
                -18.0f + 7.2f * static_cast<float>(g) + 1.1f * static_cast<float>(i % 4);
            const float z = (south ? -24.0f : 24.0f) + 1.1f * static_cast<float>((i % 16) / 4);
            const int n = static_cast<int>(slots.size());
            slots.push_back(Add({x, 0, z}, Params(n)));
            SendTo(slots.back(), {-x * 0.5f, 0, south ? 22.0f : -22.0f});
        }
    // Two on the same spot: they must part the same way.
    slots.push_back(Add({20, 0, -26}, Params(1)));
    slots.push_back(Add({20, 0, -26}, Params(2)));
    SendTo(slots.back(), {-20, 0, 26});

    for (int frame = 0; frame < 900; ++frame) {
        // Fighters stop where they meet, walk on, are killed and replaced, get new orders.
        if (frame % 45 == 20)
            for (std::size_t k = frame % 7; k < slots.size(); k += 7) Stop(slots[k]);
        if (frame % 60 == 50)
            for (std::size_t k = frame % 5; k < slots.size(); k += 9)
                SendTo(slots[k],
                       {static_cast<float>(k % 40) - 20, 0, static_cast<float>((k * 7) % 50) - 25});
        if (frame % 90 == 70)
            for (std::size_t k = frame % 11; k < slots.size(); k += 13) SetVelocity(slots[k], {});
        if (frame == 100)  // into the yard: they plan again and again
            for (std::size_t k = 5; k < slots.size(); k += 31) SendTo(slots[k], {30, 0, 0});
        if (frame == 400) {
            for (std::size_t k = 3; k < slots.size(); k += 10) Remove(slots[k]);
            for (std::size_t k = 3; k < slots.size(); k += 10) {
                slots[k] =
                    Add({static_cast<float>(k % 30) - 15, 0, -28}, Params(static_cast<int>(k)));
                SendTo(slots[k], {0, 0, 28});
            }
        }
        ASSERT_TRUE(StepAndCompare(frame));
    }
    // The run went through every way of planning.
    for (CrowdTarget t : {CrowdTarget::None, CrowdTarget::Valid, CrowdTarget::WaitingForQueue,
                          CrowdTarget::WaitingForPath})
        EXPECT_GT(seen[static_cast<int>(t)], 0) << static_cast<int>(t);
}

}  // namespace
