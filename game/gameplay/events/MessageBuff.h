#pragma once
#include "game/gameplay/events/EventID.h"

namespace game {

// Which buff, and how far through it is.
struct MessageBuff {
    EventID eventID = EventID::None;
    float process = 0.0f;  // elapsed / totalTime
    float totalTime = 0.0f;
    float elapsed = 0.0f;
};

}  // namespace game
