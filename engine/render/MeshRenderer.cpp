#include "engine/render/MeshRenderer.h"

namespace engine {

Material& MeshRenderer::material() {
    if (!ownsInstance_) {
        sharedMaterial_ =
            sharedMaterial_ ? sharedMaterial_->Instantiate() : Material::Create("Default-Material");
        ownsInstance_ = true;
    }
    return *sharedMaterial_;
}

}  // namespace engine
