// Colliders: their Bullet shapes, where each belongs (on a body or standing on its own), and
// following scripts that move or reshape them.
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
// Colliders

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    // Starts at the collider's own object and climbs, so the nearest body wins. A Rigidbody
    // without state is not registered and is passed over in favour of one higher up.
    for (Transform* t = c.transform(); t; t = t->parent())
        if (auto* b = t->gameObject()->GetComponent<Rigidbody>(); b && b->state_) return b;
    return nullptr;
}

// Makes the shape for d and swaps it in wherever the old one is used: an owning body is queued for
// rebuilding, a standalone object is changed on the spot.
void PhysicsWorld::BuildShape(Collider& c, const ColliderShape& d) {
    ColliderState& s = *c.state_;
    std::unique_ptr<btCollisionShape> shape;
    s.empty = false;
    switch (d.kind) {
        case ColliderShape::Kind::Sphere:
            // Sizes have a small floor, so a zero or negative one still gives Bullet a usable
            // shape.
            shape = std::make_unique<btSphereShape>(std::max(d.radius, 1e-4f));
            break;
        case ColliderShape::Kind::Box:
            shape = std::make_unique<btBoxShape>(Bt(glm::max(d.halfExtents, glm::vec3(1e-4f))));
            break;
        case ColliderShape::Kind::Capsule: {
            // Bullet's capsule height leaves out the round caps: radius 0.3 with halfSegment 0.5
            // gives h = 1 and a total length of 1.6.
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
            // The false puts off the bounds, which would otherwise be worked out again for each
            // point. They are computed once below, after the margin is set, because they include
            // it.
            if (d.points)
                for (const glm::vec3& p : *d.points) hull->addPoint(Bt(p * d.pointScale), false);
            // Null or empty points give an empty hull, which is kept as a shape but stays out of
            // the world.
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
        // shapeDirty means the body is already on the dirty list; queueing it again would enter it
        // twice and overwrite its slot.
        if (!bs.shapeDirty) Queue(*s.owner);
    }
    // The old shape lives until this function returns, because s.object still points at it until
    // setCollisionShape below.
    std::unique_ptr<btCollisionShape> old = std::move(s.shape);
    s.shape = std::move(shape);
    s.applied = d;
    if (s.object) {
        bool had = s.object->getBroadphaseHandle() != nullptr;
        // The object leaves the world before its shape changes, so that no bounds or contacts of
        // the old shape stay behind. Adding does not depend on had: a hull that was empty enters
        // once it has points.
        if (had) dynamics_->removeCollisionObject(s.object.get());
        s.object->setCollisionShape(s.shape.get());
        if (!s.empty)
            dynamics_->addCollisionObject(s.object.get(), LayerBit(s.layer),
                                          Physics::GetLayerCollisionMask(s.layer));
    }
}

// Undoes whichever home Settle gave the collider: part of an owning body, or an object of its own
// that may ride on one. The shape itself is kept, so Settle can use it again.
void PhysicsWorld::Detach(Collider& c) {
    ColliderState& s = *c.state_;
    if (s.owner) {
        BodyState& bs = *s.owner->state_;
        if (bs.compound && s.shape) bs.compound->removeChildShape(s.shape.get());
        bs.colliders.erase(std::remove(bs.colliders.begin(), bs.colliders.end(), &c), bs.colliders.end());
        if (!bs.shapeDirty) Queue(*s.owner);
        s.owner = nullptr;
    } else if (s.attached && s.attached->state_) {
        auto& riders = s.attached->state_->riders;
        riders.erase(std::remove(riders.begin(), riders.end(), &c), riders.end());
    }
    if (s.object) {
        if (s.object->getBroadphaseHandle()) dynamics_->removeCollisionObject(s.object.get());
        s.object.reset();
    }
}

namespace {
// Only position and rotation apply here, as Describe was already given the scale. A centre of
// (0,1,0) on a transform at (5,0,0), turned 90 degrees about z, lands at (4,0,0).
btTransform ColliderFrame(const Collider& c, const ColliderShape& d) {
    Transform* t = c.transform();
    glm::vec3 p = t->position();
    glm::quat q = t->rotation();
    return btTransform(Bt(q), Bt(p + q * d.center));
}
}  // namespace

// Gives a trigger, or a collider without a body, its own collision object. The shape must exist by
// now; Settle sees to that.
void PhysicsWorld::MakeStandalone(Collider& c) {
    ColliderState& s = *c.state_;
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    o.setWorldTransform(ColliderFrame(c, s.applied));
    // Queries and the pair filter get from the Bullet object back to the collider through this
    // pointer. The proxy lives in the state, so the object must not outlive it.
    o.setUserPointer(&s.proxy);
    s.proxy.collider = &c;
    s.proxy.body = nullptr;
    s.proxy.attached = s.attached;
    s.proxy.trigger = s.appliedTrigger;
    s.proxy.dynamic = false;
    // This is only ever set here, not cleared, so a collider that a script once moved stays
    // kinematic when it is settled again.
    if (s.attached) s.proxy.moves = true;  // it rides on a body
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.appliedTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Kinematic replaces static and keeps the other flags: a riding trigger goes from 1 | 4 to 2 |
    // 4.
    if (s.proxy.moves)
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    // The world refreshes the bounds of active objects only, so a moving one must never fall
    // asleep, while a static one sleeps and costs nothing.
    o.forceActivationState(s.proxy.moves ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s.layer = c.gameObject()->layer();
    s.seenVersion = c.transform()->version();
    if (!s.empty)
        dynamics_->addCollisionObject(&o, LayerBit(s.layer), Physics::GetLayerCollisionMask(s.layer));
}

void PhysicsWorld::Settle(Collider& c) {
    ColliderState& s = *c.state_;
    s.dirty = false;
    // Detaching first leaves neither owner nor object, so BuildShape below merely replaces the
    // shape.
    Detach(c);
    s.scale = c.transform()->lossyScale();
    ColliderShape d = c.Describe(s.scale);
    if (!s.shape || d != s.applied) BuildShape(c, d);
    s.appliedTrigger = c.isTrigger;
    s.attached = FindBody(c);
    s.proxy.trigger = s.appliedTrigger;
    // Only solid colliders become part of a body. A trigger below a body keeps its own object and
    // rides along, so it can have its own contact flags and pairs.
    Rigidbody* owner = (!s.appliedTrigger && s.attached) ? s.attached : nullptr;
    if (owner) {
        s.owner = owner;
        BodyState& bs = *owner->state_;
        bs.colliders.push_back(&c);
        // Flush settles colliders before it rebuilds bodies, so the body queued here is rebuilt in
        // the same pass.
        if (!bs.shapeDirty) Queue(*owner);
    } else {
        MakeStandalone(c);
        // Through this list, Unregister for the body can release its riders and queue them for a
        // new home.
        if (s.attached) s.attached->state_->riders.push_back(&c);
    }
}

void PhysicsWorld::RefreshFilter(btCollisionObject& o, int layer) {
    btBroadphaseProxy* h = o.getBroadphaseHandle();
    // Without a handle the object is not in the world; it gets its group and mask when it is
    // added.
    if (!h) return;
    h->m_collisionFilterGroup = LayerBit(layer);
    h->m_collisionFilterMask = Physics::GetLayerCollisionMask(layer);
    // Bullet makes the proxy again from the group and mask it finds there, so both are set before
    // this call.
    dynamics_->refreshBroadphaseProxy(&o);
}

// Follows the transform, shape and layer of a collider, and tells whether the transform has
// changed since last seen. Step also calls it for riders once the bodies have been written back.
bool PhysicsWorld::SyncCollider(Collider& c) {
    ColliderState& s = *c.state_;
    Transform* t = c.transform();
    unsigned v = t->version();
    bool moved = v != s.seenVersion;
    if (moved) s.scale = t->lossyScale();
    ColliderShape d = c.Describe(s.scale);
    if (d != s.applied) BuildShape(c, d);
    // An owned collider has no object to move; its place follows from the body.
    if (!s.object) return moved;
    int layer = c.gameObject()->layer();
    // This comes after BuildShape, which may have put the object back under the old layer.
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
        // A kinematic object already has the right pairs, so new bounds are enough.
        dynamics_->updateSingleAabb(s.object.get());
    }
    return true;
}

// Step and SyncTransforms call Flush before and after this: the first settles what was already
// waiting, the second what is queued here.
void PhysicsWorld::PrepareColliders() {
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = *colliders_[i];
        ColliderState& s = *c.state_;
        if (s.dirty) continue;
        // Becoming a trigger or ceasing to be one changes where the collider belongs, so it needs
        // a full Settle, not just a new shape.
        if (c.isTrigger != s.appliedTrigger) {
            Queue(c);
            continue;
        }
        if (s.owner) {
            // Only reshaping is watched for here, at the scale kept in the state; BuildShape
            // queues the owner for the next Flush.
            ColliderShape d = c.Describe(s.scale);
            if (d != s.applied) BuildShape(c, d);
        } else {
            SyncCollider(c);
        }
    }
}

WorldShape PhysicsWorld::ShapeOf(const Collider& c) const {
    const ColliderState& s = *c.state_;
    // An owned collider is placed by its body's Bullet transform and its offset there, a
    // standalone one by its object; with neither, the engine transform is used.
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
    // The hull is borrowed from the collider, so the result must not be kept past its next
    // reshaping or removal.
    if (w.kind == ColliderShape::Kind::ConvexHull) w.hull = static_cast<const btConvexShape*>(s.shape.get());
    return w;
}

}  // namespace engine
