#pragma once
// The common record of a catalog item (stage, skin, weapon), and the compact form that is saved
// for an item. Fields are public: catalogs and saves read and write them directly.
#include <string>

#include "game/data/UnlockType.h"
#include "game/util/NetString.h"

namespace game {

class SaveData {
public:
    NetString name = std::string();  // display name; a current item without one counts as missing
    NetString id = std::string();    // the key by which saved records find their item
    NetString idThumb = std::string();
    int index = 0;  // position in its catalog
    NetString description = std::string();
    UnlockType unlockType = UnlockType::Star;
    int unlockPrice = 1;  // in the unlock type's currency; negative keeps it out of the unlocked list
    bool isUnlocked = false;
    bool isSelected = false;  // the current item of its catalog
    int count = 0;            // times used (for stages: runs started)
    int countHit = 0;
    int unlockPay = 0;  // paid towards unlocking; an item with some paid is saved even while locked

    SaveData() = default;
    SaveData(int index, std::string id, std::string name, std::string description, bool isSelected,
             bool isUnlocked, int unlockPrice, UnlockType unlockType);
};

}  // namespace game
