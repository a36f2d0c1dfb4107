#pragma once
// The renderer of headless runs: takes the same passes as the GL renderer and counts what it
// would draw, without touching any GPU.
#include "engine/render/RenderBackend.h"

namespace engine {

class NullRenderer final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void BeginFrame(int, int, bool) override {}
    void DrawPass(const CameraPass& pass, RenderStats& stats) override;
    void DrawUi(const UiGeometry& ui, RenderStats& stats) override;
};

}  // namespace engine
