// What animators cost a frame: crowds of bodies running the locomotion blend (two clips mixed,
// six parts posed), and the same while half of them cross-fade into an attack.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"

namespace {

// Two benchmarks time animation over a crowd built by Bodies, whose animators all share the one
// controller that Locomotion makes. The first calls the animator system's Update directly instead
// of stepping the world, so the rest of the frame stays out of the figure; the second times only
// damped writes of a parameter. The animator pointers are used only while the world that spawned
// the bodies is alive.
constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<engine::AnimatorController> Locomotion() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->parameters = {{"SpeedZ", engine::AnimatorParameterType::Float, 0.0f, 0, false},
                     {"IdleSpeed", engine::AnimatorParameterType::Float, 1.0f, 0, false},
                     {"Attack", engine::AnimatorParameterType::Trigger, 0.0f, 0, false}};
    engine::AnimatorState move;
    move.name = "Locomotion";
    move.blendParameter = "SpeedZ";
    move.blendTree = {{"Idle", 0.0f, 1.0f, "IdleSpeed"}, {"Run", 1.0f, 1.0f, ""}};
    engine::AnimatorTransition attack;
    // "Attack" names a trigger parameter, a state and a clip here, so renaming one means checking
    // each use.
    attack.to = "Attack";
    attack.duration = 0.1f;
    attack.conditions = {{engine::AnimatorConditionMode::Trigger, "Attack", 0.0f}};
    move.transitions = {attack};
    engine::AnimatorState strike;
    strike.name = "Attack";
    strike.clip = "Attack";
    engine::AnimatorTransition back;
    back.to = "Locomotion";
    // This transition has no condition, so the exit time alone brings a body back to Locomotion,
    // ready for the next trigger.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    back.duration = 0.1f;
    strike.transitions = {back};
    c->states = {move, strike};
    return c;
}

void Bodies(engine::testing::World& world, int n, std::vector<engine::Animator*>& out) {
    auto controller = Locomotion();
    for (int i = 0; i < n; ++i) {
        auto& root = world.Spawn("Unit");
        auto& torso = world.Spawn("Torso", root);
        for (const char* part : {"Head", "ArmLeft", "ArmRight"}) world.Spawn(part, torso);
        for (const char* part : {"LegLeft", "LegRight"}) world.Spawn(part, root);
        auto& a = root.Add<engine::Animator>();
        a.controller = controller;
        // Spreads the crowd over the blend: 0, 0.25, 0.5, 0.75, 1, then 0 again. With the seven
        // idle speeds below, a pair of values repeats only after 35 bodies.
        a.SetFloat("SpeedZ", static_cast<float>(i % 5) / 4.0f);
        a.SetFloat("IdleSpeed", 1.0f + static_cast<float>(i % 7) / 7.0f);
        out.push_back(&a);
    }
}

void BM_AnimatorUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool attacks = state.range(1) != 0;
    engine::testing::World world;
    std::vector<engine::Animator*> animators;
    Bodies(world, n, animators);
    // One frame runs before timing, which keeps first-frame work out of the loop.
    world.Step(1);
    auto* system = engine::AnimatorSystem::Find();
    int frame = 0;
    for (auto _ : state) {
        // Fires on frames 0, 30, 60 and so on, half a second apart at kFrame, for the even
        // indices: 500 of 1000 bodies.
        if (attacks && frame++ % 30 == 0)
            for (std::size_t i = 0; i < animators.size(); i += 2) animators[i]->SetTrigger("Attack");
        system->Update(kFrame, kFrame);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimatorUpdate)->Args({100, 0})->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

void BM_DampedSetFloat(benchmark::State& state) {
    engine::testing::World world;
    std::vector<engine::Animator*> animators;
    Bodies(world, 1000, animators);
    // Hashed once, outside the loop, so the timed calls pass an id and not a string.
    const int id = engine::Animator::StringToHash("SpeedZ");
    float target = 0.0f;
    for (auto _ : state) {
        // The target flips between 1 and 0 each iteration, so the damping keeps having a distance
        // to close.
        target = target > 0.5f ? 0.0f : 1.0f;
        for (auto* a : animators) a->SetFloat(id, target, 0.1f, kFrame);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DampedSetFloat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
