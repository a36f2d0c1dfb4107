#include "engine/render/RenderBackend.h"

#include "engine/render/Mesh.h"

namespace engine {

void RenderBackend::Count(const DrawBatch& b, RenderStats& stats) {
    const auto n = static_cast<int>(b.instanceCount);
    stats.drawCalls += 1;
    stats.instances += n;
    stats.triangles += b.mesh->triangleCount() * n;
    stats.vertices += b.mesh->vertexCount() * n;
}

}  // namespace engine
