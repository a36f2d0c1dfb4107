#pragma once
// Turns the enabled drawables into one camera's pass: culls by layer and view, groups every
// renderer of the same mesh and material into one instanced batch, adds one batch for all the
// blob shadows, one per particle system, trail and text; sprites batch by quad and picture.
#include <cstdint>
#include <unordered_map>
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
    struct Key {
        const Mesh* mesh;
        const Material* material;
        bool operator==(const Key& o) const { return mesh == o.mesh && material == o.material; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.mesh) * 31u ^ std::hash<const void*>()(k.material);
        }
    };
    struct Entry {
        std::uint32_t batch;
        InstanceData data;
    };
    std::uint32_t BatchFor(const Mesh* mesh, const Material* material);

    // A batch's place in this pass, valid while its stamp is the pass's. Kept across passes so that
    // the same meshes and materials frame after frame find their entries without new nodes.
    struct Slot {
        std::uint32_t batch = 0;
        std::uint64_t pass = 0;
    };
    std::unordered_map<Key, Slot, KeyHash> lookup_;
    std::uint64_t passNumber_ = 0;
    std::vector<DrawBatch> batches_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> cursor_;
};

}  // namespace engine
