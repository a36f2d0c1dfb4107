#pragma once
// The kind of a pick-up, and the data of the Finishing state.
#include <cstdint>

namespace game {

enum class InteractType : std::int32_t {
    Ally = 0,
    Baseball_bat = 1,
    Glass = 2,
    Hammer = 3,
    Glasses = 4,
    Shield = 5,
    FinishGame = 6,
    FinishBoss = 7,
    FinishBossDeath = 8,
    FinishBossComplete = 9,
    FinishBossNoWeapon = 10,
};

const char* ToString(InteractType t);

}  // namespace game
