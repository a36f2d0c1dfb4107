/*
 * Passes each batch that would draw something to RenderBackend::Count, which adds it to the
 * frame's stats.
 */
#include "engine/render/NullRenderer.h"

#include "engine/render/Mesh.h"
#include "engine/render/UiGeometry.h"

namespace engine {

void NullRenderer::DrawPass(const CameraPass& pass, RenderStats& stats) {
    // Count reads through b.mesh, so batches without a mesh must be dropped here.
    for (const auto* list : {&pass.opaque, &pass.transparent})
        for (const DrawBatch& b : *list)
            if (b.instanceCount > 0 && b.mesh && b.mesh->indexCount() > 0) Count(b, stats);
}

void NullRenderer::DrawUi(const UiGeometry& ui, RenderStats& stats) {
    for (const UiBatch& b : ui.batches)
        if (b.indexCount > 0 && (!b.clipped || (b.scissor.z > 0 && b.scissor.w > 0))) Count(b, stats);
}

}  // namespace engine
