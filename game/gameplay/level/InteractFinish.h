#pragma once
// The line where the road ends in the enemy finale: the first ally across it moves the game to
// Finishing with FinishGame as its data.
#include "engine/core/Component.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class InteractFinish : public engine::Component, public engine::ITriggerHandler {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "InteractFinish"; }
};

}  // namespace game
