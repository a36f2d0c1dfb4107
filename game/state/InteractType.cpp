#include "game/state/InteractType.h"

namespace game {

const char* ToString(InteractType t) {
    switch (t) {
        case InteractType::Ally: return "Ally";
        case InteractType::Baseball_bat: return "Baseball_bat";
        case InteractType::Glass: return "Glass";
        case InteractType::Hammer: return "Hammer";
        case InteractType::Glasses: return "Glasses";
        case InteractType::Shield: return "Shield";
        case InteractType::FinishGame: return "FinishGame";
        case InteractType::FinishBoss: return "FinishBoss";
        case InteractType::FinishBossDeath: return "FinishBossDeath";
        case InteractType::FinishBossComplete: return "FinishBossComplete";
        case InteractType::FinishBossNoWeapon: return "FinishBossNoWeapon";
    }
    return "Unknown";
}

}  // namespace game
