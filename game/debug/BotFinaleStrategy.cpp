/*
 * Plays the Finishing state when its data holds FinishGame, lifting the finger once in Begin
 * because Frame does nothing afterwards.
 */
#include "game/debug/BotFinaleStrategy.h"

#include <any>

#include "game/debug/AutoPilot.h"
#include "game/state/InteractType.h"

namespace game {

bool BotFinaleStrategy::Plays(GameState state, const StateData& data) const {
    const auto* kind = std::any_cast<InteractType>(&data);
    return state == GameState::Finishing && kind && *kind == InteractType::FinishGame;
}

void BotFinaleStrategy::Begin(AutoPilot& bot) { bot.Release(); }

}  // namespace game
