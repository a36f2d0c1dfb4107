#pragma once
// The strike zone of an attack point: the first body through it sends the boss to smash the
// point's marker. It fires once for its life.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class TriggerBossAttack : public engine::Component, public engine::ITriggerHandler {
public:
    bool isTrigger = false;
    engine::Handle<engine::GameObject> pointAttack;  // the point's danger marker

    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TriggerBossAttack"; }
};

}  // namespace game
