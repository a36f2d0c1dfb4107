#pragma once
// What the GL renderer keeps for an uploaded mesh or texture. It lives as long as the CPU
// object (or until the context it was made in goes away); deleting it frees the GL names, but
// only in the context that made them, so a cached mesh outliving the window is harmless.
#include <cstdint>

namespace engine {

struct GpuResource {
    enum class Kind { Mesh, Texture, RenderTarget };
    Kind kind = Kind::Mesh;
    std::uint32_t vao = 0, vbo = 0, ibo = 0;         // meshes
    std::uint32_t texture = 0;                       // textures (a render target's colour)
    std::uint32_t framebuffer = 0, depthBuffer = 0;  // render targets
    std::uint32_t version = 0;                       // of the CPU data last uploaded
    std::uint64_t context = 0;                       // GraphicsDevice generation that made the names
    std::size_t vertexCapacity = 0, indexCapacity = 0;
    ~GpuResource();
};

}  // namespace engine
