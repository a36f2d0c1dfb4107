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
    void EndFrame() override;
    // Why the renderer could not set up (shader errors); empty when it is fine.
    const std::string& error() const { return error_; }

private:
    bool Ready();
    void Release();
    std::uint32_t MeshVao(const Mesh& mesh);
    std::uint32_t TextureName(const Texture2D& texture);
    void DrawBatches(const CameraPass& pass, const std::vector<DrawBatch>& list, bool transparent,
                     RenderStats& stats);

    std::uint64_t context_ = 0;
    bool failed_ = false;
    std::string error_;
    std::uint32_t program_ = 0;
    std::uint32_t instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    struct Uniforms {
        int viewProjection, uvTransform, texture, color, lit, fog, alphaCutoff, lightDirection, lightColor,
            ambient, eye, fogColor, fogRange;
    } u_{};
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
};

}  // namespace engine
