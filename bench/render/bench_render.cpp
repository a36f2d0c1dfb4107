// The renderer's cost on the CPU: a frame of N characters (six parts and a blob shadow each)
// counted by the null renderer, and drawn offscreen by GL (llvmpipe here: the "gl" figures
// include software rasterisation, so read them for draw calls and CPU trends, not FPS); and
// text layout.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Humanoid.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"

namespace {

using namespace engine;

// The runners of BuildCrowd, each body on a "Model" child of its runner when `nested` (as the
// game's allies carry theirs).
std::vector<Transform*> runners;

void BuildCrowd(int count, bool nested = false) {
    runners.clear();
    // Far enough back that the whole crowd is in view: nothing is culled.
    const float radius = 0.25f * std::sqrt(static_cast<float>(count));
    GameObject& cam = *GameObject::Create("Main Camera");
    cam.tag("MainCamera");
    cam.transform()->position({0, 4 + radius * 2.2f, 8 - radius * 2.2f});
    cam.transform()->eulerAngles({40, 0, 0});
    cam.Add<Camera>();
    GameObject::Create("Sun")->Add<Light>();
    GameObject& road = *GameObject::Create("Road");
    road.transform()->localScale({3, 1, 6});
    road.Add<MeshRenderer>(Mesh::Builtin(PrimitiveType::Plane), Material::Create("Road"));
    auto skin = Material::Create("Crowd", {0.2f, 0.4f, 1.0f, 1.0f});
    for (int i = 0; i < count; ++i) {
        // A tight sunflower spiral: the whole crowd stays in view.
        const float r = 0.25f * std::sqrt(static_cast<float>(i));
        const float a = static_cast<float>(i) * 2.39996f;
        GameObject& g = *GameObject::Create("Runner");
        g.transform()->position({r * std::cos(a), 0, 8 + r * std::sin(a)});
        runners.push_back(g.transform());
        if (nested) {
            GameObject& model = *GameObject::Create("Model");
            model.transform()->SetParent(g.transform(), false);
            Humanoid::Build(model, skin);
        } else {
            Humanoid::Build(g, skin);
        }
    }
}

void Report(benchmark::State& state) {
    const RenderStats& s = RenderStats::last();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
    state.counters["culled"] = s.culled;
}

void BM_FrameNull(benchmark::State& state) {
    testing::World world;
    InstallRenderer(world, {.forceNull = true});
    BuildCrowd(static_cast<int>(state.range(0)));
    for (auto _ : state) world.Step(1);
    Report(state);
}
BENCHMARK(BM_FrameNull)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same crowd running: every runner moves each frame, so every part's world pose is made
// again through its chain of parents, as in play.
void BM_FrameNullRunning(benchmark::State& state) {
    testing::World world;
    InstallRenderer(world, {.forceNull = true});
    BuildCrowd(static_cast<int>(state.range(0)), true);
    float step = 0.001f;
    for (auto _ : state) {
        for (Transform* t : runners) t->position(t->position() + glm::vec3(0.0f, 0.0f, step));
        step = -step;
        world.Step(1);
    }
    Report(state);
}
BENCHMARK(BM_FrameNullRunning)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FrameOffscreenGl(benchmark::State& state) {
    SdlBackendOptions options;
    options.offscreen = true;
    options.fixedStep = 1.0f / 60.0f;
    SdlBackend backend(options);
    std::string error;
    if (!backend.Init(&error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    {
        testing::World world;
        InstallRenderer(world);
        BuildCrowd(static_cast<int>(state.range(0)));
        for (auto _ : state) {
            world.Step(1);
            backend.EndFrame(world);  // the swap waits for the rasteriser
        }
        Report(state);
    }
    backend.Shutdown();
}
BENCHMARK(BM_FrameOffscreenGl)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextLayout(benchmark::State& state) {
    auto font = Font::Default();
    const std::string text = "LEVEL 12\nCollect +50 runners before the gate!";
    for (auto _ : state) benchmark::DoNotOptimize(font->Layout(text, 48.0f, TextAlignment::Center));
    state.counters["glyphs/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(text.size()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextLayout);

void BM_TextMeshRebuild(benchmark::State& state) {
    testing::World world;
    auto& label = world.Spawn("Label").Add<TextMesh>();
    int n = 0;
    for (auto _ : state) {
        label.text = std::to_string(n++ % 1000);  // a counter that changes every frame
        benchmark::DoNotOptimize(label.mesh()->vertexCount());
    }
}
BENCHMARK(BM_TextMeshRebuild);

}  // namespace

BENCHMARK_MAIN();
