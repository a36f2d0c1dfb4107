#pragma once
// The kind of a pick-up, and the data of the Finishing state.
#include <cstdint>

#include "engine/core/EnumList.h"

namespace game {

// The names are what content writes for a pick-up and the trace for the Finishing state.
#define THRONG_INTERACT_TYPES(X) \
    X(Ally, 0)                   \
    X(Baseball_bat, 1)           \
    X(Glass, 2)                  \
    X(Hammer, 3)                 \
    X(Glasses, 4)                \
    X(Shield, 5)                 \
    X(FinishGame, 6)             \
    X(FinishBoss, 7)             \
    X(FinishBossDeath, 8)        \
    X(FinishBossComplete, 9)     \
    X(FinishBossNoWeapon, 10)

enum class InteractType : std::int32_t { THRONG_INTERACT_TYPES(THRONG_ENUM_MEMBER) };

const char* ToString(InteractType t);

}  // namespace game
