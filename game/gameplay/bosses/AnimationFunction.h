#pragma once
// Sits on a boss's model: the strike animation's events call these, and they tell the bus when
// the blow lands, when it is over and when the attack has ended.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Boss;

class AnimationFunction : public engine::Component {
public:
    engine::Handle<Boss> bos;  // whose strike this is

    void ShowAttackAnimfunction() {}
    void HideAttackAnimfunction();  // the attack is over
    void AttackDamge();             // the damage window opens on the point being struck
    void EndAttackDamge();          // and closes
    void ShowFxImpact();

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "AnimationFunction"; }
};

}  // namespace game
