#pragma once
// Puts a low-poly body on its object when it wakes: what a scene or prefab writes for a
// character. Bodies of one material batch together whatever their colours (a tint each).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"

namespace engine {

class Humanoid;

class HumanoidBuilder final : public Component {
public:
    Color color = colors::white;
    std::shared_ptr<Material> material;  // a shared lit white one when none
    bool blobShadow = true;

    Humanoid* body() const { return body_; }

    void Awake() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "HumanoidBuilder"; }

    static const std::shared_ptr<Material>& DefaultMaterial();

private:
    Humanoid* body_ = nullptr;
};

}  // namespace engine
