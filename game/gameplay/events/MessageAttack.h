#pragma once
// Who attacks whom, how hard, how long the attack lasts and how long after the hit the victim dies.
#include "engine/core/GameObject.h"

namespace game {

struct MessageAttack {
    engine::Handle<engine::GameObject> attacker;  // empty for a trap
    engine::Handle<engine::GameObject> victim;
    float damage = 0.0f;  // deals damage only above 0
    float time = 0.0f;    // seconds the attack state lasts
    float delay = 0.0f;   // seconds from the hit to the death
};

}  // namespace game
