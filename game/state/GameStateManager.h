#pragma once
// Holds the global game state, the state before it and the data of the latest change, and
// tells every subscriber when the state changes. There is no transition table: anyone may set
// any state; only setting the state that is already current is suppressed.
//
// Exists once, in the start-up scene. Everything it offers is static.
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "game/state/GameState.h"

namespace game {

class GameStateManager : public engine::Component {
public:
    GameState current = GameState::None;
    GameState lastState = GameState::None;

    static inline engine::Handle<GameStateManager> instance;
    // Mirrors the application's pause: true while in the background.
    static inline bool isBusy = false;
    // (current, last, data), the values taken once before the first subscriber is called.
    static inline engine::Notification<GameState, GameState, const StateData&> OnStateChanged;
    static inline StateData stateChangedData;

    static GameState CurrentState();
    static GameState LastState();

    // The setters: each stores `data` in stateChangedData, then sets the state.
    static void None(StateData data = {});
    static void LoadMain(StateData data = {});
    static void Idle(StateData data = {}, bool force = false);
    static void LoadGame(StateData data = {});
    static void Init(StateData data = {});
    static void Ready(StateData data = {});
    static void Play(StateData data = {});
    // Refused (nothing changes, not even the data) while a stage's result is being led in.
    static void Pause(StateData data = {});
    static bool PauseRefused(GameState state);
    static void Restart(StateData data = {});
    static void Next(StateData data = {});
    static void RebornContinue(StateData data = {});
    static void RebornCheckPoint(StateData data = {});
    static void WaitGameOver(StateData data = {});
    static void GameOver(StateData data = {});
    static void WaitComplete(StateData data = {});
    static void Complete(StateData data = {});
    static void Finishing(StateData data = {});
    static void Tutorial(StateData data = {});
    static void Shop(StateData data = {});
    static void Chatting(StateData data = {});
    static void Voting(StateData data = {});

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    bool wantsFrameCalls() const override { return false; }

private:
    static void Set(GameState state, StateData data);
    static void SetState(GameState state);
};

}  // namespace game
