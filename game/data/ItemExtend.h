#pragma once
// Shortcuts the catalogs read: the player's purse and level, the stars of the stage catalog,
// and the unlock rule of an item.
//
// They read through `sources`, which the data manager points at its player record, its run-time
// stage catalog and its configuration. Left empty there is no player (no coins, level 0), no
// catalog (no stars) and no configuration (the stage choice then uses a fresh one).
#include <functional>

#include "game/data/SaveData.h"

namespace game {

class GameConfig;
class StagesAsset;
class UserData;

class ItemExtend {
public:
    struct Sources {
        std::function<UserData*()> user;
        std::function<StagesAsset*()> stages;
        std::function<GameConfig*()> config;
    };
    static inline Sources sources;

    // What the sources give now; nullptr for an empty source or one that has nothing yet.
    static UserData* user();
    static StagesAsset* stages();
    static GameConfig* config();

    static int totalCoin();     // the player's coin
    static int totalDiamond();  // the player's diamond
    static int userLevel();     // the player's level
    static int totalStar();     // star summed over the run-time stage catalog

    // Whether the player could unlock the item now: Gold when the coins reach the price, Star
    // when the catalog's stars do, Ads always, anything else never.
    static bool IsCanUnlock(const SaveData& item);
    // The fields an item's copy keeps (index, name, flags, payment and price); the rest default.
    static SaveData Clone(const SaveData& item);
};

}  // namespace game
