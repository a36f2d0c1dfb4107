#pragma once
#include "engine/core/GameObject.h"

namespace game {

enum class AnimationID : int { None = 0, Attack = 1 };

// An animation event relayed onto the bus.
struct MessageAnimator {
    AnimationID animId = AnimationID::None;
    engine::Handle<engine::GameObject> source;
};

}  // namespace game
