#pragma once
// One stage as a server would list it: what it is and how it unlocks, without progress.
#include <string>

#include "game/data/UnlockType.h"

namespace game {

class StageCloud {
public:
    int index = 1;
    std::string name;
    std::string id;
    std::string description;
    bool publish = true;
    int unlockPrice = 1;
    UnlockType unlockType = UnlockType::Star;
};

}  // namespace game
