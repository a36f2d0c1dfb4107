// What a tween costs per update: ours through the manager, next to bare tweeny tweens doing the
// same easing, and the cost of making and finishing tweens.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void PerTween(benchmark::State& state, int n) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["s_per_tween"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// n float tweens (OutQuad, looping so they never finish), one manager update per iteration.
void BM_ManagerUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::TweenManager manager;
    engine::TweenManager* previous = engine::TweenManager::SetCurrent(&manager);
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    for (float& v : values)
        engine::Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f).SetLoops(-1);
    manager.Update(kFrame, kFrame);
    for (auto _ : state) {
        manager.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    PerTween(state, n);
    engine::TweenManager::SetCurrent(previous);
}
BENCHMARK(BM_ManagerUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same work with bare tweeny tweens: a second of 60 steps, stepped by a fraction, restarted
// when done, the value written to the same kind of array.
void BM_TweenyStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    using T = tweeny::tween<float>;
    std::vector<T> tweens;
    tweens.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        tweens.push_back(tweeny::from(0.f).to(1.f).during(60).via(tweeny::easing::quadraticOut));
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    for (auto _ : state) {
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            T& t = tweens[i];
            if (t.progress() >= 1.0f) t.seek(0);
            values[i] = t.step(1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(values.data());
    }
    PerTween(state, n);
}
BENCHMARK(BM_TweenyStep)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Making n tweens and running the update that finishes them (zero duration): the churn cost of
// pops, delayed calls and one-shot moves.
void BM_CreateAndFinish(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::TweenManager manager;
    engine::TweenManager* previous = engine::TweenManager::SetCurrent(&manager);
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    for (auto _ : state) {
        for (float& v : values)
            engine::Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.0f).SetId("pop");
        manager.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    PerTween(state, n);
    engine::TweenManager::SetCurrent(previous);
}
BENCHMARK(BM_CreateAndFinish)->Arg(10000)->Unit(benchmark::kMicrosecond);

// n transforms each moving through a world frame (the transform shortcut path, target checks
// included); the frame's own cost with no tweens is in bench_core.
void BM_TransformMoves(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Log::ConsoleEnabled(false);
    engine::testing::World world;
    engine::InstallTweens(world);
    for (int i = 0; i < n; ++i)
        engine::MoveTo(*world.Spawn("M").transform(), glm::vec3(1, 2, 3), 1.0f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    world.Step(1);
    for (auto _ : state) world.Step(1);
    PerTween(state, n);
}
BENCHMARK(BM_TransformMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
