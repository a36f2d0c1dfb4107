#pragma once
// A character state that lasts a set time, then calls OnDone once. While it runs it posts
// OnFSMStateUpdate every frame with how far it has got. Entering it again starts the clock
// over. The attack and jump states are built on it.
#include "game/gameplay/units/CharacterFinitState.h"

namespace game {

class TimerFiniteState : public CharacterFinitState {
public:
    float elapsedTime = 0.0f;  // seconds since it was last entered
    bool isTimeOut = false;

    TimerFiniteState(Character* character, FiniteStateMachine* stateMachine, float time);

    float totalTime() const { return totalTime_; }
    void totalTime(float v) { totalTime_ = v; }
    // elapsedTime / totalTime in 0..1 (a duration of 0 or less counts as 1 second here).
    float process() const;

    void Enter(const FiniteStateData& data) override;
    // OnDone in the first frame whose elapsed time has reached totalTime; until then an update
    // message (carrying the elapsed time before this frame's) and the frame's time added.
    void DoUpdate() override;

private:
    float totalTime_ = 0.0f;
};

}  // namespace game
