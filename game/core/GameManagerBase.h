/*
 * Ties a manager to the game's state machine. Awake publishes the object in `instance`, Start
 * subscribes Dispatch to the state notification, and from then on a state change ends in one
 * virtual handler; OnDestroy undoes both steps. A manager that overrides one of these three has to
 * call the base version too, or it is not found, hears no states, or stays subscribed after its
 * death. The slow motion helpers are separate from this path and only pass their arguments on to
 * SlowMotion.
 */
#pragma once
// The common base of the top-level managers: subscribes to the game state and calls one
// handler per state. Generic over the concrete manager, which it publishes in `instance`.
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "game/state/GameStateManager.h"

namespace game {

// T must be the very class that derives from this one, as in GameCoreManager :
// GameManagerBase<GameCoreManager>, because the casts of `this` to T* rely on it.
template <class T>
class GameManagerBase : public engine::Component {
public:
    // Every T has its own handle, since each instantiation of the template has its own statics. It
    // is empty until Awake has run.
    static inline engine::Handle<T> instance;

    // The pure virtual handlers, here and in the protected part, must be written by a concrete
    // manager before it compiles. Those with an empty body are for states a manager may ignore.
    virtual void IdleGame(const StateData& data) = 0;
    virtual void LoadGame(const StateData& data) = 0;
    virtual void InitGame(const StateData& data) = 0;
    virtual void PlayGame(const StateData& data) = 0;
    virtual void PauseGame(const StateData& data) = 0;
    virtual void ResumeGame(const StateData& data) = 0;
    virtual void RestartGame(const StateData& data) = 0;
    virtual void NextGame(const StateData& data) = 0;
    virtual void GoToFinishing(const StateData& /*data*/) {}

    // Slows game time from 1 to `endValue` over `timeAnimation` real seconds (cubic ease-out).
    static void DOSlowMotion(float endValue, float timeAnimation, std::function<void()> actionOnDone = {});
    // Brings game time back to 1 from where it is, after `timeDelay` real seconds.
    static void DOStopSlowMotion(float timeAnimation, float timeDelay,
                                 std::function<void()> actionOnDone = {});

    // Routes a state change to its handler.
    void Dispatch(GameState current, GameState last, const StateData& data) {
        // There is no default case: a state newly added to GameState reaches no handler until it
        // is listed here, and a compiler that checks enum switches can then point it out.
        switch (current) {
            case GameState::LoadMain:
                LoadMain(data);
                break;
            case GameState::Idle:
                IdleGame(data);
                break;
            case GameState::LoadGame:
                LoadGame(data);
                break;
            case GameState::Init:
                InitGame(data);
                break;
            case GameState::Ready:
                ReadyGame(data);
                break;
            // Play is entered both to start and to resume, and the previous state tells which:
            // Pause to Play calls ResumeGame, while Ready to Play calls PlayGame.
            case GameState::Play:
                if (last == GameState::Pause)
                    ResumeGame(data);
                else
                    PlayGame(data);
                break;
            case GameState::Pause:
                PauseGame(data);
                break;
            case GameState::RebornContinue:
                RebornContinueGame(data);
                break;
            case GameState::RebornCheckPoint:
                RebornCheckPointGame(data);
                break;
            case GameState::WaitGameOver:
                WaitingGameOver(data);
                break;
            case GameState::GameOver:
                GameOver(data);
                break;
            case GameState::WaitComplete:
                WaitingGameComplete(data);
                break;
            case GameState::Complete:
                CompleteGame(data);
                break;
            case GameState::Restart:
                RestartGame(data);
                break;
            case GameState::Next:
                NextGame(data);
                break;
            case GameState::Tutorial:
                TutotialGame(data);
                break;
            case GameState::InShop:
                GoToShop(data);
                break;
            case GameState::Chatting:
                GoToChatting(data);
                break;
            case GameState::Voting:
                GoToVoting(data);
                break;
            case GameState::Finishing:
                GoToFinishing(data);
                break;
            // These two states have no handler; naming them keeps the switch complete.
            case GameState::None:
            case GameState::WaitReborn:
                break;
        }
    }

    void Awake() override {
        // If a second object of the same T wakes up, it replaces the first one here.
        instance = static_cast<T*>(this);
        // Each manager built on this base sets the same two values, so it does not matter which of
        // them wakes last.
        engine::Time::vSyncCount(0);
        engine::Time::targetFrameRate(60);
    }
    void Start() override {
        GameStateManager::OnStateChanged.Add(engine::Bind<&GameManagerBase::Dispatch>(this));
        // Remembers that Start ran, as an object destroyed before that has nothing to unsubscribe.
        subscribed_ = true;
    }
    // Managers live for the whole run; when one does go (a world torn down), it must not stay
    // subscribed to a notification that outlives it.
    void OnDestroy() override {
        if (subscribed_)
            GameStateManager::OnStateChanged.Remove(engine::Bind<&GameManagerBase::Dispatch>(this));
        subscribed_ = false;
        // Compared first, so that an older object going away does not clear the handle of the one
        // that replaced it.
        if (instance.get() == static_cast<T*>(this)) instance.reset();
    }

protected:
    // Protected handlers are reached through Dispatch or from a derived class, not by outside
    // callers.
    virtual void WaitingGameOver(const StateData& data) = 0;
    virtual void WaitingGameComplete(const StateData& data) = 0;
    virtual void RebornContinueGame(const StateData& data) = 0;
    virtual void RebornCheckPointGame(const StateData& data) = 0;
    virtual void GameOver(const StateData& data) = 0;
    virtual void CompleteGame(const StateData& data) = 0;
    virtual void ReadyGame(const StateData& data) = 0;
    virtual void LoadMain(const StateData& /*data*/) {}
    virtual void TutotialGame(const StateData& /*data*/) {}
    virtual void GoToShop(const StateData& /*data*/) {}
    virtual void GoToChatting(const StateData& /*data*/) {}
    virtual void GoToVoting(const StateData& /*data*/) {}

private:
    bool subscribed_ = false;
};

}  // namespace game

#include "game/core/SlowMotion.h"

namespace game {
template <class T>
void GameManagerBase<T>::DOSlowMotion(float endValue, float timeAnimation,
                                      std::function<void()> actionOnDone) {
    // The start is given as 1 whatever the scale is at that moment: DOSlowMotion(0.2, 0.5) passes
    // on 1 to 0.2 over 0.5 seconds, with no delay.
    SlowMotion::To(1.0f, endValue, timeAnimation, 0.0f, std::move(actionOnDone));
}
template <class T>
void GameManagerBase<T>::DOStopSlowMotion(float timeAnimation, float timeDelay,
                                          std::function<void()> actionOnDone) {
    // Here -1 is no speed but stands for starting from the current scale: DOStopSlowMotion(0.3, 1)
    // waits 1 second, then takes 0.3 seconds to reach 1.
    SlowMotion::To(-1.0f, 1.0f, timeAnimation, timeDelay, std::move(actionOnDone));
}
}  // namespace game
