#pragma once
// How a catalog item is unlocked. Saves store it as .NET stores an enum, by its 32-bit value, and
// any value reads back, named or not.
#include <cstdint>

#include "engine/core/EnumList.h"

namespace game {

#define THRONG_UNLOCK_TYPES(X) X(None, 0) X(Gold, 1) X(Gem, 2) X(Ads, 3) X(Star, 4) X(All, 9999)

enum class UnlockType : std::int32_t { THRONG_UNLOCK_TYPES(THRONG_ENUM_MEMBER) };

// "Gold", ...; nullptr for a value without a name.
inline THRONG_ENUM_NAMES(UnlockType, THRONG_UNLOCK_TYPES, const char* UnlockTypeName, nullptr)

}  // namespace game
