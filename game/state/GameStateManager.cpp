#include "game/state/GameStateManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Trace.h"

namespace game {

THRONG_COMPONENT(GameStateManager);

GameState GameStateManager::CurrentState() {
    GameStateManager* m = instance.get();
    return m ? m->current : GameState::None;
}

GameState GameStateManager::LastState() {
    GameStateManager* m = instance.get();
    return m ? m->lastState : GameState::None;
}

void GameStateManager::Awake() { instance = this; }

void GameStateManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void GameStateManager::OnApplicationPause(bool paused) { isBusy = paused; }

void GameStateManager::Set(GameState state, StateData data) {
    stateChangedData = std::move(data);
    SetState(state);
}

void GameStateManager::SetState(GameState state) {
    GameStateManager* m = instance.get();
    if (!m) return;
    m->lastState = m->current;  // on every attempt, also a repeated one
    if (state == m->current) return;
    m->current = state;
    // Taken once: a subscriber that sets another state does not change what the rest receive.
    const GameState now = m->current;
    const GameState last = m->lastState;
    const StateData data = stateChangedData;
    engine::Trace::State(ToString(now), ToString(last), StateDataText::Describe(data));
    OnStateChanged.Invoke(now, last, data);
}

void GameStateManager::None(StateData data) { Set(GameState::None, std::move(data)); }
void GameStateManager::LoadMain(StateData data) { Set(GameState::LoadMain, std::move(data)); }
void GameStateManager::Idle(StateData data, bool force) {
    // The forced None goes out with the previous setter's data, as it has not been replaced yet.
    if (force) SetState(GameState::None);
    Set(GameState::Idle, std::move(data));
}
void GameStateManager::LoadGame(StateData data) { Set(GameState::LoadGame, std::move(data)); }
void GameStateManager::Init(StateData data) { Set(GameState::Init, std::move(data)); }
void GameStateManager::Ready(StateData data) { Set(GameState::Ready, std::move(data)); }
void GameStateManager::Play(StateData data) { Set(GameState::Play, std::move(data)); }
void GameStateManager::Pause(StateData data) {
    // A touch resumes into Play. In a lead-in the result is already decided: resuming there would
    // leave the run in Play and the result screen would never come, so the lead-ins refuse it.
    if (PauseRefused(CurrentState())) return;
    Set(GameState::Pause, std::move(data));
}

bool GameStateManager::PauseRefused(GameState state) {
    return state == GameState::WaitComplete || state == GameState::WaitGameOver;
}
void GameStateManager::Restart(StateData data) { Set(GameState::Restart, std::move(data)); }
void GameStateManager::Next(StateData data) { Set(GameState::Next, std::move(data)); }
void GameStateManager::RebornContinue(StateData data) { Set(GameState::RebornContinue, std::move(data)); }
void GameStateManager::RebornCheckPoint(StateData data) { Set(GameState::RebornCheckPoint, std::move(data)); }
void GameStateManager::WaitGameOver(StateData data) { Set(GameState::WaitGameOver, std::move(data)); }
void GameStateManager::GameOver(StateData data) { Set(GameState::GameOver, std::move(data)); }
void GameStateManager::WaitComplete(StateData data) { Set(GameState::WaitComplete, std::move(data)); }
void GameStateManager::Complete(StateData data) { Set(GameState::Complete, std::move(data)); }
void GameStateManager::Finishing(StateData data) { Set(GameState::Finishing, std::move(data)); }
void GameStateManager::Tutorial(StateData data) { Set(GameState::Tutorial, std::move(data)); }
void GameStateManager::Shop(StateData data) { Set(GameState::InShop, std::move(data)); }
void GameStateManager::Chatting(StateData data) { Set(GameState::Chatting, std::move(data)); }
void GameStateManager::Voting(StateData data) { Set(GameState::Voting, std::move(data)); }

}  // namespace game
