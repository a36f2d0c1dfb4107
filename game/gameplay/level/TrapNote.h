#pragma once
// A pressure plate: the first ally to step on it while playing sinks it and, once it is down,
// fires the swinging trap whose `parent` is this plate's `objParent`.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class TrapNote : public engine::Component, public engine::ITriggerHandler {
public:
    engine::Handle<engine::GameObject> objParent;
    bool isPickUp = false;  // pressed; a plate works once

    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TrapNote"; }
};

}  // namespace game
