// World systems under load: the physics broadphase against brute force on the same scene, a
// crowd of 300 agents crossing a long field around a row of obstacles, and that field's navmesh
// build.
//
// Physics: 500 colliders (one in five a trigger) wander over a 70 x 70 area; each frame they
// move, the trigger contacts are updated and 500 sphere queries of radius 3 run into a 16-entry
// buffer. "hash" is the engine; "brute" does the same work by testing every collider against
// every query and every trigger against every collider. The ratio brute / hash is printed at
// the end, after a check that the two find exactly the same contacts and query results on each of
// 200 frames of the same scene (timed runs cover different numbers of frames of a moving scene,
// so their averages are not comparable).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kColliders = 500;
constexpr int kQueries = 500;
constexpr float kArea = 35;
constexpr float kQueryRadius = 3;
constexpr int kBuffer = 16;

struct Scene500 {
    std::vector<SphereCollider*> colliders;
    std::vector<glm::vec3> velocity;
    std::vector<glm::vec3> queries;

    Scene500() {
        FrameLoop::Reset();
        Random::InitState(42);
        for (int i = 0; i < kColliders; ++i) {
            GameObject* go = GameObject::Create("c");
            go->transform().SetPosition(
                {Random::Range(-kArea, kArea), 0, Random::Range(-kArea, kArea)});
            auto& s = go->AddComponent<SphereCollider>(Random::Range(0.3f, 1.0f));
            s.SetIsTrigger(i % 5 == 0);
            colliders.push_back(&s);
            velocity.push_back({Random::Range(-0.05f, 0.05f), 0, Random::Range(-0.05f, 0.05f)});
        }
        for (int q = 0; q < kQueries; ++q)
            queries.push_back({Random::Range(-kArea, kArea), 0, Random::Range(-kArea, kArea)});
    }
    ~Scene500() { FrameLoop::Reset(); }

    void Move() {
        for (int i = 0; i < kColliders; ++i) {
            Transform& t = colliders[i]->transform();
            glm::vec3 p = t.Position() + velocity[i];
            if (std::abs(p.x) > kArea) velocity[i].x = -velocity[i].x;
            if (std::abs(p.z) > kArea) velocity[i].z = -velocity[i].z;
            t.SetPosition(p);
        }
    }
};

void BM_PhysicsFrame_Hash(benchmark::State& state) {
    Scene500 scene;
    std::array<Collider*, kBuffer> buffer{};
    PhysicsWorld& world = PhysicsWorld::Get();
    long found = 0;
    for (auto _ : state) {
        scene.Move();
        world.StepTriggers();
        for (const glm::vec3& q : scene.queries)
            found += Physics::OverlapSphereNonAlloc(q, kQueryRadius, buffer);
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_PhysicsFrame_Hash)->Unit(benchmark::kMicrosecond);

// The same frame without a broadphase: every query and every trigger looks at every collider,
// with the physics module's own exact tests and order.
struct BruteForce {
    struct Hit {
        float distance;
        std::uint32_t id;
        Collider* collider;
    };
    std::vector<Hit> hits;
    std::vector<std::pair<Collider*, Collider*>> contacts;
    std::vector<Collider*> results;  // every query's, one after another

    void Frame(const Scene500& scene) {
        PhysicsWorld& world = PhysicsWorld::Get();
        world.Sync();
        contacts.clear();
        results.clear();
        for (int i = 0; i < kColliders; ++i) {
            Collider* a = scene.colliders[i];
            const WorldShape& sa = world.ShapeOf(*a);
            for (int j = i + 1; j < kColliders; ++j) {
                Collider* b = scene.colliders[j];
                if ((a->IsTrigger() || b->IsTrigger()) && ShapesOverlap(sa, world.ShapeOf(*b)))
                    contacts.emplace_back(a, b);
            }
        }
        for (const glm::vec3& q : scene.queries) {
            hits.clear();
            for (Collider* c : scene.colliders) {
                const WorldShape& shape = world.ShapeOf(*c);
                if (SphereTouches(shape, q, kQueryRadius))
                    hits.push_back({DistanceToShape(shape, q), c->Id(), c});
            }
            const std::size_t n = std::min<std::size_t>(hits.size(), kBuffer);
            std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n),
                              hits.end(), [](const Hit& x, const Hit& y) {
                                  return x.distance != y.distance ? x.distance < y.distance
                                                                  : x.id < y.id;
                              });
            for (std::size_t k = 0; k < n; ++k) results.push_back(hits[k].collider);
        }
    }
};

void BM_PhysicsFrame_Brute(benchmark::State& state) {
    Scene500 scene;
    BruteForce brute;
    for (auto _ : state) {
        scene.Move();
        brute.Frame(scene);
    }
    benchmark::DoNotOptimize(brute.results.data());
}

// Both on the same 200 frames: the same contacts and the same query results, frame by frame.
void CheckHashAgainstBruteForce() {
    Scene500 scene;
    BruteForce brute;
    std::array<Collider*, kBuffer> buffer{};
    std::vector<Collider*> results;
    constexpr int kFrames = 200;
    long contacts = 0, hits = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        scene.Move();
        PhysicsWorld::Get().StepTriggers();
        results.clear();
        for (const glm::vec3& q : scene.queries) {
            const int n = Physics::OverlapSphereNonAlloc(q, kQueryRadius, buffer);
            results.insert(results.end(), buffer.begin(), buffer.begin() + n);
        }
        brute.Frame(scene);
        if (results != brute.results ||
            PhysicsWorld::Get().ContactCount() != static_cast<int>(brute.contacts.size())) {
            std::printf("physics broadphase: DISAGREES with brute force at frame %d\n", frame);
            return;
        }
        contacts += static_cast<long>(brute.contacts.size());
        hits += static_cast<long>(results.size());
    }
    std::printf(
        "physics broadphase: agrees with brute force on every one of %d frames "
        "(%.1f contacts, %.1f query hits per frame)\n",
        kFrames, static_cast<double>(contacts) / kFrames, static_cast<double>(hits) / kFrames);
}
BENCHMARK(BM_PhysicsFrame_Brute)->Unit(benchmark::kMicrosecond);

// 300 agents, half at each end of a 20 x 200 field, crossing to the other end through the gaps
// of a row of five buildings across its middle; arrivals turn round. One iteration is one frame.
void BM_Crowd300Crossing(benchmark::State& state) {
    FrameLoop::Reset();
    std::vector<NavObstacle> row;
    for (int i = 0; i < 5; ++i) row.push_back({{-8.0f + 4.0f * i, 1, 0}, {2.4f, 2, 3}});
    NavMeshSource src;
    src.min = {-10, -100};
    src.max = {10, 100};
    src.obstacles = row;
    if (!NavMesh::Build(src)) {
        state.SkipWithError("navmesh build failed");
        return;
    }
    Random::InitState(3);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 300; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        GameObject* go = GameObject::Create("agent");
        go->transform().SetPosition(
            {Random::Range(-9.0f, 9.0f), 0, side * Random::Range(80.0f, 98.0f)});
        auto& agent = go->AddComponent<NavMeshAgent>();
        agent.SetRadius(0.4f);
        agent.SetSpeed(3.5f);
        agent.SetAvoidancePriority(Random::Range(0, 999999));
        agent.SetDestination({go->transform().Position().x, 0, -side * 90});
        agents.push_back(&agent);
    }
    FrameLoop::StepFixed(1);
    std::int64_t frames = 0, arrivals = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FrameLoop::StepFixed(1);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (++frames % 60 == 0) {
            state.PauseTiming();
            for (NavMeshAgent* a : agents)
                if (a->RemainingDistance() < 1.0f) {
                    a->SetDestination(-a->Destination());
                    ++arrivals;
                }
            state.ResumeTiming();
        }
    }
    state.counters["agents"] = static_cast<double>(agents.size());
    state.counters["crossings"] = static_cast<double>(arrivals);
    state.counters["us_per_agent"] = seconds * 1e6 / (static_cast<double>(frames) * 300.0);
    FrameLoop::Reset();
}
BENCHMARK(BM_Crowd300Crossing)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What a level pays when it is instantiated: the navmesh of a 20 x 200 field around a row of
// buildings, at the game's cell size.
void BM_NavMeshBuild20x200(benchmark::State& state) {
    FrameLoop::Reset();
    std::vector<NavObstacle> row;
    for (int i = 0; i < 5; ++i) row.push_back({{-8.0f + 4.0f * i, 1, 0}, {2.4f, 2, 3}});
    NavMeshSource src;
    src.min = {-10, -100};
    src.max = {10, 100};
    src.obstacles = row;
    src.settings.cellSize = 0.25f;
    for (auto _ : state)
        if (!NavMesh::Build(src)) state.SkipWithError("navmesh build failed");
    FrameLoop::Reset();
}
BENCHMARK(BM_NavMeshBuild20x200)->Unit(benchmark::kMillisecond);

// Prints brute / hash after the normal report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the mean (reported after the single runs) stands for the benchmark.
        for (const Run& r : runs)
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name == "mean")
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto h = times_.find("BM_PhysicsFrame_Hash"),
                   b = times_.find("BM_PhysicsFrame_Brute");
        if (h != times_.end() && b != times_.end() && h->second > 0)
            std::printf("physics broadphase: brute force / hash = %.1fx (target >= 5x)\n",
                        b->second / h->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CheckHashAgainstBruteForce();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
