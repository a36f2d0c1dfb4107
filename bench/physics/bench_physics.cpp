// One fixed physics step of a crowd running through a road of trigger zones: N kinematic
// capsules (allies) moved by MovePosition each step through 300 static triggers (pick-ups,
// traps, enemy zones), box or sphere shaped, the allies on the default layer or, as in the
// stages, on one that ignores itself. Reports the time of a step and per body, how many
// ally-zone contacts the step held and how many broadphase leaves a step put back in their trees.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {
// A zone that counts what it hears, as game zones do a little work per contact.
class Counter : public Component, public ITriggerHandler {
public:
    long heard = 0;
    void OnTriggerEnter(Collider&) override { ++heard; }
    void OnTriggerStay(Collider&) override { ++heard; }
    void OnTriggerExit(Collider&) override { ++heard; }
};

constexpr float kRoadLength = 300.0f;
constexpr float kStep = 0.02f;

void CrowdThroughZones(benchmark::State& state) {
    const int allies = static_cast<int>(state.range(0));
    const bool sphereZones = state.range(1) != 0;
    const bool ownLayer = state.range(2) != 0;
    constexpr int kAllyLayer = 8;
    engine::testing::World world{kStep};
    InstallPhysics(world);
    if (ownLayer) Physics::IgnoreLayerCollision(kAllyLayer, kAllyLayer, true);
    // 300 zones: 3 across the road, every 3 m along it.
    for (int i = 0; i < 300; ++i) {
        auto& zone = world.Spawn("Zone");
        zone.transform()->position(
            glm::vec3(-4.0f + 4.0f * static_cast<float>(i % 3), 0.5f, 3.0f * static_cast<float>(i / 3)));
        if (sphereZones) {
            auto& c = zone.Add<SphereCollider>();
            c.radius = 1.0f;
            c.isTrigger = true;
        } else {
            auto& c = zone.Add<BoxCollider>();
            c.size = glm::vec3(2.0f);
            c.isTrigger = true;
        }
        zone.Add<Counter>();
    }
    // The crowd: a block 10 m wide, 0.5 m apart, running +z.
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < allies; ++i) {
        auto& ally = world.Spawn("Ally");
        if (ownLayer) ally.layer(kAllyLayer);
        ally.transform()->position(
            glm::vec3(-5.0f + 0.5f * static_cast<float>(i % 20), 0.8f, -0.5f * static_cast<float>(i / 20)));
        auto& capsule = ally.Add<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.6f;
        auto& rb = ally.Add<Rigidbody>();
        rb.isKinematic = true;
        bodies.push_back(&rb);
    }
    PhysicsWorld& physics = *PhysicsWorld::Current();
    physics.Step(kStep);
    double pairs = 0;
    long steps = 0;
    const std::uint64_t reinsertedBefore = physics.broadphase().reinsertions();
    for (auto _ : state) {
        for (Rigidbody* rb : bodies) {
            glm::vec3 p = rb->position() + glm::vec3(0, 0, 0.15f);
            if (p.z > kRoadLength) p.z -= kRoadLength + 20.0f;
            rb->MovePosition(p);
        }
        physics.Step(kStep);
        pairs += static_cast<double>(physics.triggerPairCount());
        ++steps;
    }
    // Seconds of a step per body ("1.2u" is 1.2 us).
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(allies),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["contacts"] = pairs / static_cast<double>(std::max(1L, steps));
    state.counters["reinserted"] =
        static_cast<double>(physics.broadphase().reinsertions() - reinsertedBefore) /
        static_cast<double>(std::max(1L, steps));
    state.SetLabel(std::string(sphereZones ? "sphere zones" : "box zones") +
                   (ownLayer ? ", allies ignore allies" : ", one layer"));
}
}  // namespace

BENCHMARK(CrowdThroughZones)
    ->ArgsProduct({{100, 1000, 2000}, {0, 1}, {0, 1}})
    ->ArgNames({"allies", "sphere", "ownlayer"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
