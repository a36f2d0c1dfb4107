#pragma once
// The low-poly character body: a torso with head and arms, and two legs, each part a child
// object with its own renderer, pivoted at its joint (hips, neck, shoulders) so an animation
// can pose it by rotating the part's transform. The parts of every character share four meshes
// and the caller's material, so a whole crowd costs four instanced draws.
//
// The body stands on its object's origin, 1 m tall, facing +z.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

enum class HumanoidPart { Torso, Head, ArmLeft, ArmRight, LegLeft, LegRight };
inline constexpr int kHumanoidPartCount = 6;

class Humanoid final : public Component {
public:
    // Adds the part objects under `root` and a Humanoid on it that knows them.
    static Humanoid& Build(GameObject& root, std::shared_ptr<Material> material, bool blobShadow = true);

    Transform* part(HumanoidPart p) const { return parts_[static_cast<std::size_t>(p)].get(); }
    MeshRenderer* partRenderer(HumanoidPart p) const { return renderers_[static_cast<std::size_t>(p)].get(); }
    // Tints every part (one colour per character, still one batch per part mesh).
    void color(Color c);
    Color color() const { return color_; }
    // Rest pose of each part, for animations to start from.
    void ResetPose();

    static const char* PartName(HumanoidPart p);
    // The joint of each part relative to its parent part (legs and torso: the root).
    static glm::vec3 RestPosition(HumanoidPart p);
    static HumanoidPart ParentOf(HumanoidPart p);
    static bool HasParentPart(HumanoidPart p);
    // The shared mesh of a part, its origin at the joint.
    static const std::shared_ptr<Mesh>& PartMesh(HumanoidPart p);
    // All parts in rest pose as one mesh, for crowds that never move their limbs.
    static const std::shared_ptr<Mesh>& CombinedMesh();

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "Humanoid"; }

private:
    std::array<Handle<Transform>, kHumanoidPartCount> parts_{};
    std::array<Handle<MeshRenderer>, kHumanoidPartCount> renderers_{};
    Color color_ = colors::white;
};

}  // namespace engine
