/*
 * Calls WaitComplete when a collider enters during play; entries in any other state are ignored.
 */
#include "game/gameplay/level/TriggerComplete.h"

#include "engine/content/Registry.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(TriggerComplete);

void TriggerComplete::OnTriggerEnter(engine::Collider&) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    GameStateManager::WaitComplete();
}

}  // namespace game
