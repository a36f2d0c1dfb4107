#pragma once
// A ball joint with a cone: ties this object's Rigidbody to `connectedBody` (or to the world
// when it has none) at `anchor`, letting it swing within swing1Limit about `swingAxis`,
// swing2Limit about the third axis, and twist between the two twist limits about `axis`.
// Ragdolls are made of these. Designer fields are picked up at the next physics step.
//
// The joint acts only while one of its bodies is simulated: between two kinematic bodies
// without colliders (a ragdoll while it is animated) it is let go, and made again when one
// of them wakes.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct JointState;
}

class CharacterJoint : public Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;

    Handle<Rigidbody> connectedBody;
    glm::vec3 anchor{0.0f};            // in this object's space
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  // twist axis, in this object's space
    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};
    float lowTwistLimit = -20.0f;  // degrees
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
    // Whether the two linked bodies still collide with each other.
    bool enableCollision = false;

    // Where the anchor sits on the connected body (its space; world space without one). Worked
    // out from where the bodies are when the joint is made, unless autoConfigureConnectedAnchor
    // is off: then it is as set, and the rest pose is the two bodies with their axes aligned
    // (so a joint made mid-animation still measures its limits from the body's rest pose).
    bool autoConfigureConnectedAnchor = true;
    glm::vec3 connectedAnchor() const { return connectedAnchor_; }
    void connectedAnchor(const glm::vec3& v) { connectedAnchor_ = v; }
    bool isConnected() const;  // made and acting on its bodies

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "CharacterJoint"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<detail::JointState> state_;
    glm::vec3 connectedAnchor_{0.0f};
};

}  // namespace engine
