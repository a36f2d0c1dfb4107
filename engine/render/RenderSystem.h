#pragma once
// The frame's drawing, run as the world's Render hook: every enabled camera in depth order,
// then the UI of every root canvas over them; drawn by the GPU backend's renderer when the
// window backend has made a context, counted by the null renderer when not.
#include <memory>
#include <vector>

#include "engine/render/FrameBuilder.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderStats.h"
#include "engine/render/UiGeometry.h"

namespace engine {

class Camera;
class World;

struct RendererOptions {
    bool forceNull = false;  // count only, even with a GL context (benches of the CPU side)
    bool ui = true;          // draw the root canvases over the cameras
    // Lay out UI text with the metrics of the fonts it is drawn with (else the UI's fixed fallback).
    bool fontMetrics = true;
};

class RenderSystem {
public:
    explicit RenderSystem(RendererOptions options = {}) : options_(options) {}
    static RenderSystem* Current() { return current_; }

    void RenderFrame();
    // One camera drawn on its own, outside the frame (Camera::Render).
    void RenderCamera(Camera& camera);
    const RenderStats& stats() const { return stats_; }
    // "gl" or "null": which renderer drew the last frame.
    const char* lastRenderer() const { return lastRenderer_; }
    RendererOptions& options() { return options_; }
    // The UI as the last frame drew it.
    const UiGeometry& ui() const { return ui_; }

private:
    RenderBackend& Backend();
    friend RenderSystem& InstallRenderer(World& world, RendererOptions options);
    static inline RenderSystem* current_ = nullptr;

    RendererOptions options_;
    FrameBuilder builder_;
    CameraPass pass_;
    std::vector<Camera*> cameras_;  // this frame's, kept so a frame allocates nothing
    NullRenderer null_;
    std::unique_ptr<RenderBackend> gpu_;  // the GPU backend's renderer, made when first drawn with
    UiGeometry ui_;
    // Refilled every frame, their storage kept.
    DrawList uiItems_;
    RenderStats stats_;
    const char* lastRenderer_ = "null";
};

// Adds the renderer to the world's Render phase (once per world); it goes with the world.
RenderSystem& InstallRenderer(World& world, RendererOptions options = {});

}  // namespace engine
