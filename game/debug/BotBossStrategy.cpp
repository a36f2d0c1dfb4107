#include "game/debug/BotBossStrategy.h"

#include <any>

#include "game/debug/AutoPilot.h"
#include "game/debug/BossPilot.h"
#include "game/gameplay/level/InteractType.h"

namespace game {

bool BotBossStrategy::Plays(GameState state, const StateData& data) const {
    const auto* kind = std::any_cast<InteractType>(&data);
    return state == GameState::Finishing && kind && *kind == InteractType::FinishBoss;
}

void BotBossStrategy::Frame(AutoPilot&) { BossPilot::Finish(); }

}  // namespace game
