#pragma once
// The progress of one stage: what the save keeps per stage on top of the item record.
#include <cstdint>

#include "game/data/SaveData.h"

namespace game {

class StageSaveData : public SaveData {
public:
    int processIndex = 0;  // progress point within the stage; 0 again when the stage is drawn at random
    int totalPlay = 0;     // runs started on this stage
    int star = 0;          // best stars reached
    int process = 0;       // best progress reached, whole percent 0..100
    int score = 0;
    int combo = 0;
    float time = 0;
    std::int64_t totalTimePlay = 0;  // seconds
    int totalRestart = 0;
    int totalReborn = 0;  // continues
    int totalPass = 0;
    int totalFail = 0;      // defeats
    int totalComplete = 0;  // victories
    UnlockType unlockBy = UnlockType::Star;
};

}  // namespace game
