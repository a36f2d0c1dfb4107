#include "engine/render/NullRenderer.h"

#include "engine/render/Mesh.h"

namespace engine {

void NullRenderer::DrawPass(const CameraPass& pass, RenderStats& stats) {
    for (const auto* list : {&pass.opaque, &pass.transparent})
        for (const DrawBatch& b : *list)
            if (b.instanceCount > 0 && b.mesh && b.mesh->indexCount() > 0) Count(b, stats);
}

}  // namespace engine
