// Rigid bodies: compounds and mass properties, settings as Bullet has them, poses between the
// step and the transforms, and the interpolated frames between steps.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

namespace {
// The fraction of speed kept per step by `drag` (1/(1 + drag dt)) as Bullet's damping, which
// keeps (1 - damping)^dt.
float DragToDamping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    double kept = 1.0 / (1.0 + static_cast<double>(drag) * dt);
    return static_cast<float>(std::clamp(1.0 - std::pow(kept, 1.0 / dt), 0.0, 1.0));
}

float Volume(const ColliderShape& d, const btCollisionShape* shape) {
    constexpr float pi = 3.14159265f;
    switch (d.kind) {
        case ColliderShape::Kind::Sphere:
            return 4.0f / 3.0f * pi * d.radius * d.radius * d.radius;
        case ColliderShape::Kind::Box:
            return 8.0f * d.halfExtents.x * d.halfExtents.y * d.halfExtents.z;
        case ColliderShape::Kind::Capsule:
            return pi * d.radius * d.radius * 2.0f * d.halfSegment +
                   4.0f / 3.0f * pi * d.radius * d.radius * d.radius;
        case ColliderShape::Kind::ConvexHull: {
            btVector3 mn, mx;
            shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 e = mx - mn;
            return e.x() * e.y() * e.z();
        }
    }
    return 0.0f;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Bodies

namespace {
// A new pose for every view Bullet keeps of a body: where it is, where it was for Bullet's own
// interpolation, and the goal a kinematic body moves to.
void SetFrame(BodyState& s, const btTransform& mf) {
    s.body->setWorldTransform(mf);
    s.body->setInterpolationWorldTransform(mf);
    s.motion->target = mf;
}

// Bit for bit, so a zero's sign counts as a transform would keep it.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Shows the bodies of `order` at `pose` on their transforms, parents first when some are
// nested, so a nested body is placed after the body above it has moved it.
// `maxDepth` is the deepest nesting in `order`; `scratch` keeps its storage between frames.
template <class Pose>
void ShowPoses(std::vector<Rigidbody*>& order, int maxDepth, std::vector<Rigidbody*>& scratch, Pose&& pose) {
    if (maxDepth > 0) {
        // Level by level, each in its first order (std::stable_sort would borrow heap memory).
        scratch.clear();
        for (int d = 0; d <= maxDepth; ++d)
            for (Rigidbody* b : order)
                if (b->physicsState()->depth == d) scratch.push_back(b);
        order.swap(scratch);
    }
    for (Rigidbody* b : order) {
        BodyState& s = *b->physicsState();
        glm::vec3 p;
        glm::quat q;
        pose(s, p, q);
        Transform* t = b->transform();
        // A body at rest shows the pose it showed: its transform is left alone, unstamped, so
        // nothing that caches on it works again. Parents come first, so a body above that was
        // written has stamped this one.
        if (s.shown && t->version() == s.seenVersion && SameBits(p, s.shownPos) && SameBits(q, s.shownRot))
            continue;
        t->SetPositionAndRotation(p, q);
        s.shown = true;
        s.shownPos = p;
        s.shownRot = q;
    }
    for (Rigidbody* b : order) b->physicsState()->seenVersion = b->transform()->version();
}
}  // namespace

btTransform PhysicsWorld::MassFrame(const Rigidbody& b, const glm::vec3& p, const glm::quat& q) const {
    return btTransform(Bt(q), Bt(p + q * b.state_->com));
}

void PhysicsWorld::ObjectPose(const Rigidbody& b, glm::vec3& p, glm::quat& q) const {
    const BodyState& s = *b.state_;
    if (s.dormant) {
        p = b.transform()->position();
        q = b.transform()->rotation();
        return;
    }
    const btTransform& t = s.isKinematic ? s.motion->target : s.body->getWorldTransform();
    q = Glm(t.getRotation());
    p = Glm(t.getOrigin()) - q * s.com;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
    BodyState& s = *b.state_;
    Transform* t = b.transform();
    glm::vec3 P;
    glm::quat Q;
    if (s.built && t->version() == s.seenVersion) {
        ObjectPose(b, P, Q);
    } else {
        P = t->position();
        Q = t->rotation();
    }
    if (s.inWorld) {
        dynamics_->removeRigidBody(s.body.get());
        s.inWorld = false;
    }
    // Each collider's place in the body's own frame, and the volumes that weigh the mass centre.
    struct Part {
        Collider* c;
        glm::vec3 p;
        glm::quat q;
        float volume;
    };
    // Kept from one rebuild to the next: a ragdoll's parts are rebuilt on every fall.
    static std::vector<Part> parts;
    parts.clear();
    glm::quat invQ = glm::inverse(Q);
    float total = 0.0f;
    glm::vec3 weighted(0.0f);
    for (Collider* c : s.colliders) {
        ColliderState& cs = *c->state_;
        cs.childIndex = -1;
        if (cs.empty) continue;
        Transform* ct = c->transform();
        glm::quat cq = ct->rotation();
        glm::vec3 cp = ct->position() + cq * cs.applied.center;
        float vol = std::max(Volume(cs.applied, cs.shape.get()), 1e-9f);
        parts.push_back({c, invQ * (cp - P), invQ * cq, vol});
        total += vol;
        weighted += parts.back().p * vol;
    }
    s.com = b.autoCenterOfMass_ ? (total > 0.0f ? weighted / total : glm::vec3(0.0f)) : b.centerOfMass_;

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
    int index = 0;
    for (Part& part : parts) {
        ColliderState& cs = *part.c->state_;
        cs.local = btTransform(Bt(part.q), Bt(part.p - s.com));
        cs.childIndex = index++;
        compound->addChildShape(cs.local, cs.shape.get());
    }
    // Child order must match the list the contact gathering reads.
    static std::vector<Collider*> ordered;
    ordered.clear();
    for (Part& part : parts) ordered.push_back(part.c);
    for (Collider* c : s.colliders)
        if (c->state_->childIndex < 0) ordered.push_back(c);
    s.colliders.swap(ordered);

    s.body->setCollisionShape(parts.empty() ? static_cast<btCollisionShape*>(s.placeholder.get())
                                            : compound.get());
    s.compound = std::move(compound);

    // Inertia: each part's own about its centre, moved to the mass centre.
    float mass = std::max(b.mass, 1e-4f);
    glm::vec3 inertia(0.0f);
    if (parts.empty()) {
        inertia = glm::vec3(0.1f * mass);
    } else {
        for (Part& part : parts) {
            ColliderState& cs = *part.c->state_;
            float m = mass * part.volume / total;
            btVector3 li;
            cs.shape->calculateLocalInertia(m, li);
            glm::mat3 r = glm::mat3_cast(part.q);
            glm::vec3 own = Glm(li);
            glm::vec3 d = part.p - s.com;
            for (int k = 0; k < 3; ++k) {
                float v = 0.0f;
                for (int j = 0; j < 3; ++j) v += r[j][k] * r[j][k] * own[j];
                inertia[k] += v + m * (glm::dot(d, d) - d[k] * d[k]);
            }
        }
    }
    s.inertia = b.autoInertia_ ? inertia : b.inertia_;

    SetFrame(s, MassFrame(b, P, Q));
    const bool first = !s.built;
    if (!s.built) {
        s.body->setLinearVelocity(Bt(b.velocity_));
        s.body->setAngularVelocity(Bt(b.angularVelocity_));
        s.curPos = s.prevPos = P;
        s.curRot = s.prevRot = Q;
    }
    s.built = true;
    s.shapeDirty = false;
    s.seenVersion = t->version();
    s.shown = false;
    s.mass = -1.0f;  // everything is applied again
    ApplySettings(b, true);
    if (first && (s.hasVelocity || s.hasAngularVelocity)) {
        // Velocities set while it waited, as if it had been built then: a switch to kinematic
        // since has cleared them, as it would have.
        if (!(b.isKinematic && !s.velocitySetKinematic)) {
            if (s.hasVelocity) s.body->setLinearVelocity(Bt(s.velocity));
            if (s.hasAngularVelocity) s.body->setAngularVelocity(Bt(s.angularVelocity));
            if (!b.isKinematic) s.body->activate(true);
        }
        s.hasVelocity = s.hasAngularVelocity = false;
    }
}

void PhysicsWorld::ApplySettings(Rigidbody& b) {
    if (!b.state_) return;
    Flush();
    if (b.state_ && b.state_->built) ApplySettings(b, false);
}

void PhysicsWorld::ApplySettings(Rigidbody& b, bool rebuilt) {
    BodyState& s = *b.state_;
    btRigidBody& rb = *s.body;
    float mass = std::max(b.mass, 1e-4f);
    glm::vec3 g = Physics::gravity();
    bool kinematicChanged = rebuilt || b.isKinematic != s.isKinematic;
    if (!kinematicChanged && mass == s.mass && b.drag == s.drag && b.angularDrag == s.angularDrag &&
        lastStep_ == s.dampingStep && b.useGravity == s.useGravity && g == s.gravity &&
        b.constraints == s.constraints && (s.inWorld || s.dormant))
        return;
    if (mass != s.mass && b.autoInertia_ && s.mass > 0.0f) s.inertia *= mass / s.mass;
    if (kinematicChanged && s.inWorld) {
        dynamics_->removeRigidBody(&rb);
        s.inWorld = false;
    }
    if (b.isKinematic) {
        if (kinematicChanged) {
            rb.setMassProps(0.0f, btVector3(0, 0, 0));
            rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.forceActivationState(DISABLE_DEACTIVATION);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            s.motion->target = rb.getWorldTransform();
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
        }
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(mass, Bt(s.inertia));
        rb.updateInertiaTensor();
        if (kinematicChanged) {
            rb.forceActivationState(ACTIVE_TAG);
            rb.setDeactivationTime(0.0f);
        }
    }
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(b.useGravity ? Bt(g) : btVector3(0, 0, 0));
    rb.setDamping(DragToDamping(b.drag, lastStep_), DragToDamping(b.angularDrag, lastStep_));
    int c = b.constraints;
    rb.setLinearFactor(btVector3((c & FreezePositionX) ? 0.0f : 1.0f, (c & FreezePositionY) ? 0.0f : 1.0f,
                                 (c & FreezePositionZ) ? 0.0f : 1.0f));
    rb.setAngularFactor(btVector3((c & FreezeRotationX) ? 0.0f : 1.0f, (c & FreezeRotationY) ? 0.0f : 1.0f,
                                  (c & FreezeRotationZ) ? 0.0f : 1.0f));
    s.proxy.dynamic = !b.isKinematic;
    s.proxy.moves = true;
    const bool any = s.body->getCollisionShape() != s.placeholder.get();
    const bool dormant = b.isKinematic && !any;
    if (dormant) {
        if (s.inWorld) dynamics_->removeRigidBody(&rb);
        s.inWorld = false;
    } else if (!s.inWorld) {
        if (s.dormant) {
            // Waking: the body starts from wherever its transform was taken meanwhile.
            Transform* t = b.transform();
            glm::vec3 P = t->position();
            glm::quat Q = t->rotation();
            SetFrame(s, MassFrame(b, P, Q));
            s.curPos = s.prevPos = P;
            s.curRot = s.prevRot = Q;
            s.seenVersion = t->version();
            s.shown = false;
        }
        s.layer = b.gameObject()->layer();
        dynamics_->addRigidBody(&rb, any ? LayerBit(s.layer) : 0,
                                any ? Physics::GetLayerCollisionMask(s.layer) : 0);
        s.inWorld = true;
    }
    s.dormant = dormant;
    if (!b.isKinematic) rb.activate(true);
    s.mass = mass;
    s.drag = b.drag;
    s.angularDrag = b.angularDrag;
    s.dampingStep = lastStep_;
    s.useGravity = b.useGravity;
    s.gravity = g;
    s.isKinematic = b.isKinematic;
    s.constraints = b.constraints;
}

void PhysicsWorld::Teleport(Rigidbody& b, const glm::vec3& p, const glm::quat& q) {
    BodyState& s = *b.state_;
    if (s.dormant) {
        b.transform()->SetPositionAndRotation(p, q);
        return;
    }
    SetFrame(s, MassFrame(b, p, q));
    if (!b.isKinematic) s.body->activate(true);
    s.curPos = s.prevPos = p;
    s.curRot = s.prevRot = q;
    s.writePose = true;
    aabbsStale_ = true;
    if (s.inWorld) dynamics_->updateSingleAabb(s.body.get());
}

glm::vec3 PhysicsWorld::BodyPosition(const Rigidbody& b) const {
    glm::vec3 p;
    glm::quat q;
    ObjectPose(b, p, q);
    return p;
}

glm::quat PhysicsWorld::BodyRotation(const Rigidbody& b) const {
    glm::vec3 p;
    glm::quat q;
    ObjectPose(b, p, q);
    return q;
}

glm::vec3 PhysicsWorld::WorldCenterOfMass(const Rigidbody& b) const {
    const BodyState& s = *b.state_;
    return Glm((s.isKinematic ? s.motion->target : s.body->getWorldTransform()).getOrigin());
}

void PhysicsWorld::PrepareBodies() {
    for (Rigidbody* b : live_) b->state_->liveIndex = kNotLive;
    live_.clear();
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->state_;
        if (!s.built) continue;
        if (s.dormant && b->isKinematic) {
            // Out of the simulation: a move asked of it is only a placement.
            if (s.hasTargetPos || s.hasTargetRot) {
                Transform* t = b->transform();
                t->SetPositionAndRotation(s.hasTargetPos ? s.targetPos : t->position(),
                                          s.hasTargetRot ? s.targetRot : t->rotation());
                s.hasTargetPos = s.hasTargetRot = false;
            }
            continue;
        }
        ApplySettings(*b, false);
        int layer = b->gameObject()->layer();
        if (layer != s.layer) {
            s.layer = layer;
            if (s.body->getCollisionShape() != s.placeholder.get()) RefreshFilter(*s.body, layer);
        }
        Transform* t = b->transform();
        unsigned v = t->version();
        if (v != s.seenVersion) {
            // A script (or a moved parent) placed the object: the body follows.
            glm::vec3 P = t->position();
            glm::quat Q = t->rotation();
            Place(*b, P, Q);
            s.curPos = s.prevPos = P;
            s.curRot = s.prevRot = Q;
            s.seenVersion = v;
            s.shown = false;
        }
        if (s.hasTargetPos || s.hasTargetRot) {
            glm::vec3 P;
            glm::quat Q;
            ObjectPose(*b, P, Q);
            if (s.hasTargetPos) P = s.targetPos;
            if (s.hasTargetRot) Q = s.targetRot;
            Place(*b, P, Q);  // a kinematic body travels there during the step, pushing what is in the way
            if (!b->isKinematic) {
                s.curPos = s.prevPos = P;
                s.curRot = s.prevRot = Q;
            }
            s.writePose = true;
            s.hasTargetPos = s.hasTargetRot = false;
        }
        int depth = 0;
        for (Transform* p = t->parent(); p; p = p->parent()) ++depth;
        s.depth = depth;
        if (!b->isKinematic) CapSpeed(*b);
        s.velocityBefore = Glm(s.body->getLinearVelocity());
        if (s.inWorld) {
            s.liveIndex = live_.size();
            live_.push_back(b);
        }
    }
}

void PhysicsWorld::Place(Rigidbody& b, const glm::vec3& p, const glm::quat& q) {
    BodyState& s = *b.state_;
    btTransform mf = MassFrame(b, p, q);
    if (b.isKinematic) {
        s.motion->target = mf;
    } else {
        s.body->setWorldTransform(mf);
        s.body->setInterpolationWorldTransform(mf);
        s.body->activate(true);
    }
}

void PhysicsWorld::CapSpeed(Rigidbody& b) {
    if (!(b.maxLinearVelocity < 1e15f)) return;
    btRigidBody& rb = *b.state_->body;
    const btVector3 v = rb.getLinearVelocity();
    const float max = std::max(b.maxLinearVelocity, 0.0f);
    const float len = v.length();
    if (len > max) rb.setLinearVelocity(len > 0.0f ? v * (max / len) : btVector3(0, 0, 0));
}

void PhysicsWorld::WriteBodies() {
    // Parents first, so a nested body is placed after the body above it has moved it.
    std::vector<Rigidbody*>& order = writeOrder_;
    order.clear();
    int maxDepth = 0;
    for (Rigidbody* b : live_) {
        BodyState& s = *b->state_;
        if (!s.inWorld) continue;
        glm::vec3 P;
        glm::quat Q;
        ObjectPose(*b, P, Q);
        bool write = s.writePose || (!b->isKinematic && s.body->isActive());
        s.prevPos = s.curPos;
        s.prevRot = s.curRot;
        s.curPos = P;
        s.curRot = Q;
        s.canBlend = true;
        if (!write) continue;
        order.push_back(b);
        maxDepth = std::max(maxDepth, s.depth);
    }
    ShowPoses(order, maxDepth, writeSorted_, [](const BodyState& s, glm::vec3& p, glm::quat& q) {
        p = s.curPos;
        q = s.curRot;
    });
    for (Rigidbody* b : order) b->state_->writePose = false;
}

void PhysicsWorld::Interpolate() {
    if (steps_ == 0 || lastStep_ <= 0.0f) return;
    double now = Time::timeAsDouble();
    double behind = now - simTime_;
    // All of this frame's steps have run: the last one is less than a step behind the clock,
    // unless physics came in late or the world dropped a backlog; keep the phase then.
    if (behind < -1e-4 || behind >= lastStep_ + 1e-4) {
        behind = std::fmod(std::max(behind, 0.0), static_cast<double>(lastStep_));
        simTime_ = now - behind;
    }
    float alpha = std::clamp(static_cast<float>(behind / lastStep_), 0.0f, 1.0f);
    std::vector<Rigidbody*>& order = writeOrder_;
    order.clear();
    int maxDepth = 0;
    for (Rigidbody* b : live_) {
        BodyState& s = *b->state_;
        if (b->interpolation != RigidbodyInterpolation::Interpolate || !s.inWorld || !s.canBlend) continue;
        if (b->transform()->version() != s.seenVersion) continue;  // a script placed it: leave it
        order.push_back(b);
        maxDepth = std::max(maxDepth, s.depth);
    }
    if (order.empty()) return;
    ShowPoses(order, maxDepth, writeSorted_, [alpha](const BodyState& s, glm::vec3& p, glm::quat& q) {
        p = glm::mix(s.prevPos, s.curPos, alpha);
        q = glm::slerp(s.prevRot, s.curRot, alpha);
    });
}

void PhysicsWorld::Reshape(Rigidbody& b) {
    if (!b.state_ || b.state_->shapeDirty) return;
    Queue(b);
}

}  // namespace engine
