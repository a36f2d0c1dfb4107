#pragma once
// Where a continue puts the crowd back.
#include <cstdint>

#include "engine/core/EnumList.h"

namespace game {

#define THRONG_REBORN_TYPES(X)                  \
    X(Continue, 0)   /* where the crowd died */ \
    X(Checkpoint, 1) /* at the last checkpoint */

enum class RebornType : std::int32_t { THRONG_REBORN_TYPES(THRONG_ENUM_MEMBER) };

// "Continue", ...; nullptr for a value without a name.
inline THRONG_ENUM_NAMES(RebornType, THRONG_REBORN_TYPES, const char* RebornTypeName, nullptr)

}  // namespace game
