#include "game/gameplay/level/InteractFinish.h"

#include "engine/content/Registry.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"

namespace game {

THRONG_COMPONENT(InteractFinish);

// Only the first entry counts: the state is no longer Play afterwards.
void InteractFinish::OnTriggerEnter(engine::Collider&) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    GameStateManager::Finishing(InteractType::FinishGame);
}

}  // namespace game
