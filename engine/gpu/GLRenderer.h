#pragma once
// Draws camera passes with OpenGL 3.3 core (or ES 3.0): one program, one streamed instance
// buffer, one glDrawElementsInstanced per batch. GL objects are made on first use in the
// current context and made again if the context changes.
#include <cstdint>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

class Mesh;
class Texture2D;

class GLRenderer final : public RenderBackend {
public:
    GLRenderer() = default;
    ~GLRenderer() override;
    const char* name() const override { return "gl"; }
    void BeginFrame(int surfaceWidth, int surfaceHeight, bool anyCamera) override;
    void DrawPass(const CameraPass& pass, RenderStats& stats) override;
    void DrawUi(const UiGeometry& ui, RenderStats& stats) override;
    void EndFrame() override;
    void DrawPassAlone(const CameraPass& pass, RenderStats& stats) override;
    // Why the renderer could not set up (shader errors); empty when it is fine.
    const std::string& error() const { return error_; }

private:
    // The context's state is ours (made again after a context change).
    bool Ready();
    // The mesh program, compiled on first use; false (logged once) when it cannot be.
    bool MeshProgramReady();
    bool UiReady();
    void Release();
    std::uint32_t MeshVao(const Mesh& mesh);
    std::uint32_t TextureName(const Texture2D& texture);
    // TextureName for the UI pass: the UI atlas refreshes only the rows that changed.
    std::uint32_t UiTextureName(const Texture2D& texture);
    void DrawBatches(const CameraPass& pass, const std::vector<DrawBatch>& list, bool transparent,
                     RenderStats& stats);

    std::uint64_t context_ = 0;
    bool failed_ = false;
    long framesBegun_ = 0;  // in this context
    std::string error_;
    std::uint32_t program_ = 0;
    std::uint32_t instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    struct Uniforms {
        int viewProjection, uvTransform, texture, color, lit, fog, alphaCutoff, lightDirection, lightColor,
            ambient, eye, fogColor, fogRange;
    } u_{};
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    std::uint32_t screenFramebuffer_ = 0;
    // The UI pass: its own program and streamed buffers.
    std::uint64_t uiContext_ = 0;
    bool uiFailed_ = false;
    std::uint32_t uiProgram_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    int uiSurface_ = -1, uiTexture_ = -1;
};

}  // namespace engine
