/*
 * Builds the character body from a table of joints and a table of solids. RestPosition places each
 * joint relative to its parent, Shape describes the solid around that joint, and PartMesh turns
 * each distinct solid into a mesh that both sides of the body share. Build makes one object per
 * part from these and keeps handles to the transforms and renderers, which the colour, material
 * and pose methods then walk. CombinedMesh bakes the same tables into a single mesh, so a change
 * to a proportion reaches both forms.
 */
#include "engine/render/Humanoid.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Proportions of a 1 m tall stylised body: big head, short limbs.
constexpr float kHipHeight = 0.42f;
constexpr float kTorsoHeight = 0.32f;  // from the hips to the neck
constexpr float kWaist = 0.06f;        // the chest starts this far above the hips
constexpr float kHeadRadius = 0.14f;
constexpr float kArmRadius = 0.055f;
constexpr float kForearmRadius = 0.05f;
constexpr float kUpperArm = 0.12f;  // shoulder to elbow
constexpr float kForearm = 0.10f;   // elbow to the end of the straight part
constexpr float kThighRadius = 0.066f;
constexpr float kShinRadius = 0.06f;
constexpr float kThigh = 0.21f;  // hip to knee; the shin reaches the ground

bool IsArm(HumanoidPart p) { return p == HumanoidPart::ArmLeft || p == HumanoidPart::ArmRight; }
bool IsForearm(HumanoidPart p) { return p == HumanoidPart::ForearmLeft || p == HumanoidPart::ForearmRight; }
bool IsLeg(HumanoidPart p) { return p == HumanoidPart::LegLeft || p == HumanoidPart::LegRight; }
bool IsShin(HumanoidPart p) { return p == HumanoidPart::ShinLeft || p == HumanoidPart::ShinRight; }

// The mesh factories centre their solids on the origin, so the solid is appended to a new mesh
// shifted by its centre, which leaves the origin at the joint. Append also brings the bounds up to
// date. Each Kind needs a case here, as m is dereferenced below.
std::shared_ptr<Mesh> MeshOf(const HumanoidPartShape& s, const char* name) {
    std::shared_ptr<Mesh> m;
    switch (s.kind) {
        case HumanoidPartShape::Kind::Box:
            m = Mesh::CreateBox(s.size);
            break;
        case HumanoidPartShape::Kind::Sphere:
            m = Mesh::CreateSphere(s.radius, 10, 8);
            break;
        case HumanoidPartShape::Kind::Capsule:
            m = Mesh::CreateCapsule(s.radius, s.height, 6, 2);
            break;
    }
    auto out = std::make_shared<Mesh>(name);
    out->Append(*m, glm::translate(glm::mat4(1.0f), s.center));
    return out;
}

}  // namespace

THRONG_ENUM_NAMES(HumanoidPart, THRONG_HUMANOID_PARTS, const char* Humanoid::PartName, "Part")

bool Humanoid::HasParentPart(HumanoidPart p) {
    // The pelvis, chest and thighs hang from the root, so turning the pelvis object carries
    // neither the chest nor the legs with it.
    return p == HumanoidPart::Head || IsArm(p) || IsForearm(p) || IsShin(p);
}

// A part without a parent part gives itself back, so a walk up the body must stop on
// HasParentPart; waiting for a different result would loop forever.
HumanoidPart Humanoid::ParentOf(HumanoidPart p) {
    switch (p) {
        case HumanoidPart::Head:
        case HumanoidPart::ArmLeft:
        case HumanoidPart::ArmRight:
            return HumanoidPart::Torso;
        case HumanoidPart::ForearmLeft:
            return HumanoidPart::ArmLeft;
        case HumanoidPart::ForearmRight:
            return HumanoidPart::ArmRight;
        case HumanoidPart::ShinLeft:
            return HumanoidPart::LegLeft;
        case HumanoidPart::ShinRight:
            return HumanoidPart::LegRight;
        default:
            return p;
    }
}

HumanoidPart Humanoid::JointParentOf(HumanoidPart p) {
    // Only the chest and thighs differ from the transform hierarchy; the pelvis falls through to
    // ParentOf and returns itself.
    if (p == HumanoidPart::Torso || IsLeg(p)) return HumanoidPart::Pelvis;
    return ParentOf(p);
}

glm::vec3 Humanoid::RestPosition(HumanoidPart p) {
    switch (p) {
        case HumanoidPart::Pelvis:
        case HumanoidPart::Torso:
            // Chest and pelvis share the hip joint, so the chest bends from the hips although its
            // box starts higher up.
            return {0.0f, kHipHeight, 0.0f};
        case HumanoidPart::Head:
            return {0.0f, kTorsoHeight, 0.0f};
        case HumanoidPart::ArmLeft:
            return {-0.16f, kTorsoHeight - 0.03f, 0.0f};
        case HumanoidPart::ArmRight:
            return {0.16f, kTorsoHeight - 0.03f, 0.0f};
        case HumanoidPart::ForearmLeft:
        case HumanoidPart::ForearmRight:
            return {0.0f, -kUpperArm, 0.0f};
        case HumanoidPart::LegLeft:
            return {-0.07f, kHipHeight, 0.0f};
        case HumanoidPart::LegRight:
            return {0.07f, kHipHeight, 0.0f};
        case HumanoidPart::ShinLeft:
        case HumanoidPart::ShinRight:
            return {0.0f, -kThigh, 0.0f};
    }
    return glm::vec3(0.0f);
}

HumanoidPartShape Humanoid::Shape(HumanoidPart p) {
    using Kind = HumanoidPartShape::Kind;
    HumanoidPartShape s;
    switch (p) {
        case HumanoidPart::Pelvis:
            s.kind = Kind::Box;
            // The box is centred on the hip joint and reaches kWaist above and below it, from 0.36
            // to 0.48 above the ground, so its top meets the bottom of the chest at 0.42 + 0.06 =
            // 0.48.
            s.size = {0.24f, 2.0f * kWaist, 0.15f};
            break;
        case HumanoidPart::Torso:
            s.kind = Kind::Box;
            s.size = {0.26f, kTorsoHeight - kWaist, 0.16f};
            s.center = {0.0f, 0.5f * (kTorsoHeight + kWaist), 0.0f};
            break;
        case HumanoidPart::Head:
            s.kind = Kind::Sphere;
            s.radius = kHeadRadius;
            // The centre sits slightly less than a radius above the neck, so the head sinks a
            // little into the chest. Its top is at 0.42 + 0.32 + 0.126 + 0.14 = 1.006, the body's
            // height of about 1 m.
            s.center = {0.0f, kHeadRadius * 0.9f, 0.0f};
            break;
        case HumanoidPart::ArmLeft:
        case HumanoidPart::ArmRight:
            s.kind = Kind::Capsule;
            s.radius = kArmRadius;
            // The caps add a radius beyond each joint, so the rounded ends of the upper arm and
            // forearm overlap at the elbow and leave no gap when it bends.
            s.height = kUpperArm + 2.0f * kArmRadius;
            s.center = {0.0f, -0.5f * kUpperArm, 0.0f};
            break;
        case HumanoidPart::ForearmLeft:
        case HumanoidPart::ForearmRight:
            s.kind = Kind::Capsule;
            s.radius = kForearmRadius;
            s.height = kForearm + 2.0f * kForearmRadius;
            s.center = {0.0f, -0.5f * kForearm, 0.0f};
            break;
        case HumanoidPart::LegLeft:
        case HumanoidPart::LegRight:
            s.kind = Kind::Capsule;
            s.radius = kThighRadius;
            s.height = kThigh + 2.0f * kThighRadius;
            s.center = {0.0f, -0.5f * kThigh, 0.0f};
            break;
        case HumanoidPart::ShinLeft:
        case HumanoidPart::ShinRight:
            s.kind = Kind::Capsule;
            s.radius = kShinRadius;
            // Here the caps are inside the length, unlike the other limbs: the knee is 0.42 - 0.21
            // = 0.21 above the ground and the capsule is 0.21 tall, so it ends exactly at 0.
            s.height = kHipHeight - kThigh;  // knee to sole
            s.center = {0.0f, -0.5f * (kHipHeight - kThigh), 0.0f};
            break;
    }
    return s;
}

// The first call for any part builds all seven meshes; they then live until the program ends, so
// the returned references stay valid. Left and right shapes are equal, so the left one serves
// both. Editing a mesh changes every body that uses it.
const std::shared_ptr<Mesh>& Humanoid::PartMesh(HumanoidPart p) {
    static const std::shared_ptr<Mesh> pelvis = MeshOf(Shape(HumanoidPart::Pelvis), "HumanoidPelvis");
    static const std::shared_ptr<Mesh> torso = MeshOf(Shape(HumanoidPart::Torso), "HumanoidTorso");
    static const std::shared_ptr<Mesh> head = MeshOf(Shape(HumanoidPart::Head), "HumanoidHead");
    static const std::shared_ptr<Mesh> arm = MeshOf(Shape(HumanoidPart::ArmLeft), "HumanoidArm");
    static const std::shared_ptr<Mesh> forearm = MeshOf(Shape(HumanoidPart::ForearmLeft), "HumanoidForearm");
    static const std::shared_ptr<Mesh> leg = MeshOf(Shape(HumanoidPart::LegLeft), "HumanoidLeg");
    static const std::shared_ptr<Mesh> shin = MeshOf(Shape(HumanoidPart::ShinLeft), "HumanoidShin");
    if (p == HumanoidPart::Pelvis) return pelvis;
    if (p == HumanoidPart::Torso) return torso;
    if (p == HumanoidPart::Head) return head;
    if (IsArm(p)) return arm;
    if (IsForearm(p)) return forearm;
    if (IsLeg(p)) return leg;
    return shin;
}

const std::shared_ptr<Mesh>& Humanoid::CombinedMesh() {
    static const std::shared_ptr<Mesh> combined = [] {
        auto m = std::make_shared<Mesh>("Humanoid");
        for (int i = 0; i < kHumanoidPartCount; ++i) {
            const auto p = static_cast<HumanoidPart>(i);
            glm::vec3 at = RestPosition(p);
            // Adds up the joints towards the root. For the left forearm: (0, -0.12, 0), plus the
            // arm's (-0.16, 0.29, 0), plus the chest's (0, 0.42, 0), gives (-0.16, 0.59, 0).
            // Translations are enough because no part is rotated at rest.
            for (HumanoidPart q = p; HasParentPart(q); q = ParentOf(q)) at += RestPosition(ParentOf(q));
            m->Append(*PartMesh(p), glm::translate(glm::mat4(1.0f), at));
        }
        return m;
    }();
    return combined;
}

Humanoid& Humanoid::Build(GameObject& root, std::shared_ptr<Material> material, bool blobShadow) {
    auto& body = root.Add<Humanoid>();
    for (int i = 0; i < kHumanoidPartCount; ++i) {
        const auto p = static_cast<HumanoidPart>(i);
        GameObject* g = GameObject::Create(PartName(p), root.scene());
        // The parent's transform is looked up in the handles stored by earlier rounds, so the enum
        // must keep listing each parent before its children.
        Transform* parent = HasParentPart(p) ? body.part(ParentOf(p)) : root.transform();
        g->transform()->SetParent(parent, false);
        g->transform()->localPosition(RestPosition(p));
        g->layer(root.layer());
        body.parts_[static_cast<std::size_t>(i)] = g->transform();
        body.renderers_[static_cast<std::size_t>(i)] = g->AddComponent<MeshRenderer>(PartMesh(p), material);
    }
    if (blobShadow) {
        // The shadow has a renderer of its own on the root. It is not kept in renderers_, so
        // color() and material() leave it alone.
        auto& shadow = root.Add<MeshRenderer>();
        shadow.blobShadow = true;
        shadow.blobShadowSize = 0.55f;
    }
    return body;
}

// The colour is remembered even if some renderers are gone; empty handles are skipped.
void Humanoid::color(Color c) {
    color_ = c;
    for (const auto& r : renderers_)
        if (r) r->color = c;
}

void Humanoid::material(std::shared_ptr<Material> m) {
    for (const auto& r : renderers_)
        if (r) r->sharedMaterial(m);
}

// The pelvis renderer answers for the whole body, which holds as long as the parts are dressed
// together. The static empty pointer gives the returned reference something lasting to refer to
// when that renderer is gone.
const std::shared_ptr<Material>& Humanoid::material() const {
    static const std::shared_ptr<Material> none;
    MeshRenderer* r = renderers_[0].get();
    return r ? r->sharedMaterial() : none;
}

// Position and scale are restored along with the rotation, so an animation may change any of them.
// The root's own transform is not touched.
void Humanoid::ResetPose() {
    for (int i = 0; i < kHumanoidPartCount; ++i) {
        Transform* t = parts_[static_cast<std::size_t>(i)].get();
        if (!t) continue;
        t->localPosition(RestPosition(static_cast<HumanoidPart>(i)));
        t->localRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t->localScale(glm::vec3(1.0f));
    }
}

}  // namespace engine
