#pragma once
// The GPU backend over OpenGL: the GL renderer, and pixels read back with glReadPixels. The
// window backend installs it right after making its context current.
#include "engine/render/GpuBackend.h"

namespace engine {

class GlBackend final : public GpuBackend {
public:
    // Makes the one GL backend the current GPU backend (again, after a context went).
    static void Install();

    bool hasContext() const override;
    std::unique_ptr<RenderBackend> MakeRenderer() override;
    std::optional<PixelImage> ReadScreen(int width, int height) override;
    bool TargetDrawn(const RenderTexture& target) const override;
    PixelImage ReadTarget(const RenderTexture& target) override;
};

}  // namespace engine
