#pragma once
// What a continue costs the player.
#include <cstdint>

namespace game {

enum class RebornBy : std::int32_t {
    Free = 0,
    Gold = 1,
    Gem = 2,
    Ads = 3,
};

// "Free", ...; nullptr for a value without a name.
inline const char* RebornByName(RebornBy t) {
    switch (t) {
        case RebornBy::Free:
            return "Free";
        case RebornBy::Gold:
            return "Gold";
        case RebornBy::Gem:
            return "Gem";
        case RebornBy::Ads:
            return "Ads";
    }
    return nullptr;
}

}  // namespace game
