#pragma once

namespace game {

// A boss's health: the bar shows (maxHp - curent) / maxHp.
struct MessageHP {
    int maxHp = 0;
    int curent = 0;
};

}  // namespace game
