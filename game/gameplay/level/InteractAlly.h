#pragma once
// A free ally waiting on the road. The first ally of the crowd to touch it recruits it: the
// figure hides and the crowd spawns a new member where it stood.
#include "engine/core/Component.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class InteractAlly : public engine::Component, public engine::ITriggerHandler {
public:
    bool isPickUp = false;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "InteractAlly"; }
};

}  // namespace game
