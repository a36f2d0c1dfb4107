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
#include "engine/physics/Rigidbody.h"

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::JointState;
using detail::Proxy;

namespace {
// One physics per world; worlds come and go in tests, so they are looked up, not owned here.
std::map<const World*, PhysicsWorld*>& Worlds() {
    static std::map<const World*, PhysicsWorld*> worlds;
    return worlds;
}

// Contacts further apart than this are kept by Bullet for stability but do not count as touching.
constexpr float kTouchDistance = 0.01f;

btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 Glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion Bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat Glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

int LayerBit(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer & 31)); }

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

// Components of `g` that implement handler interface H, as handles (callbacks may add or
// destroy components while we go through them).
template <class H>
std::vector<std::pair<Handle<Component>, H*>> HandlersOf(GameObject& g) {
    std::vector<std::pair<Handle<Component>, H*>> out;
    for (auto& c : g.components()) {
        if (c->destroying()) continue;
        if (auto* h = dynamic_cast<H*>(c.get())) out.emplace_back(Handle<Component>(c.get()), h);
    }
    return out;
}

bool Receives(const GameObject* g) { return g && g->activeInHierarchy() && !g->destroying(); }

// The objects that hear about a collider's contacts: its own, and its body's if elsewhere.
int Receivers(Collider& c, GameObject* out[2]) {
    int n = 0;
    out[n++] = c.gameObject();
    Rigidbody* body = c.physicsState() ? c.physicsState()->attached : c.attachedRigidbody();
    if (body && body->gameObject() != c.gameObject()) out[n++] = body->gameObject();
    return n;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Bullet's side

struct PhysicsWorld::Dispatcher : btCollisionDispatcher {
    PhysicsWorld* owner;
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld* o) : btCollisionDispatcher(config), owner(o) {
        setNearCallback(&Near);
    }
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        static_cast<Dispatcher&>(d).owner->NearPair(pair, d, info);
    }
};

namespace {
// Which pairs are worth keeping at all: layers first, then what could ever come of the pair.
bool WantsPair(const Proxy& a, const Proxy& b) {
    if (a.trigger || b.trigger) {
        if (!a.moves && !b.moves) return false;
        Rigidbody* ra = a.body ? a.body : a.attached;
        Rigidbody* rb = b.body ? b.body : b.attached;
        return !(ra && ra == rb);  // a body's own trigger does not touch the body
    }
    return a.dynamic || b.dynamic;
}
}  // namespace

struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* a = o0 ? static_cast<Proxy*>(o0->getUserPointer()) : nullptr;
        auto* b = o1 ? static_cast<Proxy*>(o1->getUserPointer()) : nullptr;
        if (!a || !b) return true;
        return WantsPair(*a, *b);
    }
};

void PhysicsWorld::NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto* a = static_cast<Proxy*>(o0->getUserPointer());
    auto* b = static_cast<Proxy*>(o1->getUserPointer());
    if (a && b) {
        if (a->trigger || b->trigger) {
            TriggerPair(*a, *b);  // our own exact test; no contact points, no manifold
            return;
        }
        if (!a->dynamic && !b->dynamic) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::TriggerPair(const Proxy& a, const Proxy& b) {
    auto members = [](const Proxy& p, Collider* const*& first) -> std::size_t {
        if (p.collider) {
            first = &p.collider;
            return 1;
        }
        const auto& list = p.body->physicsState()->colliders;
        first = list.data();
        return list.size();
    };
    Collider* const* la = nullptr;
    Collider* const* lb = nullptr;
    std::size_t na = members(a, la), nb = members(b, lb);
    for (std::size_t i = 0; i < na; ++i) {
        Collider* ca = la[i];
        ColliderState* sa = ca->state_.get();
        if (ca->destroying() || sa->empty) continue;
        WorldShape wa = ShapeOf(*ca);
        for (std::size_t j = 0; j < nb; ++j) {
            Collider* cb = lb[j];
            ColliderState* sb = cb->state_.get();
            if (cb->destroying() || sb->empty) continue;
            if (!sa->appliedTrigger && !sb->appliedTrigger) continue;
            if (ShapesOverlap(wa, ShapeOf(*cb))) triggers_.Add(sa->serial, ca, sb->serial, cb);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Life

PhysicsWorld* PhysicsWorld::Current() {
    World* w = World::Current();
    if (!w) return nullptr;
    auto it = Worlds().find(w);
    return it == Worlds().end() ? nullptr : it->second;
}

PhysicsWorld* PhysicsWorld::Ensure() {
    if (PhysicsWorld* p = Current()) return p;
    World* w = World::Current();
    if (!w || w->quitting()) return nullptr;
    InstallPhysics(*w);
    return Current();
}

void InstallPhysics(World& world) {
    auto& worlds = Worlds();
    if (worlds.count(&world)) return;
    auto* physics = new PhysicsWorld(world);
    worlds[&world] = physics;
    world.AddHook(FramePhase::FixedStep, [physics](float dt) { physics->Step(dt); });
    world.AddHook(FramePhase::AfterUpdate, [physics](float) { physics->Interpolate(); });
    world.OnTeardown([&world] {
        auto& all = Worlds();
        if (auto it = all.find(&world); it != all.end()) {
            delete it->second;
            all.erase(it);
        }
        Physics::ResetSettings();
    });
}

bool PhysicsInstalled(const World& world) { return Worlds().count(&world) > 0; }

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get(), this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    filter_ = std::make_unique<PairFilter>();
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static shapes never move on their own; moved ones are updated where they are moved.
    dynamics_->setForceUpdateAllAabbs(false);
    gravity_ = Physics::gravity();
    dynamics_->setGravity(Bt(gravity_));
    dynamics_->getSolverInfo().m_numIterations = 10;
    filterRevision_ = Physics::settingsRevision();
    simTime_ = Time::timeAsDouble();
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world goes; whatever is left is let go here.
    for (CharacterJoint* j : std::vector<CharacterJoint*>(joints_)) {
        DropJoint(*j);
        j->state_.reset();
    }
    for (Collider* c : std::vector<Collider*>(colliders_)) {
        if (c->state_ && c->state_->object && c->state_->object->getBroadphaseHandle())
            dynamics_->removeCollisionObject(c->state_->object.get());
        c->state_.reset();
    }
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) {
        if (b->state_ && b->state_->inWorld) dynamics_->removeRigidBody(b->state_->body.get());
        b->state_.reset();
    }
}

std::size_t PhysicsWorld::broadphasePairCount() const {
    return static_cast<std::size_t>(broadphase_->getOverlappingPairCache()->getNumOverlappingPairs());
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Register(Collider& c) {
    if (c.state_) return;
    c.state_ = std::make_unique<ColliderState>();
    ColliderState& s = *c.state_;
    s.world = this;
    s.serial = nextSerial_++;
    s.index = colliders_.size();
    s.proxy.collider = &c;
    colliders_.push_back(&c);
    dirtyColliders_.push_back(&c);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.state_) return;
    Detach(c);
    ColliderState& s = *c.state_;
    std::size_t i = s.index;
    colliders_[i] = colliders_.back();
    colliders_[i]->state_->index = i;
    colliders_.pop_back();
    dirtyColliders_.erase(std::remove(dirtyColliders_.begin(), dirtyColliders_.end(), &c),
                          dirtyColliders_.end());
    c.state_.reset();
    // A collider on its way out ends its contacts now, while the other side can still name it.
    if (c.destroying() || (c.gameObject() && c.gameObject()->destroying())) Destroyed(c);
}

void PhysicsWorld::Destroyed(Collider& c) {
    auto t = triggers_.Forget(&c);
    auto s = collisions_.Forget(&c);
    if (!world_.quitting() && (!t.empty() || !s.empty())) DeliverNow(t, s);
}

void PhysicsWorld::Forget(const Collider& c) {
    triggers_.Forget(&c);
    collisions_.Forget(&c);
}

void PhysicsWorld::Register(Rigidbody& b) {
    if (b.state_) return;
    b.state_ = std::make_unique<BodyState>();
    BodyState& s = *b.state_;
    s.world = this;
    s.serial = nextSerial_++;
    s.index = bodies_.size();
    s.motion = std::make_unique<detail::TargetMotionState>();
    s.placeholder = std::make_unique<btSphereShape>(0.5f);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, s.motion.get(), s.placeholder.get(),
                                                  btVector3(0.1f, 0.1f, 0.1f));
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setSleepingThresholds(0.2f, 0.2f);
    s.proxy.body = &b;
    s.proxy.moves = true;
    s.body->setUserPointer(&s.proxy);
    bodies_.push_back(&b);
    dirtyBodies_.push_back(&b);
    // Its colliders (and those below it) may belong to it now.
    for (Collider* c : b.GetComponentsInChildren<Collider>())
        if (c->state_ && !c->state_->dirty) {
            c->state_->dirty = true;
            dirtyColliders_.push_back(c);
        }
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    if (!b.state_) return;
    BodyState& s = *b.state_;
    for (CharacterJoint* j : joints_)
        if (j->state_ && j->state_->constraint && (j->state_->applied.a == &b || j->state_->applied.b == &b))
            DropJoint(*j);
    auto markDirty = [&](Collider* c) {
        if (!c->state_->dirty) {
            c->state_->dirty = true;
            dirtyColliders_.push_back(c);
        }
    };
    for (Collider* c : s.colliders) {
        c->state_->owner = nullptr;
        markDirty(c);
    }
    for (Collider* c : colliders_)
        if (c->state_->attached == &b) {
            c->state_->attached = nullptr;
            markDirty(c);
        }
    if (s.inWorld) dynamics_->removeRigidBody(s.body.get());
    if (s.liveIndex != kNotLive) {
        live_[s.liveIndex] = live_.back();
        live_[s.liveIndex]->state_->liveIndex = s.liveIndex;
        live_.pop_back();
    }
    std::size_t i = s.index;
    bodies_[i] = bodies_.back();
    bodies_[i]->state_->index = i;
    bodies_.pop_back();
    dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), &b), dirtyBodies_.end());
    b.velocity_ = glm::vec3(0.0f);
    b.angularVelocity_ = glm::vec3(0.0f);
    b.state_.reset();
}

void PhysicsWorld::Register(CharacterJoint& j) {
    if (j.state_) return;
    j.state_ = std::make_unique<JointState>();
    j.state_->world = this;
    joints_.push_back(&j);
}

void PhysicsWorld::Unregister(CharacterJoint& j) {
    if (!j.state_) return;
    DropJoint(j);
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &j), joints_.end());
    j.state_.reset();
}

// ---------------------------------------------------------------------------------------------
// Colliders

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    for (Transform* t = c.transform(); t; t = t->parent())
        if (auto* b = t->gameObject()->GetComponent<Rigidbody>(); b && b->state_) return b;
    return nullptr;
}

void PhysicsWorld::BuildShape(Collider& c, const ColliderShape& d) {
    ColliderState& s = *c.state_;
    std::unique_ptr<btCollisionShape> shape;
    s.empty = false;
    switch (d.kind) {
        case ColliderShape::Kind::Sphere:
            shape = std::make_unique<btSphereShape>(std::max(d.radius, 1e-4f));
            break;
        case ColliderShape::Kind::Box:
            shape = std::make_unique<btBoxShape>(Bt(glm::max(d.halfExtents, glm::vec3(1e-4f))));
            break;
        case ColliderShape::Kind::Capsule: {
            float r = std::max(d.radius, 1e-4f), h = 2.0f * d.halfSegment;
            if (d.axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (d.axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                shape = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
        case ColliderShape::Kind::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            if (d.points)
                for (const glm::vec3& p : *d.points) hull->addPoint(Bt(p * d.pointScale), false);
            s.empty = hull->getNumPoints() == 0;
            hull->setMargin(0.01f);
            hull->recalcLocalAabb();
            shape = std::move(hull);
            break;
        }
    }
    // The old shape may still sit in a body's compound or on our object: take it out first.
    if (s.owner && s.shape) {
        BodyState& bs = *s.owner->state_;
        if (bs.compound) bs.compound->removeChildShape(s.shape.get());
        if (!bs.shapeDirty) {
            bs.shapeDirty = true;
            dirtyBodies_.push_back(s.owner);
        }
    }
    std::unique_ptr<btCollisionShape> old = std::move(s.shape);
    s.shape = std::move(shape);
    s.applied = d;
    if (s.object) {
        bool had = s.object->getBroadphaseHandle() != nullptr;
        if (had) dynamics_->removeCollisionObject(s.object.get());
        s.object->setCollisionShape(s.shape.get());
        if (!s.empty)
            dynamics_->addCollisionObject(s.object.get(), LayerBit(s.layer),
                                          Physics::GetLayerCollisionMask(s.layer));
    }
}

void PhysicsWorld::Detach(Collider& c) {
    ColliderState& s = *c.state_;
    if (s.owner) {
        BodyState& bs = *s.owner->state_;
        if (bs.compound && s.shape) bs.compound->removeChildShape(s.shape.get());
        bs.colliders.erase(std::remove(bs.colliders.begin(), bs.colliders.end(), &c), bs.colliders.end());
        if (!bs.shapeDirty) {
            bs.shapeDirty = true;
            dirtyBodies_.push_back(s.owner);
        }
        s.owner = nullptr;
    }
    if (s.object) {
        if (s.object->getBroadphaseHandle()) dynamics_->removeCollisionObject(s.object.get());
        s.object.reset();
    }
}

namespace {
btTransform ColliderFrame(const Collider& c, const ColliderShape& d) {
    Transform* t = c.transform();
    glm::vec3 p = t->position();
    glm::quat q = t->rotation();
    return btTransform(Bt(q), Bt(p + q * d.center));
}
}  // namespace

void PhysicsWorld::MakeStandalone(Collider& c) {
    ColliderState& s = *c.state_;
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    o.setWorldTransform(ColliderFrame(c, s.applied));
    o.setUserPointer(&s.proxy);
    s.proxy.collider = &c;
    s.proxy.body = nullptr;
    s.proxy.attached = s.attached;
    s.proxy.trigger = s.appliedTrigger;
    s.proxy.dynamic = false;
    if (s.attached) s.proxy.moves = true;  // it rides on a body
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.appliedTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (s.proxy.moves)
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.forceActivationState(s.proxy.moves ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s.layer = c.gameObject()->layer();
    s.seenVersion = c.transform()->version();
    if (!s.empty)
        dynamics_->addCollisionObject(&o, LayerBit(s.layer), Physics::GetLayerCollisionMask(s.layer));
}

void PhysicsWorld::Settle(Collider& c) {
    ColliderState& s = *c.state_;
    s.dirty = false;
    Detach(c);
    s.scale = c.transform()->lossyScale();
    ColliderShape d = c.Describe(s.scale);
    if (!s.shape || d != s.applied) BuildShape(c, d);
    s.appliedTrigger = c.isTrigger;
    s.attached = FindBody(c);
    s.proxy.trigger = s.appliedTrigger;
    Rigidbody* owner = (!s.appliedTrigger && s.attached) ? s.attached : nullptr;
    if (owner) {
        s.owner = owner;
        BodyState& bs = *owner->state_;
        bs.colliders.push_back(&c);
        if (!bs.shapeDirty) {
            bs.shapeDirty = true;
            dirtyBodies_.push_back(owner);
        }
    } else {
        MakeStandalone(c);
    }
}

void PhysicsWorld::RefreshFilter(btCollisionObject& o, int layer) {
    btBroadphaseProxy* h = o.getBroadphaseHandle();
    if (!h) return;
    h->m_collisionFilterGroup = LayerBit(layer);
    h->m_collisionFilterMask = Physics::GetLayerCollisionMask(layer);
    dynamics_->refreshBroadphaseProxy(&o);
}

bool PhysicsWorld::SyncCollider(Collider& c) {
    ColliderState& s = *c.state_;
    Transform* t = c.transform();
    unsigned v = t->version();
    bool moved = v != s.seenVersion;
    if (moved) s.scale = t->lossyScale();
    ColliderShape d = c.Describe(s.scale);
    if (d != s.applied) BuildShape(c, d);
    if (!s.object) return moved;
    int layer = c.gameObject()->layer();
    if (layer != s.layer) {
        s.layer = layer;
        RefreshFilter(*s.object, layer);
    }
    if (!moved) return false;
    s.seenVersion = v;
    s.object->setWorldTransform(ColliderFrame(c, s.applied));
    if (!s.proxy.moves) {
        // A static collider that a script moves becomes a kinematic one; its pairs are
        // filtered again, since static ones never pair with static ones.
        s.proxy.moves = true;
        s.object->setCollisionFlags((s.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        s.object->forceActivationState(DISABLE_DEACTIVATION);
        if (s.object->getBroadphaseHandle()) dynamics_->refreshBroadphaseProxy(s.object.get());
    } else if (s.object->getBroadphaseHandle()) {
        dynamics_->updateSingleAabb(s.object.get());
    }
    return true;
}

void PhysicsWorld::PrepareColliders() {
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = *colliders_[i];
        ColliderState& s = *c.state_;
        if (s.dirty) continue;
        if (c.isTrigger != s.appliedTrigger) {
            s.dirty = true;
            dirtyColliders_.push_back(&c);
            continue;
        }
        if (s.owner) {
            ColliderShape d = c.Describe(s.scale);
            if (d != s.applied) BuildShape(c, d);
        } else {
            SyncCollider(c);
        }
    }
}

WorldShape PhysicsWorld::ShapeOf(const Collider& c) const {
    const ColliderState& s = *c.state_;
    btTransform frame = s.owner    ? s.owner->state_->body->getWorldTransform() * s.local
                        : s.object ? s.object->getWorldTransform()
                                   : ColliderFrame(c, s.applied);
    WorldShape w;
    w.kind = s.applied.kind;
    w.position = Glm(frame.getOrigin());
    w.rotation = Glm(frame.getRotation());
    w.halfExtents = s.applied.halfExtents;
    w.radius = s.applied.radius;
    w.halfSegment = s.applied.halfSegment;
    w.axis = s.applied.axis;
    if (w.kind == ColliderShape::Kind::ConvexHull) w.hull = static_cast<const btConvexShape*>(s.shape.get());
    return w;
}

// ---------------------------------------------------------------------------------------------
// Bodies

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
    std::vector<Part> parts;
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
    std::vector<Collider*> ordered;
    for (Part& part : parts) ordered.push_back(part.c);
    for (Collider* c : s.colliders)
        if (c->state_->childIndex < 0) ordered.push_back(c);
    s.colliders = std::move(ordered);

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

    btTransform mf = MassFrame(b, P, Q);
    s.body->setWorldTransform(mf);
    s.body->setInterpolationWorldTransform(mf);
    s.motion->target = mf;
    if (!s.built) {
        s.body->setLinearVelocity(Bt(b.velocity_));
        s.body->setAngularVelocity(Bt(b.angularVelocity_));
        s.curPos = s.prevPos = P;
        s.curRot = s.prevRot = Q;
    }
    s.built = true;
    s.shapeDirty = false;
    s.seenVersion = t->version();
    s.mass = -1.0f;  // everything is applied again
    ApplySettings(b, true);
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
            btTransform mf = MassFrame(b, P, Q);
            rb.setWorldTransform(mf);
            rb.setInterpolationWorldTransform(mf);
            s.motion->target = mf;
            s.curPos = s.prevPos = P;
            s.curRot = s.prevRot = Q;
            s.seenVersion = t->version();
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
    btTransform mf = MassFrame(b, p, q);
    s.motion->target = mf;
    s.body->setWorldTransform(mf);
    s.body->setInterpolationWorldTransform(mf);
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
            btTransform mf = MassFrame(*b, P, Q);
            if (b->isKinematic) {
                s.motion->target = mf;
            } else {
                s.body->setWorldTransform(mf);
                s.body->setInterpolationWorldTransform(mf);
                s.body->activate(true);
            }
            s.curPos = s.prevPos = P;
            s.curRot = s.prevRot = Q;
            s.seenVersion = v;
        }
        if (s.hasTargetPos || s.hasTargetRot) {
            glm::vec3 P;
            glm::quat Q;
            ObjectPose(*b, P, Q);
            if (s.hasTargetPos) P = s.targetPos;
            if (s.hasTargetRot) Q = s.targetRot;
            btTransform mf = MassFrame(*b, P, Q);
            if (b->isKinematic) {
                s.motion->target = mf;  // travelled during the step, pushing what is in the way
            } else {
                s.body->setWorldTransform(mf);
                s.body->setInterpolationWorldTransform(mf);
                s.body->activate(true);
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
    if (maxDepth > 0) {
        // Level by level, each in its first order (std::stable_sort would borrow heap memory).
        writeSorted_.clear();
        for (int d = 0; d <= maxDepth; ++d)
            for (Rigidbody* b : order)
                if (b->state_->depth == d) writeSorted_.push_back(b);
        order.swap(writeSorted_);
    }
    for (Rigidbody* b : order) b->transform()->SetPositionAndRotation(b->state_->curPos, b->state_->curRot);
    for (Rigidbody* b : order) {
        b->state_->seenVersion = b->transform()->version();
        b->state_->writePose = false;
    }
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
    if (maxDepth > 0) {
        // Parents first, level by level in the first order, as WriteBodies does.
        writeSorted_.clear();
        for (int d = 0; d <= maxDepth; ++d)
            for (Rigidbody* b : order)
                if (b->state_->depth == d) writeSorted_.push_back(b);
        order.swap(writeSorted_);
    }
    for (Rigidbody* b : order) {
        BodyState& s = *b->state_;
        b->transform()->SetPositionAndRotation(glm::mix(s.prevPos, s.curPos, alpha),
                                               glm::slerp(s.prevRot, s.curRot, alpha));
    }
    for (Rigidbody* b : order) b->state_->seenVersion = b->transform()->version();
}

// ---------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::DropJoint(CharacterJoint& j) {
    JointState& s = *j.state_;
    if (!s.constraint) return;
    dynamics_->removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.applied = {};
}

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
    glm::vec3 y = j.swingAxis - x * glm::dot(j.swingAxis, x);
    if (glm::length(y) < 1e-6f) y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    y = glm::normalize(y - x * glm::dot(y, x));
    glm::vec3 z = glm::cross(x, y);
    // Bullet's twist range is symmetric: turn the frame to the middle of ours.
    float mid = glm::radians(0.5f * (j.lowTwistLimit + j.highTwistLimit));
    glm::quat twist = glm::angleAxis(mid, x);
    glm::mat3 basis(twist * x, twist * y, twist * z);
    glm::quat frameRot = glm::quat_cast(basis);
    btTransform frameA(Bt(frameRot), Bt(j.anchor * scale - a->state_->com));
    btTransform world = a->state_->body->getWorldTransform() * frameA;
    btTransform frameB;
    if (j.autoConfigureConnectedAnchor) {
        frameB = b ? b->state_->body->getWorldTransform().inverse() * world : world;
    } else {
        glm::vec3 on =
            b ? j.connectedAnchor() * b->transform()->lossyScale() - b->state_->com : j.connectedAnchor();
        frameB = btTransform(Bt(frameRot), Bt(on));
    }
    btRigidBody& rbB = b ? *b->state_->body : btTypedConstraint::getFixedBody();
    s.constraint = std::make_unique<btConeTwistConstraint>(*a->state_->body, rbB, frameA, frameB);
    float twistSpan = glm::radians(std::max(0.0f, 0.5f * (j.highTwistLimit - j.lowTwistLimit)));
    // Bullet's first swing turns about the frame's z axis, the second about its y axis.
    s.constraint->setLimit(glm::radians(std::max(0.0f, j.swing2Limit)),
                           glm::radians(std::max(0.0f, j.swing1Limit)), twistSpan);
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
        if (s.constraint && want == s.applied) continue;
        BuildJoint(*j);
    }
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Flush() {
    for (std::size_t i = 0; i < dirtyColliders_.size(); ++i) {
        Collider* c = dirtyColliders_[i];
        if (c->state_ && c->state_->dirty) Settle(*c);
    }
    dirtyColliders_.clear();
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
        Rigidbody* b = dirtyBodies_[i];
        if (b->state_ && b->state_->shapeDirty) RebuildBody(*b);
    }
    dirtyBodies_.clear();
}

void PhysicsWorld::RefilterAll() {
    filterRevision_ = Physics::settingsRevision();
    for (Collider* c : colliders_) {
        ColliderState& s = *c->state_;
        if (s.object && s.object->getBroadphaseHandle()) RefreshFilter(*s.object, s.layer);
    }
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->state_;
        if (s.inWorld && s.body->getCollisionShape() != s.placeholder.get()) RefreshFilter(*s.body, s.layer);
    }
}

void PhysicsWorld::SyncTransforms() {
    Flush();
    PrepareColliders();
    Flush();
    PrepareBodies();
    aabbsStale_ = true;
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0.0f) return;
    lastStep_ = dt;
    if (Physics::settingsRevision() != filterRevision_) RefilterAll();
    Flush();
    PrepareColliders();
    Flush();
    PrepareBodies();
    PrepareJoints();

    stepping_ = true;
    dynamics_->stepSimulation(dt, 0, dt);
    stepping_ = false;
    ++steps_;
    simTime_ += dt;

    for (Rigidbody* b : live_)
        if (b->state_->inWorld && !b->isKinematic) CapSpeed(*b);
    WriteBodies();
    // Colliders riding on bodies (zones under a moving unit) follow them now, so queries
    // between steps see them where they are.
    for (Collider* c : colliders_)
        if (!c->state_->owner && !c->state_->dirty && c->state_->attached) SyncCollider(*c);
    aabbsStale_ = true;

    GatherCollisions();
    auto triggerEvents = triggers_.Advance();
    auto collisionEvents = collisions_.Advance();
    if (!world_.quitting()) Deliver(triggerEvents, collisionEvents);
}

void PhysicsWorld::UpdateStaleBounds() {
    if (!aabbsStale_) return;
    dynamics_->updateAabbs();
    aabbsStale_ = false;
}

namespace {
Collider* ColliderOf(const Proxy* p, int index) {
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    if (!p->body) return nullptr;
    const auto& list = p->body->physicsState()->colliders;
    if (index >= 0 && index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(index)];
    return list.size() == 1 ? list[0] : nullptr;
}

// A body's velocity as it came into the step: after the step the solver has already
// stopped what hit something.
glm::vec3 VelocityOf(const btCollisionObject* o) {
    auto* p = static_cast<const Proxy*>(o->getUserPointer());
    return p && p->body ? p->body->physicsState()->velocityBefore : glm::vec3(0.0f);
}
}  // namespace

void PhysicsWorld::GatherCollisions() {
    collisionData_.clear();
    std::unordered_map<std::uint64_t, int> index;  // packed serial pair -> payload
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto* p0 = static_cast<const Proxy*>(o0->getUserPointer());
        auto* p1 = static_cast<const Proxy*>(o1->getUserPointer());
        if (!p0 || !p1 || p0->trigger || p1->trigger) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* c0 = ColliderOf(p0, pt.m_index0);
            Collider* c1 = ColliderOf(p1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || c0->destroying() || c1->destroying()) continue;
            std::uint64_t s0 = c0->state_->serial, s1 = c1->state_->serial;
            bool flip = s0 > s1;  // the payload is told from the lower serial's side
            Collider* ca = flip ? c1 : c0;
            Collider* cb = flip ? c0 : c1;
            std::uint64_t key = (std::min(s0, s1) << 32) ^ std::max(s0, s1);
            auto [it, fresh] = index.try_emplace(key, static_cast<int>(collisionData_.size()));
            if (fresh) {
                Collision col;
                col.collider = cb;
                col.rigidbody = cb->physicsState()->attached;
                col.gameObject = cb->gameObject();
                col.transform = cb->transform();
                glm::vec3 va = VelocityOf(flip ? o1 : o0), vb = VelocityOf(flip ? o0 : o1);
                col.relativeVelocity = vb - va;
                collisionData_.push_back(std::move(col));
                collisions_.Add(s0, c0, s1, c1, it->second);
            }
            Collision& col = collisionData_[static_cast<std::size_t>(it->second)];
            // Bullet's normal points from body 1 to body 0.
            glm::vec3 normal = Glm(pt.m_normalWorldOnB);
            if (flip) normal = -normal;
            ContactPoint cp;
            cp.point = Glm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = normal;
            cp.separation = pt.getDistance();
            cp.thisCollider = ca;
            cp.otherCollider = cb;
            col.contacts.push_back(cp);
            col.impulse += normal * pt.getAppliedImpulse();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Handlers

namespace {
// Calls one phase's handler on every receiver of `self`: its own object and its body's object.
template <class Handler, class Arg>
void SendToHandlers(Collider& self, const Arg& arg, ContactTracker::Phase phase,
                    const char* const (&names)[3], void (Handler::*const (&calls)[3])(Arg)) {
    const int slot = static_cast<int>(phase);
    GameObject* targets[2];
    int n = Receivers(self, targets);
    for (int i = 0; i < n; ++i) {
        GameObject* g = targets[i];
        if (!Receives(g)) continue;
        for (auto& [handle, h] : HandlersOf<Handler>(*g)) {
            if (!handle.alive() || !Receives(g)) continue;
            Handler* handler = h;
            World::Guard(names[slot], handle.get(), [&] { (handler->*calls[slot])(arg); });
        }
    }
}

void SendTrigger(Collider& self, Collider& other, ContactTracker::Phase phase) {
    static const char* const names[3] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    static void (ITriggerHandler::*const calls[3])(Collider&) = {
        &ITriggerHandler::OnTriggerEnter, &ITriggerHandler::OnTriggerStay, &ITriggerHandler::OnTriggerExit};
    SendToHandlers<ITriggerHandler, Collider&>(self, other, phase, names, calls);
}

void SendCollision(Collider& self, const Collision& c, ContactTracker::Phase phase) {
    static const char* const names[3] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    static void (ICollisionHandler::*const calls[3])(const Collision&) = {
        &ICollisionHandler::OnCollisionEnter, &ICollisionHandler::OnCollisionStay,
        &ICollisionHandler::OnCollisionExit};
    SendToHandlers<ICollisionHandler, const Collision&>(self, c, phase, names, calls);
}

Collision Bare(Collider& other) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.physicsState() ? other.physicsState()->attached : other.attachedRigidbody();
    c.gameObject = other.gameObject();
    c.transform = other.transform();
    return c;
}

// The same contact told from the other side.
Collision Mirrored(const Collision& c, Collider& other) {
    Collision m = c;
    m.collider = &other;
    m.rigidbody = other.physicsState() ? other.physicsState()->attached : other.attachedRigidbody();
    m.gameObject = other.gameObject();
    m.transform = other.transform();
    m.relativeVelocity = -c.relativeVelocity;
    m.impulse = -c.impulse;
    for (ContactPoint& p : m.contacts) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
    }
    return m;
}
}  // namespace

void PhysicsWorld::Deliver(const std::vector<ContactTracker::Event>& triggerEvents,
                           const std::vector<ContactTracker::Event>& collisionEvents) {
    for (const auto& e : triggerEvents) {
        SendTrigger(*e.pair.ca, *e.pair.cb, e.phase);
        SendTrigger(*e.pair.cb, *e.pair.ca, e.phase);
    }
    for (const auto& e : collisionEvents) {
        Collision forA =
            e.pair.payload >= 0 ? collisionData_[static_cast<std::size_t>(e.pair.payload)] : Bare(*e.pair.cb);
        SendCollision(*e.pair.ca, forA, e.phase);
        SendCollision(*e.pair.cb, e.pair.payload >= 0 ? Mirrored(forA, *e.pair.ca) : Bare(*e.pair.ca),
                      e.phase);
    }
}

void PhysicsWorld::DeliverNow(const std::vector<ContactTracker::Pair>& triggerExits,
                              const std::vector<ContactTracker::Pair>& collisionExits) {
    for (const auto& p : triggerExits) {
        SendTrigger(*p.ca, *p.cb, ContactTracker::Phase::Exit);
        SendTrigger(*p.cb, *p.ca, ContactTracker::Phase::Exit);
    }
    for (const auto& p : collisionExits) {
        SendCollision(*p.ca, Bare(*p.cb), ContactTracker::Phase::Exit);
        SendCollision(*p.cb, Bare(*p.ca), ContactTracker::Phase::Exit);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {
struct Collect : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

template <class F>
void ForEachMember(const btCollisionObject* o, F&& f) {
    auto* p = static_cast<const Proxy*>(o->getUserPointer());
    if (!p) return;
    if (p->collider) {
        f(p->collider);
    } else if (p->body) {
        for (Collider* c : p->body->physicsState()->colliders) f(c);
    }
}

bool Visible(const Collider& c, int layerMask, bool hitTriggers) {
    const ColliderState& s = *c.physicsState();
    if (s.dirty || s.empty || c.destroying()) return false;
    if (s.appliedTrigger && !hitTriggers) return false;
    return (layerMask & LayerBit(c.gameObject()->layer())) != 0;
}
}  // namespace

std::vector<Collider*> PhysicsWorld::Overlap(const WorldShape& shape, int layerMask, bool hitTriggers) {
    Flush();
    UpdateStaleBounds();
    glm::vec3 mn, mx;
    ShapeBounds(shape, mn, mx);
    std::vector<const btCollisionObject*> objects;
    Collect cb;
    cb.out = &objects;
    broadphase_->aabbTest(Bt(mn), Bt(mx), cb);
    std::vector<Collider*> found;
    for (const btCollisionObject* o : objects)
        ForEachMember(o, [&](Collider* c) {
            if (Visible(*c, layerMask, hitTriggers) && ShapesOverlap(shape, ShapeOf(*c))) found.push_back(c);
        });
    std::sort(found.begin(), found.end(),
              [](Collider* a, Collider* b) { return a->physicsState()->serial < b->physicsState()->serial; });
    return found;
}

std::vector<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance, int layerMask, bool hitTriggers,
                                              bool nearestOnly) {
    std::vector<RaycastHit> hits;
    float len = glm::length(direction);
    if (len < 1e-12f || !(maxDistance > 0.0f)) return hits;
    Flush();
    UpdateStaleBounds();
    glm::vec3 dir = direction / len;
    float reach = std::min(maxDistance, 1e6f);
    glm::vec3 to = origin + dir * reach;
    std::vector<const btCollisionObject*> objects;
    Collect cb;
    cb.out = &objects;
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
    cb.m_lambda_max = reach;
    broadphase_->rayTest(Bt(origin), Bt(to), cb);
    for (const btCollisionObject* o : objects)
        ForEachMember(o, [&](Collider* c) {
            if (!Visible(*c, layerMask, hitTriggers)) return;
            float d;
            glm::vec3 nrm;
            if (!RaycastShape(ShapeOf(*c), origin, dir, reach, d, nrm)) return;
            RaycastHit h;
            h.point = origin + dir * d;
            h.normal = nrm;
            h.distance = d;
            h.collider = c;
            hits.push_back(h);
        });
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->physicsState()->serial < b.collider->physicsState()->serial;
    });
    if (nearestOnly && hits.size() > 1) hits.resize(1);
    return hits;
}

}  // namespace engine

namespace engine {
void PhysicsWorld::Reshape(Rigidbody& b) {
    if (!b.state_ || b.state_->shapeDirty) return;
    b.state_->shapeDirty = true;
    dirtyBodies_.push_back(&b);
}
}  // namespace engine
