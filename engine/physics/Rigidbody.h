#pragma once
// A body the physics world moves: dynamic (gravity, forces, contacts) or kinematic (moved by
// MovePosition/MoveRotation or by setting its transform; pushes dynamic bodies, is never
// pushed). Its shape is made of the solid colliders on its object and its children.
//
// The designer fields below are picked up at the next physics step, or at once by any of the
// calls of this class. After each step a dynamic body writes its pose to its transform; a
// script that sets the transform of a body moves the body there at the next step.
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyState;
}

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;  // 1/(1 + drag * dt) of the velocity is kept each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    int constraints = FreezeNone;  // RigidbodyConstraints flags
    // The fastest the body is let travel, metres per second: each step starts and ends with its
    // speed cut down to it (what is set between steps, a throw, reads back as set until then).
    float maxLinearVelocity = 1e16f;

    glm::vec3 velocity() const;
    void velocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second
    void angularVelocity(const glm::vec3& w);

    // The body's own pose (an interpolated body's transform shows a blend of it).
    glm::vec3 position() const;
    void position(const glm::vec3& p);  // teleports now
    glm::quat rotation() const;
    void rotation(const glm::quat& q);
    // Kinematic bodies travel there during the next step (and push what is in the way);
    // dynamic ones are placed there at the next step.
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`, full at the centre and fading linearly to nothing
    // at `explosionRadius` (a radius of 0 pushes at full strength at any distance); bodies
    // whose centre of mass lies beyond the radius are untouched. The push is aimed from a
    // centre lowered by `upwardsModifier`, which lifts what it throws.
    void AddExplosionForce(float explosionForce, const glm::vec3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Centre of mass in the object's space: worked out from the colliders unless set.
    glm::vec3 centerOfMass() const;
    void centerOfMass(const glm::vec3& local);
    void ResetCenterOfMass();
    glm::vec3 worldCenterOfMass() const;
    // Diagonal inertia, worked out from the colliders and the mass unless set.
    glm::vec3 inertiaTensor() const;
    void inertiaTensor(const glm::vec3& diagonal);
    void ResetInertiaTensor();

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "Rigidbody"; }

    detail::BodyState* physicsState() const { return state_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    detail::BodyState* Ready() const;  // the state with pending settings applied, or null
    bool KeepUntilBuilt(const glm::vec3& v, bool angular);

    std::unique_ptr<detail::BodyState> state_;
    // Held while the body is not in a physics world.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    bool autoCenterOfMass_ = true;
    glm::vec3 centerOfMass_{0.0f};
    bool autoInertia_ = true;
    glm::vec3 inertia_{1.0f};
};

}  // namespace engine
