#pragma once
// The physics of one World, over Bullet: every registered collider, body and joint, the
// fixed-step routine that moves them, and the contact bookkeeping behind the trigger and
// collision handlers. Game code uses the components and Physics; this header is the
// module's own (it pulls in Bullet).
//
// Triggers do not use Bullet's ghost objects: a trigger is a plain collision object without
// contact response, and the dispatcher's pair callback tests trigger pairs in closed form
// (ShapeQueries) instead of running Bullet's contact generation on them. With hundreds of
// allies moving through pick-up, trap and enemy zones that is several times cheaper.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerBroadphase.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeQueries.h"

namespace engine {

class World;
class Collider;
class Rigidbody;
class CharacterJoint;
class PhysicsWorld;

namespace detail {

// What a Bullet collision object's user pointer names.
struct Proxy {
    Collider* collider = nullptr;   // a collider standing on its own
    Rigidbody* body = nullptr;      // or a body with its solid colliders
    Rigidbody* attached = nullptr;  // a trigger's body: pairs with it are skipped
    bool trigger = false;
    bool dynamic = false;  // a non-kinematic body
    bool moves = false;    // a body, or a collider a script has moved
};

// The placement a kinematic body is given at the start of the next step.
struct TargetMotionState : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct ColliderState {
    PhysicsWorld* world = nullptr;
    std::uint64_t serial = 0;  // registration order; a new one on each registration
    std::size_t index = 0;     // slot in the world's list
    ColliderShape applied;
    bool appliedTrigger = false;
    bool empty = false;  // a hull without points: takes part in nothing
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // when standing on its own
    Proxy proxy;
    Rigidbody* owner = nullptr;                      // the body whose shape holds it
    Rigidbody* attached = nullptr;                   // the nearest body up its parents
    btTransform local = btTransform::getIdentity();  // in the owner's mass frame
    int childIndex = -1;
    unsigned seenVersion = 0;
    glm::vec3 scale{1.0f};
    int layer = 0;
    bool dirty = true;          // where it belongs is still to be worked out
    std::size_t dirtySlot = 0;  // its place in the world's dirty list while dirty
};

struct BodyState {
    PhysicsWorld* world = nullptr;
    std::uint64_t serial = 0;
    std::size_t index = 0;
    std::size_t liveIndex = static_cast<std::size_t>(-1);  // slot among the simulated, if there
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<TargetMotionState> motion;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // a body without colliders
    std::vector<Collider*> colliders;            // in the compound's child order
    std::vector<Collider*> riders;               // triggers standing on their own that ride on it
    std::vector<CharacterJoint*> joints;         // joints built with it at either end
    Proxy proxy;
    bool inWorld = false;
    // Kinematic with no collider: nothing can touch it and it moves nothing, so it is kept out
    // of the simulation (a ragdoll's parts while the animator drives them) and its pose is its
    // transform's.
    bool dormant = false;
    bool shapeDirty = true;
    std::size_t dirtySlot = 0;  // its place in the world's dirty list while shapeDirty
    bool built = false;
    // Settings as Bullet has them.
    float mass = -1.0f, drag = -1.0f, angularDrag = -1.0f, dampingStep = -1.0f;
    bool useGravity = true, isKinematic = false;
    int constraints = -1;
    glm::vec3 gravity{0.0f};
    glm::vec3 com{0.0f};  // mass centre in the body's (unscaled) object frame
    glm::vec3 inertia{1.0f};
    int layer = 0;
    int depth = 0;
    unsigned seenVersion = 0;
    // Kinematic goals and teleports for the next step.
    bool hasTargetPos = false, hasTargetRot = false, writePose = false;
    glm::vec3 targetPos{0.0f};
    glm::quat targetRot{1.0f, 0.0f, 0.0f, 0.0f};
    // The last two stepped poses, for interpolation.
    glm::vec3 prevPos{0.0f}, curPos{0.0f};
    glm::quat prevRot{1.0f, 0.0f, 0.0f, 0.0f}, curRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool canBlend = false;
    // The pose last written to the transform; with its stamp still `seenVersion`, the transform
    // shows exactly that, and writing the same pose again would only stamp it.
    bool shown = false;
    glm::vec3 shownPos{0.0f};
    glm::quat shownRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocityBefore{0.0f};  // at the start of the step, for contact reports
    // Velocities set before the body was first built, kept here rather than building it (and
    // every other pending body) on the spot; applied as if the body had been built at the set.
    bool hasVelocity = false, hasAngularVelocity = false;
    bool velocitySetKinematic = false;  // isKinematic when they were set
    glm::vec3 velocity{0.0f}, angularVelocity{0.0f};
};

struct JointSettings {
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;
    glm::vec3 anchor{0.0f}, axis{0.0f}, swingAxis{0.0f};
    float lowTwist = 0, highTwist = 0, swing1 = 0, swing2 = 0;
    bool enableCollision = false;
    bool autoAnchor = true;
    glm::vec3 connectedAnchor{0.0f};  // as set, when not worked out
    bool operator==(const JointSettings&) const = default;
};

struct JointState {
    PhysicsWorld* world = nullptr;
    std::size_t index = 0;  // slot in the world's list
    std::unique_ptr<btConeTwistConstraint> constraint;
    JointSettings applied;
    Handle<Rigidbody> self;  // the joint's own body, looked up once
};

}  // namespace detail

class PhysicsWorld {
public:
    // The physics of the current world, if installed.
    static PhysicsWorld* Current();
    // The current world's physics, installed if it was not; null without a world.
    static PhysicsWorld* Ensure();

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() { return world_; }
    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }

    // One fixed step of `dt` seconds, then the handlers.
    void Step(float dt);
    // Shows interpolated bodies between their last two steps.
    void Interpolate();
    // Puts new and changed colliders, bodies and joints in place.
    void Flush();
    // Moves what scripts have moved since the last step.
    void SyncTransforms();

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Destroyed(Collider& c);     // its contacts end now, while it still exists
    void Forget(const Collider& c);  // gone: drop its contacts silently
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void Register(CharacterJoint& j);
    void Unregister(CharacterJoint& j);

    // Rigidbody's side: pending settings applied now; poses.
    void ApplySettings(Rigidbody& b);
    // Its shape and mass properties are worked out again before the next step.
    void Reshape(Rigidbody& b);
    void Teleport(Rigidbody& b, const glm::vec3& p, const glm::quat& q);
    glm::vec3 BodyPosition(const Rigidbody& b) const;
    glm::quat BodyRotation(const Rigidbody& b) const;
    glm::vec3 WorldCenterOfMass(const Rigidbody& b) const;

    // Queries (Physics forwards here). The forms taking a list fill it (emptied first) and keep
    // its storage, so a caller asking every frame with the same list allocates nothing.
    std::vector<Collider*> Overlap(const WorldShape& shape, int layerMask, bool hitTriggers);
    void Overlap(const WorldShape& shape, int layerMask, bool hitTriggers, std::vector<Collider*>& out);
    std::vector<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                    int layerMask, bool hitTriggers, bool nearestOnly);
    void Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, int layerMask,
                 bool hitTriggers, bool nearestOnly, std::vector<RaycastHit>& out);

    // Where a collider's shape is now (its frame on its own or on its body).
    WorldShape ShapeOf(const Collider& c) const;

    // Counters for tests and benchmarks.
    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t bodyCount() const { return bodies_.size(); }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    const std::vector<Rigidbody*>& bodies() const { return bodies_; }
    std::size_t triggerPairCount() const { return triggers_.last().size(); }
    std::size_t broadphasePairCount() const;
    const LayerBroadphase& broadphase() const { return *broadphase_; }
    int stepCount() const { return steps_; }

    // Bullet's pair callback.
    void NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

private:
    struct Dispatcher;
    struct PairFilter;

    void Queue(Collider& c);
    void Queue(Rigidbody& b);
    void Settle(Collider& c);
    void BuildShape(Collider& c, const ColliderShape& d);
    void Detach(Collider& c);
    void MakeStandalone(Collider& c);
    void RefreshFilter(btCollisionObject& o, int layer);
    void RebuildBody(Rigidbody& b);
    void ApplySettings(Rigidbody& b, bool rebuilt);
    void PrepareColliders();
    bool SyncCollider(Collider& c);
    void PrepareBodies();
    void PrepareJoints();
    void BuildJoint(CharacterJoint& j);
    void DropJoint(CharacterJoint& j);
    void WriteBodies();
    void Place(Rigidbody& b, const glm::vec3& p, const glm::quat& q);
    void CapSpeed(Rigidbody& b);
    void GatherCollisions();
    void Deliver(const std::vector<ContactTracker::Event>& triggerEvents,
                 const std::vector<ContactTracker::Event>& collisionEvents);
    void DeliverNow(const std::vector<ContactTracker::Pair>& triggerExits,
                    const std::vector<ContactTracker::Pair>& collisionExits);
    void TriggerPair(const detail::Proxy& a, const detail::Proxy& b);
    void RefilterAll();
    void UpdateStaleBounds();
    Rigidbody* FindBody(const Collider& c) const;
    btTransform MassFrame(const Rigidbody& b, const glm::vec3& p, const glm::quat& q) const;
    void ObjectPose(const Rigidbody& b, glm::vec3& p, glm::quat& q) const;

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<LayerBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<PairFilter> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    // The bodies in the simulation as of the last preparation: what steps write back and
    // frames interpolate (sleeping ragdoll parts are many and need neither).
    std::vector<Rigidbody*> live_;
    std::vector<Rigidbody*> writeOrder_;  // WriteBodies' lists, their storage kept between steps
    std::vector<Rigidbody*> writeSorted_;
    static constexpr std::size_t kNotLive = static_cast<std::size_t>(-1);
    std::vector<CharacterJoint*> joints_;
    std::vector<Collider*> dirtyColliders_;
    std::vector<Rigidbody*> dirtyBodies_;
    std::uint64_t nextSerial_ = 1;

    ContactTracker triggers_;
    ContactTracker collisions_;
    std::vector<Collision> collisionData_;              // payloads of this step's solid contacts (A's view)
    std::vector<const btCollisionObject*> candidates_;  // a query's broadphase finds, kept between queries
    // States of what left the world, given again to what enters: a ragdoll's parts and joints
    // enter with every fall and leave when it ends, and a fight has many falls.
    std::vector<std::unique_ptr<detail::ColliderState>> spareColliders_;
    std::vector<std::unique_ptr<detail::BodyState>> spareBodies_;
    std::vector<std::unique_ptr<detail::JointState>> spareJoints_;

    unsigned filterRevision_ = 0;
    glm::vec3 gravity_{0.0f};
    bool aabbsStale_ = false;
    double simTime_ = 0.0;
    float lastStep_ = 0.02f;
    int steps_ = 0;
    bool stepping_ = false;
};

}  // namespace engine
