#pragma once
// Turns the enabled drawables into one camera's pass: culls by layer and view, draws every
// renderer of the same mesh and material as one instanced batch (the render list keeps them
// grouped), adds one batch for all the blob shadows, one per particle system, trail and text;
// sprites batch by quad and picture.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderList.h"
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
    // The world matrices of the last few members the walk made, by slot, for their children:
    // a member's parent is looked for no further back than the ring reaches.
    static constexpr std::size_t kRing = 16;
    static_assert(kRing > MeshRenderList::kLinkReach);
    std::array<glm::mat4, kRing> ring_;           // the matrices the walk made
    std::array<const glm::mat4*, kRing> ringAt_;  // each slot's matrix: made, or kept in its transform
    std::array<std::size_t, kRing> ringSlot_;
};

}  // namespace engine
