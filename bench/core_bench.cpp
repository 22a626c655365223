// Per-frame cost of the engine core's schedulers: running tweens and waiting routines, against
// baselines measured in the same run (an empty frame over the same objects, and the same moves
// written by hand). Every benchmark reports heap allocations per frame; the steady state of a
// frame allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

#include "Verdict.h"
#include "engine/AllocationCounter.h"  // counts every heap allocation of the binary

namespace {

using namespace engine;

constexpr int kItems = 10000;

class Host : public Component {};

std::vector<Transform*> MakeObjects(int count) {
    std::vector<Transform*> objects;
    objects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) objects.push_back(&GameObject::Create("item")->transform());
    return objects;
}

// Runs frames in the timed loop and reports per-item time and allocations per frame.
void RunFrames(benchmark::State& state) {
    FrameLoop::StepFixed(3);  // warm up: pools and lists reach their steady size
    const std::int64_t before = test_alloc::count.load();
    for (auto _ : state) FrameLoop::StepFixed(1);
    const std::int64_t allocated = test_alloc::count.load() - before;
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kItems),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Baseline: a frame over the same number of idle objects.
void BM_FrameWithIdleObjects(benchmark::State& state) {
    FrameLoop::Reset();
    MakeObjects(kItems);
    RunFrames(state);
    FrameLoop::Reset();
}
BENCHMARK(BM_FrameWithIdleObjects);

// Baseline: the moves of BM_TweensRunning written by hand (lerp on an eased clock, one
// world-position write per object).
void BM_HandWrittenMoves(benchmark::State& state) {
    FrameLoop::Reset();
    std::vector<Transform*> objects = MakeObjects(kItems);
    double elapsed = 0;
    const std::int64_t before = test_alloc::count.load();
    for (auto _ : state) {
        elapsed += 1.0 / 60;
        const float t = static_cast<float>(elapsed / 1000.0);
        const float eased = Evaluate(kDefaultEase, t);
        for (Transform* tr : objects) {
            glm::vec3 p = tr->Position();
            p.x = eased * 5;
            tr->SetPosition(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["allocs_per_frame"] = static_cast<double>(test_alloc::count.load() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kItems),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    FrameLoop::Reset();
}
BENCHMARK(BM_HandWrittenMoves);

// 10,000 tweens running at once (one world-x move each, long enough not to end).
void BM_TweensRunning(benchmark::State& state) {
    FrameLoop::Reset();
    for (Transform* tr : MakeObjects(kItems)) Tweens::MoveX(*tr, 5, 1000);
    RunFrames(state);
    state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
    FrameLoop::Reset();
}
BENCHMARK(BM_TweensRunning);

// The same number of tweens as elements of 100-element sequences, looping forever.
void BM_SequencedTweensRunning(benchmark::State& state) {
    FrameLoop::Reset();
    std::vector<Transform*> objects = MakeObjects(kItems);
    for (int s = 0; s < kItems / 100; ++s) {
        Sequence sequence = Tweens::NewSequence();
        for (int i = 0; i < 100; ++i)
            sequence.Join(Tweens::MoveX(*objects[static_cast<std::size_t>(s * 100 + i)], 5, 1000));
        sequence.SetLoops(-1, LoopType::Yoyo);
    }
    RunFrames(state);
    FrameLoop::Reset();
}
BENCHMARK(BM_SequencedTweensRunning);

Routine WaitLong() {
    co_await Seconds{1e6f};
}
Routine EveryFrame() {
    for (;;) co_await NextFrame{};
}

// 10,000 routines waiting out a long wait (polled, not resumed).
void BM_RoutinesWaiting(benchmark::State& state) {
    FrameLoop::Reset();
    for (Transform* tr : MakeObjects(kItems))
        tr->gameObject().AddComponent<Host>().StartRoutine(WaitLong());
    RunFrames(state);
    FrameLoop::Reset();
}
BENCHMARK(BM_RoutinesWaiting);

// 10,000 routines resumed every frame.
void BM_RoutinesResumedEveryFrame(benchmark::State& state) {
    FrameLoop::Reset();
    for (Transform* tr : MakeObjects(kItems))
        tr->gameObject().AddComponent<Host>().StartRoutine(EveryFrame());
    RunFrames(state);
    FrameLoop::Reset();
}
BENCHMARK(BM_RoutinesResumedEveryFrame);

// Killing the tweens of one target and testing another, with N other tweens alive: by-target
// calls follow the target's own tweens, so the cost stays flat from 100 to 10,000 alive.
void BM_KillByTarget(benchmark::State& state) {
    FrameLoop::Reset();
    const std::vector<Transform*> objects = MakeObjects(static_cast<int>(state.range(0)));
    for (Transform* tr : objects) Tweens::MoveX(*tr, 5, 1000);
    FrameLoop::StepFixed(1);
    std::size_t k = 0;
    for (auto _ : state) {
        Transform& tr = *objects[k++ % objects.size()];
        benchmark::DoNotOptimize(Tweens::Kill(&tr));
        benchmark::DoNotOptimize(Tweens::IsTweening(objects[k % objects.size()]));
        Tweens::MoveX(tr, 5, 1000);
    }
    FrameLoop::Reset();
}
BENCHMARK(BM_KillByTarget)->Arg(100)->Arg(kItems);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv, [](const bench::Figures& f) {
        for (const char* run :
             {"BM_FrameWithIdleObjects", "BM_TweensRunning", "BM_SequencedTweensRunning",
              "BM_RoutinesWaiting", "BM_RoutinesResumedEveryFrame"}) {
            const std::string what = std::string(run + 3) + ": allocations per frame";
            bench::Verdict(what.c_str(), f.Counter(run, "allocs_per_frame"), "", 0);
        }
        bench::Verdict("tween kill and is-tweening by target: 10,000 alive / 100 alive",
                       bench::Ratio(f.Time("BM_KillByTarget/10000"), f.Time("BM_KillByTarget/100")),
                       "x", 1.5);
    });
}
