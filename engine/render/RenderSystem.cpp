/*
 * Draws a world's frame and ties the renderer's life to that world. InstallRenderer hooks
 * RenderFrame into the Render phase; there the live cameras are gathered and sorted, and each is
 * built into a pass for the backend that Backend() picks. The UI follows the cameras so that it
 * lies over them. Counts gather in stats_ on the way and are published after the backend ends the
 * frame.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SortInPlace.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/render/BuiltinSprites.h"
#include "engine/render/Camera.h"
#include "engine/render/FontAtlasMetrics.h"
#include "engine/render/GpuBackend.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontMetrics.h"

namespace engine {

void RenderSystem::RenderFrame() {
    stats_ = RenderStats{};
    std::vector<Camera*>& cameras = cameras_;
    cameras.clear();
    for (Camera* c : Camera::allCameras())
        if (!c->destroying() && !c->gameObject()->destroying()) cameras.push_back(c);
    // A camera re-tagged since it was enabled may have become the main one.
    ScreenToWorld::main(Camera::main());
    // Texture cameras first, so the screen's cameras and the UI can show this frame's picture.
    // Stable: cameras of equal rank keep the order they were enabled in.
    StableSortInPlace(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        // A camera with a target goes first whatever its depth: one at depth 5 still draws before
        // a screen camera at depth -1. Depth, lowest first, decides only within each group.
        if (static_cast<bool>(a->targetTexture) != static_cast<bool>(b->targetTexture))
            return static_cast<bool>(a->targetTexture);
        return a->depth < b->depth;
    });
    const bool anyScreenCamera =
        std::any_of(cameras.begin(), cameras.end(), [](const Camera* c) { return !c->targetTexture; });

    RenderBackend& backend = Backend();
    backend.BeginFrame(Screen::width(), Screen::height(), anyScreenCamera);
    for (Camera* cam : cameras) {
        builder_.Build(*cam, pass_);
        backend.DrawPass(pass_, stats_);
        stats_.culled += pass_.culled;
        ++stats_.cameras;
    }
    if (options_.ui) {
        Canvas::CollectDrawLists(uiItems_);
        ui_.Build(uiItems_);
        backend.DrawUi(ui_, stats_);
        stats_.uiItems = ui_.items;
    }
    backend.EndFrame();
    RenderStats::Publish(stats_);
    ScreenCapture::FrameFinished(&backend != &null_);
}

// Chosen anew on each call, so drawing moves from the null renderer to the GPU's once a context
// exists. The GPU renderer is made on that first use and then kept.
RenderBackend& RenderSystem::Backend() {
    GpuBackend* gpu = options_.forceNull ? nullptr : GpuBackend::current();
    RenderBackend* backend = &null_;
    if (gpu && gpu->hasContext()) {
        if (!gpu_) gpu_ = gpu->MakeRenderer();
        backend = gpu_.get();
    }
    lastRenderer_ = backend->name();
    return *backend;
}

// Local pass and counts leave the frame's own pass_ and stats_ untouched.
void RenderSystem::RenderCamera(Camera& camera) {
    RenderStats stats;
    CameraPass pass;
    builder_.Build(camera, pass);
    Backend().DrawPassAlone(pass, stats);
}

RenderSystem& InstallRenderer(World& world, RendererOptions options) {
    // One renderer per world, made with it and gone with it.
    auto system = std::make_shared<RenderSystem>(options);
    RenderSystem* raw = system.get();
    RenderSystem* previous = RenderSystem::current_;
    RenderSystem::current_ = raw;
    // The hook's copy of the shared pointer keeps the system alive after this function returns.
    const int hook = world.AddHook(FramePhase::Render, [system](float) { system->RenderFrame(); });
    if (options.fontMetrics) FontMetrics::Install(std::make_shared<FontAtlasMetrics>());
    BuiltinSprites::Register();
    // Captures the raw pointer just to compare it, since removing the hook can already have
    // destroyed the system. If a later install has taken over current_, it is left alone.
    world.OnTeardown([&world, hook, raw, previous, metrics = options.fontMetrics] {
        world.RemoveHook(hook);
        if (RenderSystem::current_ == raw) RenderSystem::current_ = previous;
        if (metrics) FontMetrics::Install(nullptr);
    });
    return *raw;
}

}  // namespace engine
