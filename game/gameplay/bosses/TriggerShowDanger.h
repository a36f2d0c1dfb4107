#pragma once
// The warning zone of an attack point: the first body through it shows the point's marker and
// tells the invisible boss where to lurk. It fires once for its life.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class TriggerShowDanger : public engine::Component, public engine::ITriggerHandler {
public:
    bool isTrigger = false;
    engine::Handle<engine::GameObject> parent;  // the point's root, which carries its PointBossAttack

    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TriggerShowDanger"; }
};

}  // namespace game
