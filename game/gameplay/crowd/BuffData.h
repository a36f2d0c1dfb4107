#pragma once
// One timed power-up of the crowd, named by the event identifier that starts it. Activating a
// running buff restarts its full time: buffs never stack.
#include "game/gameplay/events/EventID.h"

namespace game {

struct BuffData {
    bool active = false;
    float totalTime = 10.0f;  // seconds
    EventID eventOn = EventID::None;
    float elapsed = 0.0f;  // seconds since the last activation

    void Acite();
    void Deactive();
    void DoUpdate(float dt);
};

}  // namespace game
