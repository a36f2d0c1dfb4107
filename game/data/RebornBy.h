#pragma once
// What a continue costs the player.
#include <cstdint>

#include "engine/core/EnumList.h"

namespace game {

#define THRONG_REBORN_BY(X) X(Free, 0) X(Gold, 1) X(Gem, 2) X(Ads, 3)

enum class RebornBy : std::int32_t { THRONG_REBORN_BY(THRONG_ENUM_MEMBER) };

// "Free", ...; nullptr for a value without a name.
inline THRONG_ENUM_NAMES(RebornBy, THRONG_REBORN_BY, const char* RebornByName, nullptr)

}  // namespace game
