#pragma once

namespace game {

// The data of the Ready state (not a bus payload): the stage that is about to be played.
struct MessageGSReady {
    int stageIndex = 0;
    int enemyTotal = 0;
};

}  // namespace game
