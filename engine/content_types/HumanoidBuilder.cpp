#include "engine/content_types/HumanoidBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/render/Humanoid.h"

namespace engine {

const std::shared_ptr<Material>& HumanoidBuilder::DefaultMaterial() {
    static const std::shared_ptr<Material> material = Material::Create("Body");
    return material;
}

void HumanoidBuilder::Awake() {
    if (body_) return;
    if (Humanoid* existing = gameObject()->GetComponent<Humanoid>()) {
        body_ = existing;  // a copy of a built object has its parts already
    } else {
        body_ = &Humanoid::Build(*gameObject(), material ? material : DefaultMaterial(), blobShadow);
    }
    body_->color(color);
}

}  // namespace engine
