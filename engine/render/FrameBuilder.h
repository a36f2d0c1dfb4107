#pragma once
// Turns the enabled drawables into one camera's pass: culls by layer and view, draws every
// renderer of the same mesh and material as one instanced batch (the render list keeps them
// grouped), adds one batch for all the blob shadows, one per particle system, trail and text;
// sprites batch by quad and picture.
#include <cstdint>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class Camera;
class Material;
class Mesh;

class FrameBuilder {
public:
    void Build(const Camera& camera, CameraPass& pass);
    static SceneLighting CurrentLighting();
    // The flat disc and dark soft material the blob shadows draw with.
    static const std::shared_ptr<Mesh>& BlobShadowMesh();
    static const std::shared_ptr<Material>& BlobShadowMaterial();

private:
    // Sprites change quad and picture freely, so they find their batch each frame (there are few).
    struct SpriteEntry {
        std::uint32_t batch;
        InstanceData data;
    };
    std::uint32_t SpriteBatchFor(const Mesh* mesh, const Material* material, std::size_t firstSpriteBatch);

    // Kept from frame to frame, so a frame in steady play allocates nothing.
    std::vector<DrawBatch> batches_;
    std::vector<InstanceData> blobs_;
    std::vector<SpriteEntry> sprites_;
    std::vector<std::uint32_t> cursor_;
    std::vector<std::uint32_t> runStart_;
    // Each render group's mesh bound, read once a frame rather than once a renderer.
    struct GroupBounds {
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        bool draws = false;
    };
    std::vector<GroupBounds> groupBounds_;
};

}  // namespace engine
