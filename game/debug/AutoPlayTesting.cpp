/*
 * Start only launches a coroutine, which switches to Init, yields one frame and then calls Play.
 */
#include "game/debug/AutoPlayTesting.h"

#include "engine/content/Registry.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(AutoPlayTesting);

void AutoPlayTesting::Start() { StartRoutine(DoAutoPlay()); }

engine::Routine AutoPlayTesting::DoAutoPlay() {
    GameStateManager::Init();
    co_await engine::NextFrame{};
    GameStateManager::Play();
}

}  // namespace game
