#pragma once
// Implemented by components that want to hear about solid contacts (two non-trigger colliders
// touching, at least one on a dynamic body). Delivered like trigger contacts (see
// ITriggerHandler): after each physics step, to both sides and their bodies' objects.
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace engine
