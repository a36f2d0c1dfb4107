// One swipe's cut of the boss's stand-in body, as the slicing finish makes it: every part the
// plane crosses is cut and capped (the hull only), or cut into two new scene objects with
// bodies and convex colliders (everything a counted cut does). Also the cut of one sphere by
// its detail, to see how the cut grows with the mesh.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/slice/MeshSlicer.h"

using namespace engine;

namespace {

// A swipe from lower left to upper right across the chest, as the blade lays it.
const glm::vec3 kPoint(0.0f, 2.4f, 30.0f);
const glm::vec3 kNormal = glm::normalize(glm::vec3(-0.6f, 1.0f, 0.1f));

struct Stage {
    engine::testing::World world;
    GameObject* body = nullptr;
    std::shared_ptr<Material> cutFace = Material::Create("CutFace");

    Stage() {
        RegisterEngineContentTypes();
        InstallContent(world, THRONG_CONTENT_DIR);
        InstallPhysics(world);
        if (auto prefab = Resources::LoadPrefab("prefabs/Boss1Swipe"))
            body = Instantiate(*prefab, glm::vec3(0, 0, 30),
                               glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
        world.Step(1);
    }
    std::vector<GameObject*> Parts() const {
        std::vector<GameObject*> out;
        if (body)
            for (Transform* t : body->transform()->children()) out.push_back(t->gameObject());
        return out;
    }
};

void CutBodyHulls(benchmark::State& state) {
    Stage stage;
    const auto parts = stage.Parts();
    if (parts.empty()) {
        state.SkipWithError("no body to cut");
        return;
    }
    int cut = 0, triangles = 0;
    for (auto _ : state) {
        cut = triangles = 0;
        for (GameObject* part : parts) {
            auto hull = Slice(*part, kPoint, kNormal, stage.cutFace);
            if (!hull) continue;
            ++cut;
            triangles += hull->lower.triangleCount() + hull->upper.triangleCount();
            benchmark::DoNotOptimize(hull);
        }
    }
    state.counters["parts cut"] = cut;
    state.counters["triangles out"] = triangles;
}
BENCHMARK(CutBodyHulls)->Unit(benchmark::kMicrosecond);

void CutBodyIntoHalves(benchmark::State& state) {
    Stage stage;
    const auto parts = stage.Parts();
    if (parts.empty()) {
        state.SkipWithError("no body to cut");
        return;
    }
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.clear();
        for (GameObject* part : parts) {
            auto hull = Slice(*part, kPoint, kNormal, stage.cutFace);
            if (!hull) continue;
            GameObject* lower = hull->CreateLowerHull(*part);
            GameObject* upper = hull->CreateUpperHull(*part);
            AddHullBody(*lower);
            AddHullBody(*upper);
            made.insert(made.end(), {lower, upper});
        }
        state.PauseTiming();
        for (GameObject* g : made) Destroy(g);
        stage.world.Step(1);
        state.ResumeTiming();
    }
    state.counters["halves"] = static_cast<double>(made.size());
}
BENCHMARK(CutBodyIntoHalves)->Unit(benchmark::kMicrosecond);

void CutSphere(benchmark::State& state) {
    const int slices = static_cast<int>(state.range(0));
    auto sphere = Mesh::CreateSphere(0.5f, slices, slices * 3 / 4);
    const SlicePlane plane{{0.02f, 0.03f, 0.0f}, {0.3f, 1.0f, 0.2f}};
    for (auto _ : state) {
        auto hull = Slice(*sphere, plane);
        benchmark::DoNotOptimize(hull);
    }
    state.counters["triangles in"] = sphere->triangleCount();
}
BENCHMARK(CutSphere)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
