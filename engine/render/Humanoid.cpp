#include "engine/render/Humanoid.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Proportions of a 1 m tall stylised body: big head, short limbs.
constexpr float kHipHeight = 0.42f;
constexpr float kTorsoHeight = 0.32f;
constexpr float kHeadRadius = 0.14f;
constexpr float kLimbRadius = 0.055f;
constexpr float kArmLength = 0.32f;
constexpr float kLegLength = 0.42f;

std::shared_ptr<Mesh> Moved(std::shared_ptr<Mesh> m, glm::vec3 offset, const char* name) {
    auto out = std::make_shared<Mesh>(name);
    out->Append(*m, glm::translate(glm::mat4(1.0f), offset));
    return out;
}

}  // namespace

const char* Humanoid::PartName(HumanoidPart p) {
    switch (p) {
        case HumanoidPart::Torso:
            return "Torso";
        case HumanoidPart::Head:
            return "Head";
        case HumanoidPart::ArmLeft:
            return "ArmLeft";
        case HumanoidPart::ArmRight:
            return "ArmRight";
        case HumanoidPart::LegLeft:
            return "LegLeft";
        case HumanoidPart::LegRight:
            return "LegRight";
    }
    return "Part";
}

bool Humanoid::HasParentPart(HumanoidPart p) {
    return p == HumanoidPart::Head || p == HumanoidPart::ArmLeft || p == HumanoidPart::ArmRight;
}

HumanoidPart Humanoid::ParentOf(HumanoidPart p) { return HasParentPart(p) ? HumanoidPart::Torso : p; }

glm::vec3 Humanoid::RestPosition(HumanoidPart p) {
    switch (p) {
        case HumanoidPart::Torso:
            return {0.0f, kHipHeight, 0.0f};
        case HumanoidPart::Head:
            return {0.0f, kTorsoHeight, 0.0f};
        case HumanoidPart::ArmLeft:
            return {-0.16f, kTorsoHeight - 0.03f, 0.0f};
        case HumanoidPart::ArmRight:
            return {0.16f, kTorsoHeight - 0.03f, 0.0f};
        case HumanoidPart::LegLeft:
            return {-0.07f, kHipHeight, 0.0f};
        case HumanoidPart::LegRight:
            return {0.07f, kHipHeight, 0.0f};
    }
    return glm::vec3(0.0f);
}

const std::shared_ptr<Mesh>& Humanoid::PartMesh(HumanoidPart p) {
    static const std::shared_ptr<Mesh> torso = Moved(Mesh::CreateBox({0.26f, kTorsoHeight, 0.16f}),
                                                     {0.0f, kTorsoHeight * 0.5f, 0.0f}, "HumanoidTorso");
    static const std::shared_ptr<Mesh> head =
        Moved(Mesh::CreateSphere(kHeadRadius, 10, 8), {0.0f, kHeadRadius * 0.9f, 0.0f}, "HumanoidHead");
    static const std::shared_ptr<Mesh> arm =
        Moved(Mesh::CreateCapsule(kLimbRadius, kArmLength, 6, 2),
              {0.0f, -kArmLength * 0.5f + kLimbRadius, 0.0f}, "HumanoidArm");
    static const std::shared_ptr<Mesh> leg = Moved(Mesh::CreateCapsule(kLimbRadius * 1.2f, kLegLength, 6, 2),
                                                   {0.0f, -kLegLength * 0.5f, 0.0f}, "HumanoidLeg");
    switch (p) {
        case HumanoidPart::Torso:
            return torso;
        case HumanoidPart::Head:
            return head;
        case HumanoidPart::ArmLeft:
        case HumanoidPart::ArmRight:
            return arm;
        case HumanoidPart::LegLeft:
        case HumanoidPart::LegRight:
            return leg;
    }
    return torso;
}

const std::shared_ptr<Mesh>& Humanoid::CombinedMesh() {
    static const std::shared_ptr<Mesh> combined = [] {
        auto m = std::make_shared<Mesh>("Humanoid");
        for (int i = 0; i < kHumanoidPartCount; ++i) {
            const auto p = static_cast<HumanoidPart>(i);
            glm::vec3 at = RestPosition(p);
            if (HasParentPart(p)) at += RestPosition(ParentOf(p));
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
        Transform* parent = HasParentPart(p) ? body.part(ParentOf(p)) : root.transform();
        g->transform()->SetParent(parent, false);
        g->transform()->localPosition(RestPosition(p));
        g->layer(root.layer());
        body.parts_[static_cast<std::size_t>(i)] = g->transform();
        body.renderers_[static_cast<std::size_t>(i)] = g->AddComponent<MeshRenderer>(PartMesh(p), material);
    }
    if (blobShadow) {
        auto& shadow = root.Add<MeshRenderer>();
        shadow.blobShadow = true;
        shadow.blobShadowSize = 0.55f;
    }
    return body;
}

void Humanoid::color(Color c) {
    color_ = c;
    for (const auto& r : renderers_)
        if (r) r->color = c;
}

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
