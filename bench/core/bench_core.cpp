// What the frame loop costs per component, per routine and per notification call, and what a
// pool costs to give back and hand out a crowd.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Prefab.h"
#include "engine/core/testing/TestWorld.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime(); }
};

// 10,000 components updating: the time of a frame divided by the component count.
void BM_ComponentUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Log::ConsoleEnabled(false);
    engine::testing::World world;
    for (int i = 0; i < n; ++i) world.Spawn("S").Add<Spinner>();
    world.Step(1);
    for (auto _ : state) world.Step(1);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Waiter : public engine::Component {};

engine::Routine Forever(int& counter) {
    for (;;) {
        ++counter;
        co_await engine::NextFrame{};
    }
}

// 10,000 routines each resumed once a frame.
void BM_RoutineResume(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::testing::World world;
    int counter = 0;
    for (int i = 0; i < n; ++i) world.Spawn("W").Add<Waiter>().StartRoutine(Forever(counter));
    world.Step(1);
    for (auto _ : state) world.Step(1);
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_routine"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Routines waiting on seconds: the cost of checking those that do not resume yet.
void BM_RoutineWaitingSeconds(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::testing::World world;
    for (int i = 0; i < n; ++i)
        world.Spawn("W").Add<Waiter>().StartRoutine(
            []() -> engine::Routine { co_await engine::WaitForSeconds(1e9); }());
    for (auto _ : state) world.Step(1);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineWaitingSeconds)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Listener {
    int hits = 0;
    void On(int v) { hits += v; }
};

// One notification reaching `n` member-function subscribers.
void BM_NotificationCall(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Listener> ls(static_cast<std::size_t>(n));
    engine::Notification<int> note;
    for (auto& l : ls) note.Add(engine::Bind<&Listener::On>(&l));
    for (auto _ : state) note.Invoke(1);
    benchmark::DoNotOptimize(ls.front().hits);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NotificationCall)->Arg(1)->Arg(10)->Arg(100);

// Subscribing and unsubscribing copy the list (that is what keeps a delivery undisturbed).
void BM_NotificationSubscribe(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Listener> ls(static_cast<std::size_t>(n) + 1);
    engine::Notification<int> note;
    for (int i = 0; i < n; ++i) note.Add(engine::Bind<&Listener::On>(&ls[static_cast<std::size_t>(i)]));
    auto extra = engine::Bind<&Listener::On>(&ls.back());
    for (auto _ : state) {
        note.Add(extra);
        note.Remove(extra);
    }
}
BENCHMARK(BM_NotificationSubscribe)->Arg(10)->Arg(100);

// A crowd of N pooled objects given back at once (a stage left) and taken again (the next
// stage): per round, both ways.
void BM_PoolRecycleAll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Log::ConsoleEnabled(false);
    engine::testing::World world;
    engine::FunctionPrefab prefab("Pooled", [](engine::Transform* parent) {
        auto* g = engine::GameObject::Create("Pooled");
        g->transform()->SetParent(parent, false);
        return g;
    });
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < n; ++i) out.push_back(engine::ObjectPool::Spawn(prefab));
    for (auto _ : state) {
        for (engine::GameObject* g : out) engine::ObjectPool::Recycle(g);
        for (auto& g : out) g = engine::ObjectPool::Spawn(prefab);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PoolRecycleAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
