#pragma once
// The low-poly character body: pelvis, chest ("Torso") with head and arms, and two legs, each
// limb in an upper and a lower piece. Every part is a child object with its own renderer,
// pivoted at its joint (hips, neck, shoulders, elbows, knees) so an animation can pose it by
// rotating the part's transform: "Torso", "Pelvis" and the legs stand on the root, the head
// and arms hang from the chest, each forearm and shin from its upper limb. The parts of every
// character share seven meshes and the caller's material, so a whole crowd costs seven
// instanced draws.
//
// The body stands on its object's origin, 1 m tall, facing +z. The parts are numbered from the
// pelvis outwards (legs first, then the chest with its left arm, head and right arm), the order
// a ragdoll lists its bodies in: 0 is the pelvis, 5 the chest, 8 the head.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/EnumList.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// The parts of a body, in building order: a part's parent comes before it. The names are the
// part objects' names in a scene.
// clang-format off
#define THRONG_HUMANOID_PARTS(X) \
    X(Pelvis, 0)                 \
    X(LegLeft)                   \
    X(ShinLeft)                  \
    X(LegRight)                  \
    X(ShinRight)                 \
    X(Torso)                     \
    X(ArmLeft)                   \
    X(ForearmLeft)               \
    X(Head)                      \
    X(ArmRight)                  \
    X(ForearmRight)
// clang-format on
enum class HumanoidPart { THRONG_HUMANOID_PARTS(THRONG_ENUM_MEMBER) };
#define THRONG_HUMANOID_PART_ONE_(...) +1
inline constexpr int kHumanoidPartCount = 0 THRONG_HUMANOID_PARTS(THRONG_HUMANOID_PART_ONE_);
#undef THRONG_HUMANOID_PART_ONE_

// What a part is as a solid, in its own space: a box, a sphere or an upright capsule.
struct HumanoidPartShape {
    enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};  // box
    float radius = 0.0f;   // sphere, capsule
    float height = 0.0f;   // capsule, caps included
};

class Humanoid final : public Component {
public:
    // Adds the part objects under `root` and a Humanoid on it that knows them.
    static Humanoid& Build(GameObject& root, std::shared_ptr<Material> material, bool blobShadow = true);

    Transform* part(HumanoidPart p) const { return parts_[static_cast<std::size_t>(p)].get(); }
    MeshRenderer* partRenderer(HumanoidPart p) const { return renderers_[static_cast<std::size_t>(p)].get(); }
    // Tints every part (one colour per character, still one batch per part mesh).
    void color(Color c);
    Color color() const { return color_; }
    // Dresses every part in one material (the tints stay).
    void material(std::shared_ptr<Material> m);
    const std::shared_ptr<Material>& material() const;
    // Rest pose of each part, for animations to start from.
    void ResetPose();

    static const char* PartName(HumanoidPart p);
    // The joint of each part relative to its parent part (the root for pelvis, chest and legs).
    static glm::vec3 RestPosition(HumanoidPart p);
    static HumanoidPart ParentOf(HumanoidPart p);
    static bool HasParentPart(HumanoidPart p);
    // The part a ragdoll ties this one to (the pelvis for chest and thighs); the pelvis has none.
    static HumanoidPart JointParentOf(HumanoidPart p);
    // The part's solid, matching its mesh.
    static HumanoidPartShape Shape(HumanoidPart p);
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
