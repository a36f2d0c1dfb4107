/*
 * Adds the ready listener before initializing the service, so a signal raised during Initialize
 * already finds it.
 */
#include "game/core/GameManager.h"

#include "engine/content/Registry.h"
#include "engine/services/PublisherSdk.h"

namespace game {

THRONG_COMPONENT(GameManager);

void GameManager::Awake() {
    engine::PublisherSdk::AddReadyListener(&GameManager::OnSdkReady);
    engine::PublisherSdk::Initialize();
}

}  // namespace game
