/*
 * Registers the joint with the physics world while it is enabled and takes it out on disable or
 * destruction, through the world its state points to.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
    if (state_) state_->world->Unregister(*this);
}

// State can exist without a constraint, so both are tested.
bool CharacterJoint::isConnected() const { return state_ && state_->constraint; }

void CharacterJoint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Ensure()) w->Register(*this);
}

void CharacterJoint::OnDisable() {
    if (state_) state_->world->Unregister(*this);
}

}  // namespace engine
