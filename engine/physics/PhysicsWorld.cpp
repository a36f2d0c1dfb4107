// The physics world itself: Bullet's dispatcher and pair filters, one world per World, what
// registers with it, and the fixed step that runs the others in order.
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

namespace {
// One physics per world; worlds come and go in tests, so they are looked up, not owned here.
std::map<const World*, PhysicsWorld*>& Worlds() {
    static std::map<const World*, PhysicsWorld*> worlds;
    return worlds;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Bullet's side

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

// How far a leaf reaches past its body: allies run about a fifth of a metre a step, so a lead
// of a few steps keeps a running crowd inside its leaves most steps.
constexpr LayerBroadphase::Fattening kLeafRoom{0.05f, 4.0f, 0.5f};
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
    broadphase_ = std::make_unique<LayerBroadphase>(kLeafRoom);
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

namespace {
// A state left by something that went, else a new one; either way as a new one reads.
template <class S>
std::unique_ptr<S> TakeSpare(std::vector<std::unique_ptr<S>>& spare) {
    if (spare.empty()) return std::make_unique<S>();
    std::unique_ptr<S> s = std::move(spare.back());
    spare.pop_back();
    return s;
}

// Room in a list of spares for the parts of many ragdolls at once, made when the first goes.
template <class S>
void KeepRoom(std::vector<std::unique_ptr<S>>& spare) {
    if (spare.size() == spare.capacity()) spare.reserve(std::max<std::size_t>(512, 2 * spare.size()));
}

// Back to the spares, as a new state but for the storage it keeps: the library's objects go
// (the collision object before the shape it names), the lists keep their room.
void PutSpare(std::vector<std::unique_ptr<ColliderState>>& spare, std::unique_ptr<ColliderState> s) {
    s->object.reset();
    s->shape.reset();
    *s = ColliderState{};
    KeepRoom(spare);
    spare.push_back(std::move(s));
}

void PutSpare(std::vector<std::unique_ptr<BodyState>>& spare, std::unique_ptr<BodyState> s) {
    s->body.reset();
    s->compound.reset();
    s->placeholder.reset();
    std::unique_ptr<TargetMotionState> motion = std::move(s->motion);
    std::vector<Collider*> colliders = std::move(s->colliders), riders = std::move(s->riders);
    std::vector<CharacterJoint*> joints = std::move(s->joints);
    *s = BodyState{};
    *motion = TargetMotionState{};
    s->motion = std::move(motion);
    colliders.clear();
    riders.clear();
    joints.clear();
    s->colliders = std::move(colliders);
    s->riders = std::move(riders);
    s->joints = std::move(joints);
    KeepRoom(spare);
    spare.push_back(std::move(s));
}

void PutSpare(std::vector<std::unique_ptr<JointState>>& spare, std::unique_ptr<JointState> s) {
    s->constraint.reset();
    *s = JointState{};
    KeepRoom(spare);
    spare.push_back(std::move(s));
}
}  // namespace

void PhysicsWorld::Register(Collider& c) {
    if (c.state_) return;
    c.state_ = TakeSpare(spareColliders_);
    ColliderState& s = *c.state_;
    s.world = this;
    s.serial = nextSerial_++;
    s.index = colliders_.size();
    s.proxy.collider = &c;
    colliders_.push_back(&c);
    Queue(c);
}

// Dirty lists keep their order (it is the order things enter Bullet); what leaves them early
// leaves a hole that Flush steps over, so a crowd leaving at once costs no search.
void PhysicsWorld::Queue(Collider& c) {
    ColliderState& s = *c.state_;
    s.dirty = true;
    s.dirtySlot = dirtyColliders_.size();
    dirtyColliders_.push_back(&c);
}

void PhysicsWorld::Queue(Rigidbody& b) {
    BodyState& s = *b.state_;
    s.shapeDirty = true;
    s.dirtySlot = dirtyBodies_.size();
    dirtyBodies_.push_back(&b);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.state_) return;
    Detach(c);
    ColliderState& s = *c.state_;
    std::size_t i = s.index;
    colliders_[i] = colliders_.back();
    colliders_[i]->state_->index = i;
    colliders_.pop_back();
    if (s.dirty && s.dirtySlot < dirtyColliders_.size() && dirtyColliders_[s.dirtySlot] == &c)
        dirtyColliders_[s.dirtySlot] = nullptr;
    PutSpare(spareColliders_, std::move(c.state_));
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
    b.state_ = TakeSpare(spareBodies_);
    BodyState& s = *b.state_;
    s.world = this;
    s.serial = nextSerial_++;
    s.index = bodies_.size();
    if (!s.motion) {
        // A new state: room for what a ragdoll's part holds (a pelvis has four joints), so
        // that whichever part takes it over later finds its lists big enough.
        s.motion = std::make_unique<detail::TargetMotionState>();
        s.colliders.reserve(2);
        s.joints.reserve(4);
    }
    s.placeholder = std::make_unique<btSphereShape>(0.5f);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, s.motion.get(), s.placeholder.get(),
                                                  btVector3(0.1f, 0.1f, 0.1f));
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setSleepingThresholds(0.2f, 0.2f);
    s.proxy.body = &b;
    s.proxy.moves = true;
    s.body->setUserPointer(&s.proxy);
    bodies_.push_back(&b);
    Queue(b);
    // Its colliders (and those below it) may belong to it now.
    b.gameObject()->VisitSubtree(false, [this](const GameObject& g) {
        g.ForEachComponent<Collider>([this](Collider* c) {
            if (c->state_ && !c->state_->dirty) Queue(*c);
        });
        return false;
    });
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    if (!b.state_) return;
    BodyState& s = *b.state_;
    // What hangs on the body is known to it: leaving costs what it carries, not the world's size.
    // Dropping one takes it off the list: go through a copy, in the list's order.
    static std::vector<CharacterJoint*> dropping;
    dropping.assign(s.joints.begin(), s.joints.end());
    for (CharacterJoint* j : dropping) DropJoint(*j);
    auto release = [&](Collider* c) {
        c->state_->owner = nullptr;
        c->state_->attached = nullptr;
        if (!c->state_->dirty) Queue(*c);
    };
    for (Collider* c : s.colliders) release(c);
    for (Collider* c : s.riders) release(c);
    s.colliders.clear();
    s.riders.clear();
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
    if (s.shapeDirty && s.dirtySlot < dirtyBodies_.size() && dirtyBodies_[s.dirtySlot] == &b)
        dirtyBodies_[s.dirtySlot] = nullptr;
    b.velocity_ = glm::vec3(0.0f);
    b.angularVelocity_ = glm::vec3(0.0f);
    PutSpare(spareBodies_, std::move(b.state_));
}

void PhysicsWorld::Register(CharacterJoint& j) {
    if (j.state_) return;
    j.state_ = TakeSpare(spareJoints_);
    j.state_->world = this;
    j.state_->index = joints_.size();
    joints_.push_back(&j);
}

void PhysicsWorld::Unregister(CharacterJoint& j) {
    if (!j.state_) return;
    DropJoint(j);
    std::size_t i = j.state_->index;
    joints_[i] = joints_.back();
    joints_[i]->state_->index = i;
    joints_.pop_back();
    PutSpare(spareJoints_, std::move(j.state_));
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Flush() {
    for (std::size_t i = 0; i < dirtyColliders_.size(); ++i) {
        Collider* c = dirtyColliders_[i];
        if (c && c->state_ && c->state_->dirty) Settle(*c);
    }
    dirtyColliders_.clear();
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
        Rigidbody* b = dirtyBodies_[i];
        if (b && b->state_ && b->state_->shapeDirty) RebuildBody(*b);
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
    const auto& triggerEvents = triggers_.Advance();
    const auto& collisionEvents = collisions_.Advance();
    if (!world_.quitting()) Deliver(triggerEvents, collisionEvents);
}

void PhysicsWorld::UpdateStaleBounds() {
    if (!aabbsStale_) return;
    dynamics_->updateAabbs();
    aabbsStale_ = false;
}

}  // namespace engine
