#pragma once
// Sits on an armed fighter's animated model: its attack animation calls Ins_Fire at the moment the
// shot leaves the barrel, which tells the bus who fired at whom (the gun's flash listens).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class GunFireHelper : public engine::Component {
public:
    engine::Handle<engine::GameObject> source;  // the fighter that holds the gun

    // Called by an animation event.
    void Ins_Fire();

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "GunFireHelper"; }
};

}  // namespace game
