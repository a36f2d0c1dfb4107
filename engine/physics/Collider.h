#pragma once
// The base of every collider. A collider on an object with a Rigidbody (or below one) moves
// with that body; a collider without one is static, and if a script moves its transform the
// physics world notices and moves it along (as a kinematic shape).
//
// Designer fields (isTrigger and the shape's own) are picked up at the next physics step.
// Disabling the collider, deactivating its object or destroying it ends its contacts: the
// other side hears OnTriggerExit / OnCollisionExit (after the next step; at once when the
// collider is destroyed, while it still exists). Its own object hears them too if it is
// still active.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct ColliderState;
}

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;

    // The body this collider belongs to: the nearest Rigidbody on its object or a parent.
    Rigidbody* attachedRigidbody() const;

    // The shape in the object's space, for the object's scale (`lossyScale`).
    virtual ColliderShape Describe(const glm::vec3& lossyScale) const = 0;

    bool wantsFrameCalls() const override { return false; }

    detail::ColliderState* physicsState() const { return state_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<detail::ColliderState> state_;
};

}  // namespace engine
