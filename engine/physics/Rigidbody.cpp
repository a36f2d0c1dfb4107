/*
 * Carries a body component's calls to the Bullet body in `state_`, in one of three situations.
 * Without a state, velocities wait in members, poses go to the transform and forces are dropped.
 * With a state not yet built, velocities are parked in it. Once it is built, setters and forces go
 * through `Ready()`, which first has the world apply pending designer fields, while velocity and
 * pose getters read the built body directly.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 Glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // A set `state_` marks the body as registered. The world lists bodies by raw pointer, so one
    // destroyed while registered must be taken out here.
    if (state_) state_->world->Unregister(*this);
}

void Rigidbody::OnEnable() {
    // `Ensure` gives null when there is no world; the body then stays unregistered.
    if (PhysicsWorld* w = PhysicsWorld::Ensure()) w->Register(*this);
}

void Rigidbody::OnDisable() {
    // Leaves the world it was registered with, which need not be the current one.
    if (state_) state_->world->Unregister(*this);
}

detail::BodyState* Rigidbody::Ready() const {
    if (!state_) return nullptr;
    // Applying settings is what may build the body, so `state_` and `built` are tested after it,
    // and callers must expect null.
    state_->world->ApplySettings(const_cast<Rigidbody&>(*this));
    return state_ && state_->built ? state_.get() : nullptr;
}

namespace {
// What the constraints let through of a velocity, as Bullet's linear and angular factors do.
glm::vec3 Free(const glm::vec3& v, int constraints, bool angular) {
    // Frozen axes come out as zero: (3, 4, 5) with only FreezePositionY set gives (3, 0, 5).
    const int x = angular ? FreezeRotationX : FreezePositionX;
    const int y = angular ? FreezeRotationY : FreezePositionY;
    const int z = angular ? FreezeRotationZ : FreezePositionZ;
    return glm::vec3((constraints & x) ? 0.0f : v.x, (constraints & y) ? 0.0f : v.y,
                     (constraints & z) ? 0.0f : v.z);
}
}  // namespace

// A body registered but not yet built keeps the velocity it is given: building it here would
// build every body waiting with it, and a crowd spawning at once would build the world over
// and over.
bool Rigidbody::KeepUntilBuilt(const glm::vec3& v, bool angular) {
    // False sends the setter on to its ordinary path: the body is built, or has no state to keep
    // anything in.
    if (!state_ || state_->built) return false;
    detail::BodyState& s = *state_;
    // The first velocity kept records the kinematic flag that later sets are compared with.
    if (!s.hasVelocity && !s.hasAngularVelocity) s.velocitySetKinematic = isKinematic;
    if (isKinematic != s.velocitySetKinematic) {
        // The kinematic switch in between would have been applied by the set: what it cleared
        // stays cleared.
        if (isKinematic) s.hasVelocity = s.hasAngularVelocity = false;
        // Example: a linear velocity set while dynamic, then `isKinematic` turned on, then an
        // angular one set: the linear is dropped and the angular kept. Switching from kinematic to
        // dynamic drops nothing.
        s.velocitySetKinematic = isKinematic;
    }
    if (angular) {
        s.angularVelocity = Free(v, constraints, true);
        s.hasAngularVelocity = true;
    } else {
        s.velocity = Free(v, constraints, false);
        s.hasVelocity = true;
    }
    return true;
}

glm::vec3 Rigidbody::velocity() const {
    if (state_ && state_->built) return Glm(state_->body->getLinearVelocity());
    // A velocity waiting for the build reads back as kept, with frozen axes already zeroed.
    if (state_ && state_->hasVelocity) return state_->velocity;
    return velocity_;
}

void Rigidbody::velocity(const glm::vec3& v) {
    if (KeepUntilBuilt(v, false)) return;
    if (auto* s = Ready()) {
        // Bullet stores a set velocity unfiltered, so frozen axes are removed here by the factor.
        s->body->setLinearVelocity(Bt(v) * s->body->getLinearFactor());
        // A sleeping body would not move with its new velocity unless woken; setting zero leaves
        // it asleep.
        if (!isKinematic && v != glm::vec3(0.0f)) s->body->activate(true);
    } else {
        velocity_ = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (state_ && state_->built) return Glm(state_->body->getAngularVelocity());
    if (state_ && state_->hasAngularVelocity) return state_->angularVelocity;
    return angularVelocity_;
}

void Rigidbody::angularVelocity(const glm::vec3& w) {
    if (KeepUntilBuilt(w, true)) return;
    if (auto* s = Ready()) {
        s->body->setAngularVelocity(Bt(w) * s->body->getAngularFactor());
        if (!isKinematic && w != glm::vec3(0.0f)) s->body->activate(true);
    } else {
        angularVelocity_ = w;
    }
}

glm::vec3 Rigidbody::position() const {
    if (state_ && state_->built) return state_->world->BodyPosition(*this);
    return transform()->position();
}

void Rigidbody::position(const glm::vec3& p) {
    // `Ready()` runs first so that `rotation()` reads the built body; a teleport takes a whole
    // pose, so the half not being set is passed back unchanged.
    if (Ready())
        state_->world->Teleport(*this, p, rotation());
    else
        transform()->position(p);
}

glm::quat Rigidbody::rotation() const {
    if (state_ && state_->built) return state_->world->BodyRotation(*this);
    return transform()->rotation();
}

void Rigidbody::rotation(const glm::quat& q) {
    if (Ready())
        state_->world->Teleport(*this, position(), glm::normalize(q));
    else
        transform()->rotation(q);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    // Only records a goal: nothing is built or moved now, `position()` still gives the old pose,
    // and a second call before the step replaces the first.
    if (state_) {
        state_->targetPos = p;
        state_->hasTargetPos = true;
    } else {
        transform()->position(p);
    }
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    if (state_) {
        state_->targetRot = glm::normalize(q);
        state_->hasTargetRot = true;
    } else {
        transform()->rotation(q);
    }
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    auto* s = Ready();
    if (!s || isKinematic) return;
    btRigidBody& rb = *s->body;
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(Bt(f));
            break;
        case ForceMode::Acceleration:
            // Force is mass times acceleration: 10 on a body of mass 4 applies 40. The mass used
            // is the one Bullet holds.
            rb.applyCentralForce(Bt(f) * s->mass);
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(Bt(f));
            break;
        case ForceMode::VelocityChange:
            // Changes the velocity at once whatever the mass; the factor is needed because setting
            // a velocity skips the one Bullet applies to forces.
            rb.setLinearVelocity(rb.getLinearVelocity() + Bt(f) * rb.getLinearFactor());
            break;
    }
    rb.activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
    auto* s = Ready();
    if (!s || isKinematic) return;
    btRigidBody& rb = *s->body;
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(Bt(t));
            break;
        case ForceMode::Acceleration: {
            // Mass ignored: the torque that gives this angular acceleration.
            btMatrix3x3 inv = rb.getInvInertiaTensorWorld();
            // Inverting the inverse tensor gives the world inertia: with 2 about an axis, an
            // acceleration of 3 needs a torque of 6.
            rb.applyTorque(inv.inverse() * Bt(t));
            break;
        }
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(Bt(t));
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + Bt(t) * rb.getAngularFactor());
            break;
    }
    rb.activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint, ForceMode mode) {
    auto* s = Ready();
    if (!s || isKinematic) return;
    btRigidBody& rb = *s->body;
    // Bullet wants the offset from the mass centre in world axes; its cross product with the force
    // gives the spin.
    btVector3 rel = Bt(worldPoint) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            rb.applyForce(Bt(f), rel);
            break;
        case ForceMode::Acceleration:
            rb.applyForce(Bt(f) * s->mass, rel);
            break;
        case ForceMode::Impulse:
            rb.applyImpulse(Bt(f), rel);
            break;
        case ForceMode::VelocityChange:
            // Scaled by mass so the centre gains exactly `f` on free axes, while the offset still
            // adds spin according to the inertia.
            rb.applyImpulse(Bt(f) * s->mass, rel);
            break;
    }
    rb.activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const glm::vec3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    auto* s = Ready();
    if (!s || isKinematic) return;
    glm::vec3 centre = state_->world->WorldCenterOfMass(*this);
    float dist = glm::length(centre - explosionPosition);
    if (explosionRadius > 0.0f && dist > explosionRadius) return;
    // Uses the true distance, not the lowered point: radius 10 at distance 4 gives 0.6. The return
    // above keeps this from going negative.
    float falloff = explosionRadius > 0.0f ? 1.0f - dist / explosionRadius : 1.0f;
    // Aimed from a point below the blast, so what it throws also goes up.
    glm::vec3 from = explosionPosition - glm::vec3(0.0f, upwardsModifier, 0.0f);
    // Blast at the origin, centre at (3, 0, 0), modifier 4: the aim starts at (0, -4, 0) and the
    // direction is (0.6, 0.8, 0).
    glm::vec3 dir = centre - from;
    float len = glm::length(dir);
    // A centre practically on the aiming point has no direction to normalise, so it is pushed
    // straight up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(dir * (explosionForce * falloff), mode);
}

glm::vec3 Rigidbody::centerOfMass() const {
    if (Ready()) return state_->com;
    // With no built body there are no colliders to work from, so an automatic centre reads as
    // zero.
    return autoCenterOfMass_ ? glm::vec3(0.0f) : centerOfMass_;
}

void Rigidbody::centerOfMass(const glm::vec3& local) {
    autoCenterOfMass_ = false;
    centerOfMass_ = local;
    if (state_) state_->world->Reshape(*this);
}

void Rigidbody::ResetCenterOfMass() {
    autoCenterOfMass_ = true;
    if (state_) state_->world->Reshape(*this);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (state_ && state_->built) return state_->world->WorldCenterOfMass(*this);
    // `centerOfMass()` goes through `Ready()`, so asking this of an unbuilt body may build it.
    return transform()->position() + transform()->rotation() * centerOfMass();
}

glm::vec3 Rigidbody::inertiaTensor() const {
    if (Ready()) return state_->inertia;
    return inertia_;
}

void Rigidbody::inertiaTensor(const glm::vec3& diagonal) {
    autoInertia_ = false;
    inertia_ = diagonal;
    if (state_) state_->world->Reshape(*this);
}

void Rigidbody::ResetInertiaTensor() {
    autoInertia_ = true;
    if (state_) state_->world->Reshape(*this);
}

void Rigidbody::Sleep() {
    auto* s = Ready();
    if (!s || isKinematic) return;
    // Cleared first, or the old motion would resume on waking.
    s->body->setLinearVelocity(btVector3(0, 0, 0));
    s->body->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, since the plain setter refuses to leave Bullet's states that disable sleeping or
    // simulation.
    s->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    auto* s = Ready();
    if (!s || isKinematic) return;
    s->body->forceActivationState(ACTIVE_TAG);
    // Also resets Bullet's idle timer, so the body does not doze off again at once.
    s->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return state_ && state_->built && !isKinematic && state_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
