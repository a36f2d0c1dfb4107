#pragma once
// Puts a low-poly body on its object when it wakes: what a scene or prefab writes for a
// character. Bodies of one material batch together whatever their colours (a tint each).
//
// With `ragdoll` on, every part also gets a rigid body, a collider matching its mesh and a
// cone-twist joint to the part it hangs from, all asleep: the bodies kinematic, the colliders
// off, so the animated body costs the physics nothing until a ragdoll wakes it.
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
    bool ragdoll = false;
    int ragdollLayer = -1;  // the layer of the ragdoll's parts; -1: the body's own

    Humanoid* body() const { return body_; }

    void Awake() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "HumanoidBuilder"; }

    static const std::shared_ptr<Material>& DefaultMaterial();
    // Adds the sleeping ragdoll parts to a built body.
    static void AddRagdoll(Humanoid& body, int layer = -1);

private:
    Humanoid* body_ = nullptr;
};

}  // namespace engine
