#pragma once
// The end of a stage without a finale: the first ally in wins it at once.
#include "engine/core/Component.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class TriggerComplete : public engine::Component, public engine::ITriggerHandler {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TriggerComplete"; }
};

}  // namespace game
