#include "engine/content_types/HumanoidBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Humanoid.h"

namespace engine {

namespace {

constexpr float kPartTopSpeed = 14.0f;

struct PartPhysics {
    float mass;
    glm::vec3 axis;       // twist: along the bone, away from the joint
    glm::vec3 swingAxis;  // the swing1 axis: a knee's or elbow's hinge
    float lowTwist, highTwist, swing1, swing2;
};

// Weights roughly as a body's share; limits that let a body slump without folding backwards
// through itself: a loose shoulder, elbows and knees that mostly bend one way, a stiff waist.
PartPhysics PhysicsOf(HumanoidPart p) {
    const glm::vec3 up(0, 1, 0), down(0, -1, 0), side(1, 0, 0), front(0, 0, 1);
    switch (p) {
        case HumanoidPart::Pelvis:
            return {3.0f, up, side, 0, 0, 0, 0};
        case HumanoidPart::Torso:
            return {3.0f, up, side, -20, 20, 30, 20};
        case HumanoidPart::Head:
            return {1.0f, up, side, -40, 40, 35, 25};
        case HumanoidPart::ArmLeft:
        case HumanoidPart::ArmRight:
            return {0.8f, down, front, -30, 30, 80, 60};
        case HumanoidPart::ForearmLeft:
        case HumanoidPart::ForearmRight:
            return {0.5f, down, side, -10, 10, 70, 5};
        case HumanoidPart::LegLeft:
        case HumanoidPart::LegRight:
            return {1.5f, down, side, -15, 15, 60, 25};
        case HumanoidPart::ShinLeft:
        case HumanoidPart::ShinRight:
            return {1.0f, down, side, -5, 5, 70, 5};
    }
    return {1.0f, up, side, 0, 0, 0, 0};
}

// The part's solid for the ragdoll: a little inside its mesh, so that linked parts do not
// touch at rest (a joint that lets its two parts collide would push them apart).
HumanoidPartShape ColliderOf(HumanoidPart p) {
    using Kind = HumanoidPartShape::Kind;
    HumanoidPartShape s = Humanoid::Shape(p);
    auto capsule = [&](float radius, float top, float bottom) {
        s.kind = Kind::Capsule;
        s.radius = radius;
        s.height = top - bottom;
        s.center = {0.0f, 0.5f * (top + bottom), 0.0f};
    };
    switch (p) {
        case HumanoidPart::Pelvis:
            s.size = {0.22f, 0.09f, 0.14f};
            s.center = {0.0f, 0.01f, 0.0f};
            break;
        case HumanoidPart::Torso:
            s.size = {0.20f, 0.215f, 0.15f};
            s.center = {0.0f, 0.1825f, 0.0f};
            break;
        case HumanoidPart::Head:
            s.radius = 0.13f;
            s.center = {0.0f, 0.14f, 0.0f};
            break;
        case HumanoidPart::ArmLeft:
        case HumanoidPart::ArmRight:
            capsule(0.05f, 0.025f, -0.115f);
            break;
        case HumanoidPart::ForearmLeft:
        case HumanoidPart::ForearmRight:
            capsule(0.045f, -0.005f, -0.135f);
            break;
        case HumanoidPart::LegLeft:
        case HumanoidPart::LegRight:
            capsule(0.06f, -0.05f, -0.19f);
            break;
        case HumanoidPart::ShinLeft:
        case HumanoidPart::ShinRight:
            capsule(0.055f, -0.015f, -0.205f);
            break;
    }
    return s;
}

Collider& AddCollider(GameObject& g, const HumanoidPartShape& s) {
    Collider* c = nullptr;
    switch (s.kind) {
        case HumanoidPartShape::Kind::Box: {
            auto& box = g.Add<BoxCollider>();
            box.center = s.center;
            box.size = s.size;
            c = &box;
            break;
        }
        case HumanoidPartShape::Kind::Sphere: {
            auto& ball = g.Add<SphereCollider>();
            ball.center = s.center;
            ball.radius = s.radius;
            c = &ball;
            break;
        }
        case HumanoidPartShape::Kind::Capsule: {
            auto& capsule = g.Add<CapsuleCollider>();
            capsule.center = s.center;
            capsule.radius = s.radius;
            capsule.height = s.height;
            capsule.direction = 1;
            c = &capsule;
            break;
        }
    }
    return *c;
}

}  // namespace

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
        if (ragdoll) AddRagdoll(*body_, ragdollLayer);
    }
    body_->color(color);
}

void HumanoidBuilder::AddRagdoll(Humanoid& body, int layer) {
    for (int i = 0; i < kHumanoidPartCount; ++i) {
        const auto p = static_cast<HumanoidPart>(i);
        Transform* t = body.part(p);
        if (!t || t->GetComponent<Rigidbody>()) continue;
        GameObject& g = *t->gameObject();
        if (layer >= 0) g.layer(layer);
        const PartPhysics ph = PhysicsOf(p);
        auto& rb = g.Add<Rigidbody>();
        rb.mass = ph.mass;
        rb.isKinematic = true;
        rb.angularDrag = 0.5f;
        // A death throw is a knock-back of a few metres, however hard the game throws.
        rb.maxLinearVelocity = kPartTopSpeed;
        AddCollider(g, ColliderOf(p)).enabled(false);
        if (p == HumanoidPart::Pelvis) continue;
        const HumanoidPart parent = Humanoid::JointParentOf(p);
        auto& joint = g.Add<CharacterJoint>();
        joint.connectedBody = body.part(parent)->GetComponent<Rigidbody>();
        // The joint sits at the part's pivot; where that is on the parent at rest.
        joint.autoConfigureConnectedAnchor = false;
        joint.connectedAnchor(Humanoid::ParentOf(p) == parent
                                  ? Humanoid::RestPosition(p)
                                  : Humanoid::RestPosition(p) - Humanoid::RestPosition(parent));
        joint.axis = ph.axis;
        joint.swingAxis = ph.swingAxis;
        joint.lowTwistLimit = ph.lowTwist;
        joint.highTwistLimit = ph.highTwist;
        joint.swing1Limit = ph.swing1;
        joint.swing2Limit = ph.swing2;
    }
}

}  // namespace engine
