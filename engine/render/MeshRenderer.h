#pragma once
// Draws a mesh with a material at its transform. Every renderer that shares a mesh and a
// material goes into one instanced draw; `color` tints this renderer alone without breaking
// the batch. `blobShadow` puts a soft round shadow on the ground under the object (all blob
// shadows of a frame are one instanced draw); a renderer with no mesh draws only its shadow.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : mesh_(std::move(mesh)), sharedMaterial_(std::move(material)) {}

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void mesh(std::shared_ptr<Mesh> m);

    // The material as assigned, shared with every other renderer that uses it.
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void sharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy: made from the shared material on first use, so changing it
    // changes only this renderer (and moves it to a batch of its own).
    Material& material();
    void material(std::shared_ptr<Material> m) { sharedMaterial(std::move(m)); }
    bool hasMaterialInstance() const { return ownsInstance_; }

    Color color = colors::white;  // per-renderer tint, multiplied with the material colour
    bool blobShadow = false;
    float blobShadowSize = 0.8f;  // diameter in metres, times the object's scale

    // Asks for what a frame reads of this renderer (tint and shadow), ahead of the read.
    void PrefetchDraw() const {
        __builtin_prefetch(&color);
        __builtin_prefetch(&blobShadowSize);
    }

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "MeshRenderer"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class MeshRenderList;
    // While enabled: the group it draws in and its place in the render list.
    int renderGroup_ = -1;
    int renderSlot_ = -1;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> sharedMaterial_;
    bool ownsInstance_ = false;
};

}  // namespace engine
