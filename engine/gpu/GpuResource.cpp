/*
 * Frees a resource's GL names only while the context generation that made them is current; in
 * another context the same numbers could belong to other objects.
 */
#include "engine/gpu/GpuResource.h"

#include <epoxy/gl.h>

#include "engine/gpu/GraphicsDevice.h"

namespace engine {

GpuResource::~GpuResource() {
    if (!GraphicsDevice::hasContext() || context != GraphicsDevice::generation()) return;
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (texture) glDeleteTextures(1, &texture);
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
}

}  // namespace engine
