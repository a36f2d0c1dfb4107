// Character joints as Bullet cone-twist constraints, made while either end is simulated.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ICollisionHandler.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// The shared state and the conversions between the engine's maths and the library's.
using namespace detail;

// ---------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::DropJoint(CharacterJoint& j) {
    JointState& s = *j.state_;
    // BuildJoint makes the constraint and the entries in the bodies' lists together, so with no
    // constraint there is nothing to take back and a second call does nothing.
    if (!s.constraint) return;
    // The world holds a bare pointer to the constraint, so it has to let go before the reset frees
    // it.
    dynamics_->removeConstraint(s.constraint.get());
    s.constraint.reset();
    // The ends come from the last build, not from the joint's fields: a script may have set
    // another connectedBody since, and the old body's list would keep a stale entry.
    for (Rigidbody* end : {s.applied.a, s.applied.b})
        if (end && end->state_) {
            auto& list = end->state_->joints;
            list.erase(std::remove(list.begin(), list.end(), &j), list.end());
        }
    s.applied = {};
}

// Builds the constraint afresh from the joint's current fields. The old one goes first, so an
// early return leaves the joint without any, and PrepareJoints tries again on a later step.
void PhysicsWorld::BuildJoint(CharacterJoint& j) {
    JointState& s = *j.state_;
    DropJoint(j);
    Rigidbody* a = s.self.get();
    if (!a || !a->state_ || !a->state_->built) return;
    Rigidbody* b = j.connectedBody.get();
    if (j.connectedBody.anchorRef() && !b) return;  // its body is gone
    if (b && (!b->state_ || !b->state_->built || b == a)) return;

    glm::vec3 scale = j.transform()->lossyScale();
    glm::vec3 x = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : glm::vec3(1, 0, 0);
    // Takes out the part of swingAxis that lies along x, so the frame is square: axis (1,0,0) with
    // swingAxis (1,1,0) gives y = (0,1,0).
    glm::vec3 y = j.swingAxis - x * glm::dot(j.swingAxis, x);
    if (glm::length(y) < 1e-6f) y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    y = glm::normalize(y - x * glm::dot(y, x));
    glm::vec3 z = glm::cross(x, y);
    // Bullet's twist range is symmetric: turn the frame to the middle of ours.
    float mid = glm::radians(0.5f * (j.lowTwistLimit + j.highTwistLimit));
    glm::quat twist = glm::angleAxis(mid, x);
    glm::mat3 basis(twist * x, twist * y, twist * z);
    glm::quat frameRot = glm::quat_cast(basis);
    // Bullet puts a body's origin at its centre of mass, so the scaled anchor is taken relative to
    // com.
    btTransform frameA(Bt(frameRot), Bt(j.anchor * scale - a->state_->com));
    btTransform world = a->state_->body->getWorldTransform() * frameA;
    btTransform frameB;
    if (j.autoConfigureConnectedAnchor) {
        // The frame on b is the one that coincides with a's right now, so the joint starts without
        // error. The fixed body sits at the origin, so without b the world frame serves as it is.
        frameB = b ? b->state_->body->getWorldTransform().inverse() * world : world;
    } else {
        // A given anchor is scaled and shifted by com as on a's side; without b it is a world
        // point.
        glm::vec3 on =
            b ? j.connectedAnchor() * b->transform()->lossyScale() - b->state_->com : j.connectedAnchor();
        frameB = btTransform(Bt(frameRot), Bt(on));
    }
    btRigidBody& rbB = b ? *b->state_->body : btTypedConstraint::getFixedBody();
    s.constraint = std::make_unique<btConeTwistConstraint>(*a->state_->body, rbB, frameA, frameB);
    // Half the width of the range: limits of -20 and 70 degrees give 45, and limits in the wrong
    // order give 0.
    float twistSpan = glm::radians(std::max(0.0f, 0.5f * (j.highTwistLimit - j.lowTwistLimit)));
    // Bullet's first swing turns about the frame's z axis, the second about its y axis.
    s.constraint->setLimit(glm::radians(std::max(0.0f, j.swing2Limit)),
                           glm::radians(std::max(0.0f, j.swing1Limit)), twistSpan);
    // Bullet's second argument turns collision between the linked bodies off, hence the negation.
    dynamics_->addConstraint(s.constraint.get(), !j.enableCollision);
    // Contacts cached between the two from before no longer apply.
    if (auto* h = a->state_->body->getBroadphaseHandle())
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(h, dispatcher_.get());
    a->state_->body->activate(true);
    if (b) b->state_->body->activate(true);
    if (j.autoConfigureConnectedAnchor) {
        glm::vec3 anchorOnB = Glm(frameB.getOrigin());
        if (b)
            anchorOnB =
                (anchorOnB + b->state_->com) / glm::max(b->transform()->lossyScale(), glm::vec3(1e-6f));
        j.connectedAnchor(anchorOnB);
    }
    // Unregister for a body finds its joints through these lists, and DropJoint clears them
    // through s.applied, so the two must name the same bodies.
    a->state_->joints.push_back(&j);
    if (b) b->state_->joints.push_back(&j);
    // PrepareJoints compares against this copy. In automatic mode the connected anchor is a
    // result, not a setting, so both sides hold zero for it.
    s.applied = {a,
                 b,
                 j.anchor,
                 j.axis,
                 j.swingAxis,
                 j.lowTwistLimit,
                 j.highTwistLimit,
                 j.swing1Limit,
                 j.swing2Limit,
                 j.enableCollision,
                 j.autoConfigureConnectedAnchor,
                 j.autoConfigureConnectedAnchor ? glm::vec3(0.0f) : j.connectedAnchor()};
}

void PhysicsWorld::PrepareJoints() {
    // A missing body, or one without state, counts as resting.
    auto resting = [](const Rigidbody* r) { return !r || !r->state_ || r->state_->dormant; };
    for (CharacterJoint* j : joints_) {
        JointState& s = *j->state_;
        Rigidbody* a = s.self.get();
        if (!a) {
            a = j->GetComponent<Rigidbody>();
            s.self = a;
        }
        Rigidbody* b = j->connectedBody.get();
        // Neither end simulated: nothing for the joint to do until one wakes.
        if (a && resting(a) && (!b || resting(b))) {
            if (s.constraint) DropJoint(*j);
            continue;
        }
        detail::JointSettings want{a,
                                   b,
                                   j->anchor,
                                   j->axis,
                                   j->swingAxis,
                                   j->lowTwistLimit,
                                   j->highTwistLimit,
                                   j->swing1Limit,
                                   j->swing2Limit,
                                   j->enableCollision,
                                   j->autoConfigureConnectedAnchor,
                                   j->autoConfigureConnectedAnchor ? glm::vec3(0.0f) : j->connectedAnchor()};
        // Rebuilding needlessly would do harm: in automatic mode each build takes the current pose
        // as the new match between the frames, so the joint would drift.
        if (s.constraint && want == s.applied) continue;
        BuildJoint(*j);
    }
}

}  // namespace engine
