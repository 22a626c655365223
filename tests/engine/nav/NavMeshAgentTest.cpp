#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

using namespace engine;

namespace {

// A 20 x 40 field (x -10..10, z -20..20) with a wall of 12 x 2 across its middle.
const NavObstacle kWall{{0, 1, 0}, {12, 2, 2}};

class NavTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        ASSERT_TRUE(BuildField({&kWall, 1}));
    }
    void TearDown() override { FrameLoop::Reset(); }

    static bool BuildField(std::span<const NavObstacle> obstacles) {
        NavMeshSource src;
        src.min = {-10, -20};
        src.max = {10, 20};
        src.obstacles = obstacles;
        return NavMesh::Build(src);
    }
    static NavMeshAgent& Agent(glm::vec3 at, float radius = 0.5f) {
        GameObject* go = GameObject::Create("agent");
        go->transform().SetPosition(at);
        auto& agent = go->AddComponent<NavMeshAgent>();
        agent.SetRadius(radius);
        return agent;
    }
    static bool InWall(glm::vec3 p) { return std::abs(p.x) < 6 && std::abs(p.z) < 1; }
    static float Flat(glm::vec3 a, glm::vec3 b) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    }
};

TEST_F(NavTest, BuildRejectsBadSourcesAndKeepsTheOldMesh) {
    NavMeshSource empty;
    empty.min = {5, 5};
    empty.max = {5, 10};
    NavMeshSource badCell;
    badCell.settings.cellSize = 0;
    NavMeshSource tooManyAgents;  // more than the crowd's neighbour grid can number
    tooManyAgents.settings.maxAgents = 20000;
    NavMeshSource notANumber;
    notANumber.max = {std::nanf(""), 3};
    NavObstacle everything{{0, 0, 0}, {100, 5, 100}};
    NavMeshSource covered;
    covered.obstacles = {&everything, 1};
    for (const NavMeshSource* bad : {&empty, &badCell, &tooManyAgents, &notANumber, &covered}) {
        EXPECT_FALSE(NavMesh::Build(*bad));
        EXPECT_TRUE(NavMesh::IsBuilt());
        EXPECT_GT(NavMesh::PathLength({0, 0, -15}, {0, 0, 15}), 30.0f);  // still the walled field
    }
}

TEST_F(NavTest, PathsGoAroundObstaclesAndKeepClearance) {
    const float around = NavMesh::PathLength({0, 0, -10}, {0, 0, 10});
    EXPECT_GT(around, 20.0f + 4.0f);  // must go round a wall end 6 units to the side
    EXPECT_LT(around, 30.0f);
    glm::vec3 hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.5f, hit));  // inside the wall
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 3.0f, hit));
    EXPECT_GE(std::abs(hit.z), 1.0f + 0.3f);  // the wall face plus the build agent radius
    EXPECT_TRUE(NavMesh::SamplePosition({3, 0, 5}, 0.1f, hit));
}

TEST_F(NavTest, AgentWalksAroundTheWallFacingItsMotion) {
    NavMeshAgent& agent = Agent({0, 0, -10});
    agent.SetSpeed(4);
    ASSERT_TRUE(agent.SetDestination({0, 0, 10}));
    EXPECT_TRUE(agent.PathPending());
    FrameLoop::StepFixed();
    EXPECT_FALSE(agent.PathPending());
    EXPECT_GT(agent.RemainingDistance(), 20.0f + 3.0f);
    bool faced = false;
    int frames = 0;
    for (; frames < 60 * 20 && Flat(agent.transform().Position(), {0, 0, 10}) > 0.2f; ++frames) {
        FrameLoop::StepFixed();
        const glm::vec3 p = agent.transform().Position();
        ASSERT_FALSE(InWall(p)) << p.x << "," << p.z;
        const glm::vec3 v = agent.Velocity();
        if (glm::length(v) > 3.5f &&
            glm::dot(agent.transform().Forward(), glm::normalize(v)) > 0.98f)
            faced = true;
    }
    EXPECT_LT(Flat(agent.transform().Position(), {0, 0, 10}), 0.2f);
    EXPECT_TRUE(faced);
    // At 4 units per second the detour of about 26 units takes some 6.5 s, not much more.
    EXPECT_LT(frames, 60 * 9);
    EXPECT_LT(agent.RemainingDistance(), 0.3f);
}

TEST_F(NavTest, StoppedAgentKeepsItsDestinationButDoesNotMove) {
    NavMeshAgent& agent = Agent({-5, 0, -10});
    const glm::vec3 start = agent.transform().Position();
    agent.SetIsStopped(true);
    ASSERT_TRUE(agent.SetDestination({-5, 0, -2}));
    FrameLoop::StepFixed(60);
    EXPECT_EQ(agent.transform().Position(), start);
    EXPECT_EQ(agent.Velocity(), glm::vec3(0));

    agent.SetIsStopped(false);
    FrameLoop::StepFixed(30);
    EXPECT_GT(Flat(agent.transform().Position(), start), 0.5f);

    // Stopping again and zeroing the velocity halts it dead on the next frame.
    agent.SetIsStopped(true);
    agent.SetVelocity(glm::vec3(0));
    const glm::vec3 here = agent.transform().Position();
    FrameLoop::StepFixed();
    EXPECT_LT(Flat(agent.transform().Position(), here), 0.02f);
}

TEST_F(NavTest, CrossingAgentsKeepApart) {
    for (float radius : {0.5f, 1.2f}) {
        FrameLoop::Reset();
        ASSERT_TRUE(BuildField({}));
        NavMeshAgent& a = Agent({0, 0, -12});
        NavMeshAgent& b = Agent({0.05f, 0, 12});
        // Set after joining the crowd: the crowd must pick the new radius up.
        a.SetRadius(radius);
        b.SetRadius(radius);
        a.SetAvoidancePriority(10);
        b.SetAvoidancePriority(900000);
        ASSERT_TRUE(a.SetDestination({0, 0, 12}));
        ASSERT_TRUE(b.SetDestination({0, 0, -12}));
        float closest = 1e9f;
        for (int i = 0; i < 60 * 15; ++i) {
            FrameLoop::StepFixed();
            closest = std::min(closest, Flat(a.transform().Position(), b.transform().Position()));
        }
        EXPECT_GT(closest, 2 * radius * 0.9f) << radius;
        EXPECT_LT(Flat(a.transform().Position(), {0, 0, 12}), 0.5f) << radius;
        EXPECT_LT(Flat(b.transform().Position(), {0, 0, -12}), 0.5f) << radius;
    }
}

TEST_F(NavTest, EnablingSnapsOntoTheMeshAndDisablingFreezes) {
    NavMeshAgent& agent = Agent({3, 4, -26});  // beyond the field's end, above the ground
    const glm::vec3 p = agent.transform().Position();
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(p.z, -20 + 0.4f, 0.25f);
    EXPECT_NEAR(p.y, 0, 0.25f);

    ASSERT_TRUE(agent.SetDestination({3, 0, -5}));
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.IsOnNavMesh());
    FrameLoop::StepFixed(30);
    EXPECT_EQ(agent.transform().Position(), p);
    agent.SetEnabled(true);
    FrameLoop::StepFixed(30);
    EXPECT_GT(agent.transform().Position().z, p.z + 0.5f);  // resumes its destination
}

TEST_F(NavTest, DestinationsOffTheMeshSnapAndMovesByHandAreKept) {
    NavMeshAgent& agent = Agent({0, 0, -10});
    ASSERT_TRUE(agent.SetDestination({0, 0, -0.2f}));  // inside the wall, nearer its -z face
    EXPECT_FALSE(InWall(agent.Destination()));
    EXPECT_LT(agent.Destination().z, -1.0f);
    EXPECT_FALSE(agent.SetDestination({std::nanf(""), 0, 0}));
    EXPECT_LT(agent.Destination().z, -1.0f);

    FrameLoop::StepFixed(60 * 5);
    // Against the wall the agent's own radius (0.5, over the mesh's 0.4 clearance) holds it off.
    EXPECT_LT(Flat(agent.transform().Position(), agent.Destination()), 0.5f);

    agent.transform().SetPosition({7, 0, 12});  // placed by hand (a unit put on the grid)
    agent.ResetPath();
    FrameLoop::StepFixed(10);
    EXPECT_LT(Flat(agent.transform().Position(), {7, 0, 12}), 0.05f);
}

// A standing agent leaves its object unread until the object's transform says it changed: every
// way of moving the object must still be noticed, or the agent would walk on from where it was.
TEST_F(NavTest, StandingAgentsNoticeEveryWayTheirObjectIsMoved) {
    const glm::vec3 start{-5, 0, -10}, moved{4, 0, 12};
    struct Case {
        const char* name;
        void (*move)(Transform& agent, Transform& squad, Transform& other);
    };
    const Case cases[] = {
        {"by hand",
         [](Transform& a, Transform&, Transform&) {
             a.SetPosition({4, 0, 12});
         }},
        {"with its parent",
         [](Transform&, Transform& squad, Transform&) {
             squad.SetPosition({9, 0, 22});
         }},
        {"to another parent",
         [](Transform& a, Transform&, Transform& other) { a.SetParent(&other, false); }},
    };
    for (const Case& c : cases) {
        GameObject* squad = GameObject::Create("squad");
        GameObject* other = GameObject::Create("other");
        other->transform().SetPosition({9, 0, 22});
        NavMeshAgent& agent = Agent(start);
        agent.transform().SetParent(&squad->transform());
        FrameLoop::StepFixed(30);
        ASSERT_LT(Flat(agent.transform().Position(), start), 0.05f) << c.name;

        c.move(agent.transform(), squad->transform(), other->transform());
        FrameLoop::StepFixed();
        ASSERT_TRUE(agent.SetDestination(moved + glm::vec3(0, 0, 3)));
        FrameLoop::StepFixed(90);
        EXPECT_LT(Flat(agent.transform().Position(), moved + glm::vec3(0, 0, 3)), 0.3f) << c.name;
        Destroy(squad);
        Destroy(other);
        FrameLoop::StepFixed();
    }
}

TEST_F(NavTest, RebuildKeepsAgentsAndTheirDestinations) {
    NavMeshAgent& agent = Agent({0, 0, -10});
    ASSERT_TRUE(agent.SetDestination({0, 0, 10}));
    FrameLoop::StepFixed(10);
    ASSERT_TRUE(BuildField({}));  // the wall is gone: straight through now
    EXPECT_TRUE(agent.IsOnNavMesh());
    FrameLoop::StepFixed(60 * 6);
    EXPECT_LT(Flat(agent.transform().Position(), {0, 0, 10}), 0.3f);
}

// The crowd steers each agent around its six nearest agents within its query range (12 radii).
// Its neighbour search keeps the first 32 agents it meets, so the grid it searches must not hand
// it whole crowds: in skirmishes of 16 a few radii apart (as a fight has them), each one next to
// others, every agent must be given its true nearest.
TEST_F(NavTest, EveryAgentIsGivenItsNearestNeighbours) {
    FrameLoop::Reset();
    NavMeshSource src;
    src.min = {-40, -40};
    src.max = {40, 40};
    ASSERT_TRUE(NavMesh::Build(src));
    const float radii[] = {0.4f, 0.52f, 0.64f};  // the sizes of merged units
    constexpr int kGroups = 4, kRow = 8;
    for (int g = 0; g < kGroups * kGroups; ++g)
        for (int i = 0; i < 2 * kRow; ++i) {
            const glm::vec3 centre(-24.0f + 16.0f * static_cast<float>(g % kGroups), 0,
                                   -24.0f + 16.0f * static_cast<float>(g / kGroups));
            Agent(centre + glm::vec3(1.3f * static_cast<float>(i % kRow) - 4.55f, 0,
                                     i < kRow ? -1.0f : 1.0f),
                  radii[i % 3]);
        }
    FrameLoop::StepFixed();
    const Crowd& crowd = *NavCrowd::Get().crowd();
    std::vector<glm::vec3> before(static_cast<std::size_t>(crowd.Capacity()));
    for (int i = 0; i < crowd.Capacity(); ++i)
        if (crowd.Active(i)) before[i] = crowd.Position(i);
    FrameLoop::StepFixed();  // the crowd looks for neighbours where the agents stood

    int checked = 0;
    for (int i = 0; i < crowd.Capacity(); ++i) {
        if (!crowd.Active(i)) continue;
        const float range = crowd.Params(i).collisionQueryRange;
        std::vector<float> nearest;  // squared flat distances, as the crowd keeps them
        for (int j = 0; j < crowd.Capacity(); ++j) {
            if (j == i || !crowd.Active(j)) continue;
            const glm::vec3 d = before[i] - before[j];
            if (d.x * d.x + d.z * d.z <= range * range) nearest.push_back(d.x * d.x + d.z * d.z);
        }
        std::sort(nearest.begin(), nearest.end());
        nearest.resize(std::min<std::size_t>(nearest.size(), Crowd::kMaxNeighbours));
        std::vector<float> given;
        for (const CrowdNeighbour& n : crowd.Neighbours(i)) given.push_back(n.dist);
        ASSERT_EQ(given.size(), nearest.size())
            << "agent at " << before[i].x << ", " << before[i].z;
        for (std::size_t k = 0; k < given.size(); ++k) EXPECT_NEAR(given[k], nearest[k], 1e-3f);
        ++checked;
    }
    EXPECT_EQ(checked, kGroups * kGroups * 2 * kRow);
}

TEST_F(NavTest, RunsAreIdentical) {
    auto run = [] {
        FrameLoop::Reset();
        EXPECT_TRUE(BuildField({&kWall, 1}));
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 8; ++i) {
            agents.push_back(&Agent({-7.0f + 2 * i, 0, -15}));
            agents.back()->SetAvoidancePriority(i * 1000);
            agents.back()->SetDestination({7.0f - 2 * i, 0, 15});
        }
        FrameLoop::StepFixed(240);
        std::vector<glm::vec3> out;
        for (NavMeshAgent* a : agents) out.push_back(a->transform().Position());
        return out;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(NavTest, PausedTimeMovesNothing) {
    NavMeshAgent& agent = Agent({-5, 0, -10});
    ASSERT_TRUE(agent.SetDestination({-5, 0, -2}));
    Time::SetTimeScale(0);
    const glm::vec3 start = agent.transform().Position();
    FrameLoop::StepFixed(30);
    EXPECT_EQ(agent.transform().Position(), start);
    Time::SetTimeScale(1);
}

}  // namespace
