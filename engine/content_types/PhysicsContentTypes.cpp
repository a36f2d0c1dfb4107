// Registrations of the physics components and the scene's physics settings.
#include "engine/content/Registry.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/content_types/ScenePhysicsSettings.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// Copies the settings into Layers and Physics through static calls, so they act on the whole
// physics world and not on this object alone.
void ScenePhysicsSettings::Awake() {
    // Names go in first because the pairs below are looked up by name; a pair may then use a name
    // given in this same list.
    for (const auto& l : layers) Layers::SetName(l.layer, l.name);
    for (const auto& p : ignore) {
        int a = Layers::NameToLayer(p.a), b = Layers::NameToLayer(p.b);
        // A negative index means the name is not known. That pair is logged and skipped, while the
        // remaining pairs, the gravity and the trigger setting still apply.
        if (a < 0 || b < 0) {
            Log::Error("ScenePhysicsSettings on '" + name() + "': unknown layer in the pair \"" + p.a +
                       "\", \"" + p.b + "\"");
            continue;
        }
        Physics::IgnoreLayerCollision(a, b, true);
    }
    // Set whether or not the content mentions gravity: when it is left out, the member's initial
    // -9.81 along y replaces the value that was in force before.
    Physics::gravity(gravity);
    Physics::queriesHitTriggers(queriesHitTriggers);
}

THRONG_ENUM(RigidbodyInterpolation, None, Interpolate);
// The element types of the "layers" and "ignore" lists in ScenePhysicsSettings.
THRONG_STRUCT(LayerName, field("layer", &LayerName::layer), field("name", &LayerName::name));
THRONG_STRUCT(LayerPair, field("a", &LayerPair::a), field("b", &LayerPair::b));

// The strings are the keys content files write, so a member can be renamed freely, but changing a
// string breaks the files that use it.
THRONG_COMPONENT(Rigidbody, field("mass", &Rigidbody::mass), field("drag", &Rigidbody::drag),
                 field("angularDrag", &Rigidbody::angularDrag), field("useGravity", &Rigidbody::useGravity),
                 field("isKinematic", &Rigidbody::isKinematic),
                 field("interpolation", &Rigidbody::interpolation),
                 field("constraints", &Rigidbody::constraints),
                 field("maxLinearVelocity", &Rigidbody::maxLinearVelocity));
THRONG_COMPONENT(BoxCollider, field("isTrigger", &BoxCollider::isTrigger),
                 field("center", &BoxCollider::center), field("size", &BoxCollider::size));
THRONG_COMPONENT(SphereCollider, field("isTrigger", &SphereCollider::isTrigger),
                 field("center", &SphereCollider::center), field("radius", &SphereCollider::radius));
// The direction is a number: HumanoidBuilder sets 1 for capsules that run along a limb's y axis.
THRONG_COMPONENT(CapsuleCollider, field("isTrigger", &CapsuleCollider::isTrigger),
                 field("center", &CapsuleCollider::center), field("radius", &CapsuleCollider::radius),
                 field("height", &CapsuleCollider::height), field("direction", &CapsuleCollider::direction));
// connectedAnchor is reached through accessor functions, not a public member, so it is listed as a
// property. HumanoidBuilder turns autoConfigureConnectedAnchor off before it sets an anchor of its
// own.
THRONG_COMPONENT(CharacterJoint, field("connectedBody", &CharacterJoint::connectedBody),
                 field("anchor", &CharacterJoint::anchor), field("axis", &CharacterJoint::axis),
                 field("swingAxis", &CharacterJoint::swingAxis),
                 field("lowTwistLimit", &CharacterJoint::lowTwistLimit),
                 field("highTwistLimit", &CharacterJoint::highTwistLimit),
                 field("swing1Limit", &CharacterJoint::swing1Limit),
                 field("swing2Limit", &CharacterJoint::swing2Limit),
                 field("enableCollision", &CharacterJoint::enableCollision),
                 field("autoConfigureConnectedAnchor", &CharacterJoint::autoConfigureConnectedAnchor),
                 THRONG_PROPERTY(CharacterJoint, connectedAnchor));
THRONG_COMPONENT(ScenePhysicsSettings, field("layers", &ScenePhysicsSettings::layers),
                 field("ignore", &ScenePhysicsSettings::ignore),
                 field("gravity", &ScenePhysicsSettings::gravity),
                 field("queriesHitTriggers", &ScenePhysicsSettings::queriesHitTriggers));

// Enums and structs come ahead of the components whose fields use them: the interpolation enum
// before Rigidbody, the two layer structs before ScenePhysicsSettings.
void RegisterPhysicsContentTypes() {
    THRONG_USE(RigidbodyInterpolation);
    THRONG_USE(LayerName);
    THRONG_USE(LayerPair);
    THRONG_USE(Rigidbody);
    THRONG_USE(BoxCollider);
    THRONG_USE(SphereCollider);
    THRONG_USE(CapsuleCollider);
    THRONG_USE(CharacterJoint);
    THRONG_USE(ScenePhysicsSettings);
}

}  // namespace engine
