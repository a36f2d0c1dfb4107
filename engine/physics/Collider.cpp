/*
 * Ties a collider's life to the physics world: enabling registers it, disabling unregisters it,
 * and OnDestroy reports it to the current world. The destructor clears whatever tie is left.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Without state the current world is still asked to forget the collider, as it could hold a
    // pointer to it.
    if (PhysicsWorld* w = state_ ? state_->world : PhysicsWorld::Current()) {
        w->Forget(*this);  // nobody can be told about a collider that is half gone
        w->Unregister(*this);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // The cached body counts only while the state is not dirty; otherwise the parents are
    // searched.
    if (state_ && !state_->dirty) return state_->attached;
    return GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Ensure()) w->Register(*this);
}

void Collider::OnDisable() {
    if (state_) state_->world->Unregister(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Destroyed(*this);
}

}  // namespace engine
