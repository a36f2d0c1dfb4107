#pragma once
// The root record of the save: the player and the progress of every stage worth keeping.
#include <memory>
#include <vector>

#include "game/data/StageSaveData.h"
#include "game/data/UserData.h"

namespace game {

class GameData {
public:
    // Shared, as the .NET build shares it: the data manager hands this one record to everyone.
    // A save may hold no player at all, so it can be empty.
    std::shared_ptr<UserData> user = std::make_shared<UserData>();
    std::vector<StageSaveData> stages;
};

}  // namespace game
