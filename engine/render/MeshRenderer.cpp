/*
 * Keeps a renderer's entry in MeshRenderList in step with its enabled state, mesh and material.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshRenderList.h"

namespace engine {

void MeshRenderer::mesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    MeshRenderList::Regroup(this);
}

void MeshRenderer::sharedMaterial(std::shared_ptr<Material> m) {
    sharedMaterial_ = std::move(m);
    // Clearing the flag makes the next material() call copy the newly assigned material, so the
    // shared one is not edited.
    ownsInstance_ = false;
    MeshRenderList::Regroup(this);
}

Material& MeshRenderer::material() {
    if (!ownsInstance_) {
        sharedMaterial_ =
            sharedMaterial_ ? sharedMaterial_->Instantiate() : Material::Create("Default-Material");
        ownsInstance_ = true;
        MeshRenderList::Regroup(this);
    }
    return *sharedMaterial_;
}

void MeshRenderer::OnEnable() { MeshRenderList::Add(this); }

void MeshRenderer::OnDisable() { MeshRenderList::Remove(this); }

}  // namespace engine
