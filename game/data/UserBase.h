#pragma once
// Who the player is; the root of the player record.
#include <string>

#include "game/util/NetString.h"

namespace game {

class UserBase {
public:
    NetString id = std::string();
    NetString email = std::string();
    NetString name = std::string();
};

}  // namespace game
