/*
 * Adds one batch to the running stats, mesh batches per instance and UI batches once.
 */
#include "engine/render/RenderBackend.h"

#include "engine/render/Mesh.h"
#include "engine/render/UiGeometry.h"

namespace engine {

void RenderBackend::Count(const DrawBatch& b, RenderStats& stats) {
    const auto n = static_cast<int>(b.instanceCount);
    stats.drawCalls += 1;
    stats.instances += n;
    // A 12-triangle box drawn 50 times adds 600 triangles but one draw call.
    stats.triangles += b.mesh->triangleCount() * n;
    stats.vertices += b.mesh->vertexCount() * n;
}

void RenderBackend::Count(const UiBatch& b, RenderStats& stats) {
    const auto triangles = static_cast<int>(b.indexCount / 3);
    stats.drawCalls += 1;
    stats.uiDrawCalls += 1;
    stats.triangles += triangles;
    stats.uiTriangles += triangles;
    // Counts a vertex per index, so shared corners count repeatedly.
    stats.vertices += static_cast<int>(b.indexCount);
}

}  // namespace engine
