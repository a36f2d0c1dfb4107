#pragma once
#include "engine/core/GameObject.h"

namespace game {

// Declared for completeness; nothing makes one.
struct MessageDamage {
    engine::Handle<engine::GameObject> source;
    engine::Handle<engine::GameObject> attacker;
};

// Declared for completeness; nothing makes one.
struct MessageEdge {
    float minX = 0.0f;
    float maxX = 0.0f;
};

}  // namespace game
