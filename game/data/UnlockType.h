#pragma once
// How a catalog item is unlocked. Saves store it as .NET stores an enum, by its 32-bit value, and
// any value reads back, named or not.
#include <cstdint>

namespace game {

enum class UnlockType : std::int32_t {
    None = 0,
    Gold = 1,
    Gem = 2,
    Ads = 3,
    Star = 4,
    All = 9999,
};

// "Gold", ...; nullptr for a value without a name.
inline const char* UnlockTypeName(UnlockType t) {
    switch (t) {
        case UnlockType::None:
            return "None";
        case UnlockType::Gold:
            return "Gold";
        case UnlockType::Gem:
            return "Gem";
        case UnlockType::Ads:
            return "Ads";
        case UnlockType::Star:
            return "Star";
        case UnlockType::All:
            return "All";
    }
    return nullptr;
}

}  // namespace game
