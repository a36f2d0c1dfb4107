#include "game/debug/BotBossStrategy.h"

#include <any>

#include "game/debug/AutoPilot.h"
#include "game/debug/BossFinishPilot.h"
#include "game/debug/BossPilot.h"
#include "game/state/InteractType.h"

namespace game {

bool BotBossStrategy::Plays(GameState state, const StateData& data) const {
    const auto* kind = std::any_cast<InteractType>(&data);
    return state == GameState::Finishing && kind && *kind == InteractType::FinishBoss;
}

// The finger's finishes (taps, swipes) first; the others wait for the auto-win.
void BotBossStrategy::Frame(AutoPilot&) {
    if (BossPilot::handsOff) return;  // told to win by the auto-win: no finger at all
    if (!BossFinishPilot::Finish()) BossPilot::Finish();
}

}  // namespace game
