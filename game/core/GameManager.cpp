#include "game/core/GameManager.h"

#include "engine/platform/PublisherSdk.h"

namespace game {

void GameManager::Awake() {
    engine::PublisherSdk::AddReadyListener(&GameManager::OnSdkReady);
    engine::PublisherSdk::Initialize();
}

}  // namespace game
