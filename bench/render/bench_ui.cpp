// The UI pass with about 500 elements (rounded panels, dots and labels): collecting the draw
// list, turning it into batches and triangles, and whole frames headless and offscreen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/BuiltinSprites.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Each benchmark here lays the same grid of cards out in a fresh world and times a different
// stretch of the UI path: collecting the draw list from the canvases, building geometry from a
// list already collected, or stepping whole frames without and with an offscreen GL backend.
// BuildCards settles the scene with one step before any timing starts. Sprite makes the cards'
// images from built-in textures, taking the whole texture as the rect and one border width for all
// four sides; it uses the lookup's result unchecked, so the id must exist.
SpriteRef Sprite(const char* id, float border) {
    // Qualified because plain Sprite would name this function here, not the class.
    auto s = std::make_shared<engine::Sprite>();
    s->texture = id;
    auto t = BuiltinSprites::Find(id);
    s->rect = {0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())};
    s->border = glm::vec4(border);
    return s;
}

// A grid of cards: a sliced rounded panel, a dot and a label each (three elements a card).
void BuildCards(testing::World& world, int elements) {
    GameObject& root = world.Spawn("Canvas");
    RectTransform::Of(&root);
    root.Add<Canvas>();
    const SpriteRef rounded = Sprite("builtin/rounded", BuiltinSprites::kRoundedBorder);
    const SpriteRef circle = Sprite("builtin/circle", 0);
    // Counts in cards but stops by elements, rounding up: 500 gives 167 cards, so 501 elements.
    for (int i = 0; i * 3 < elements; ++i) {
        // Ten columns 100 apart from x -450 to 450, rows going down from y 850. Card 166, the last
        // for 500, is in column 6 of row 16, at (150, -750). Cards of 96 leave a gap of 4, so
        // neighbours do not overlap.
        const glm::vec2 at(-450.0f + static_cast<float>(i % 10) * 100.0f,
                           850.0f - static_cast<float>(i / 10) * 100.0f);
        GameObject& card = world.Spawn("Card", root);
        RectTransform::Of(&card)->anchoredPosition(at);
        RectTransform::Of(&card)->sizeDelta({96, 96});
        auto& panel = card.Add<Image>();
        panel.sprite(rounded);
        panel.type(Image::Type::Sliced);
        GameObject& dot = world.Spawn("Dot", card);
        RectTransform::Of(&dot)->sizeDelta({30, 30});
        dot.Add<Image>().sprite(circle);
        GameObject& label = world.Spawn("Label", card);
        RectTransform::Of(&label)->sizeDelta({90, 40});
        auto& text = label.Add<Text>();
        std::string count = "x";
        count += std::to_string(i);  // not "x" + ...: g++ 12 -O2 warns falsely about that (-Wrestrict)
        text.text(count);
        text.fontSize(28);
    }
    // One frame is run here so that what the new components do on their first step stays out of
    // the callers' timed loops.
    world.Step(1);
}

void Report(benchmark::State& state) {
    // These are the figures of the last frame drawn, not a mean. That is enough because the scene
    // does not change between iterations.
    const RenderStats& s = RenderStats::last();
    state.counters["uiDrawCalls"] = s.uiDrawCalls;
    state.counters["uiItems"] = s.uiItems;
    state.counters["uiTriangles"] = s.uiTriangles;
}

void BM_UiCollectDrawList(benchmark::State& state) {
    // The screen size is static state that outlives the world, so it is set before the canvas is
    // laid out and reset at the end, lest it carry over into the next benchmark.
    Screen::SetSize(540, 960);
    testing::World world;
    InstallUI(world);
    BuildCards(world, static_cast<int>(state.range(0)));
    std::size_t items = 0;
    for (auto _ : state) {
        // A new list each time, so its allocation and release are part of the figure.
        DrawList list = Canvas::CollectDrawLists();
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(items);
    Screen::Reset();
}
BENCHMARK(BM_UiCollectDrawList)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_UiGeometryBuild(benchmark::State& state) {
    Screen::SetSize(540, 960);
    testing::World world;
    InstallUI(world);
    InstallRenderer(world);
    BuildCards(world, static_cast<int>(state.range(0)));
    // Collected once, outside the loop; the same g is then rebuilt from this unchanged list, and
    // the counters below describe its last build.
    const DrawList list = Canvas::CollectDrawLists();
    UiGeometry g;
    for (auto _ : state) {
        g.Build(list);
        benchmark::DoNotOptimize(g.indices.data());
    }
    state.counters["batches"] = static_cast<double>(g.batches.size());
    state.counters["triangles"] = g.triangleCount();
    Screen::Reset();
}
BENCHMARK(BM_UiGeometryBuild)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_UiFrameNull(benchmark::State& state) {
    Screen::SetSize(540, 960);
    testing::World world;
    InstallUI(world);
    InstallRenderer(world);
    BuildCards(world, static_cast<int>(state.range(0)));
    for (auto _ : state) world.Step(1);
    Report(state);
    Screen::Reset();
}
BENCHMARK(BM_UiFrameNull)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_UiFrameOffscreenGl(benchmark::State& state) {
    SdlBackendOptions options;
    options.offscreen = true;
    options.fixedStep = 1.0f / 60.0f;
    SdlBackend backend(options);
    std::string error;
    // Without a GL context the benchmark is reported as skipped, and it returns before its timing
    // loop is entered.
    if (!backend.Init(&error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    {
        // The inner scope destroys the world, and the renderer installed in it, before Shutdown
        // takes the backend down.
        testing::World world;
        InstallUI(world);
        InstallRenderer(world);
        BuildCards(world, static_cast<int>(state.range(0)));
        for (auto _ : state) {
            world.Step(1);
            // Inside the timing, so the cost of presenting the frame counts as well.
            backend.EndFrame(world);
        }
        Report(state);
    }
    backend.Shutdown();
}
// Wall time, because processor time of the main thread would miss what it spends waiting for the
// software rasteriser.
BENCHMARK(BM_UiFrameOffscreenGl)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace engine
