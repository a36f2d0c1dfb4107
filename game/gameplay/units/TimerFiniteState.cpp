#include "game/gameplay/units/TimerFiniteState.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageFSMUpdate.h"

namespace game {

TimerFiniteState::TimerFiniteState(Character* character, FiniteStateMachine* stateMachine, float time)
    : CharacterFinitState(character, stateMachine) {
    totalTime(time);
}

float TimerFiniteState::process() const {
    const float total = totalTime_ > 0.0f ? totalTime_ : 1.0f;
    return std::clamp(elapsedTime / total, 0.0f, 1.0f);
}

void TimerFiniteState::Enter(const FiniteStateData& data) {
    CharacterFinitState::Enter(data);
    elapsedTime = 0.0f;
    isTimeOut = false;
}

void TimerFiniteState::DoUpdate() {
    if (isTimeOut) return;
    if (elapsedTime >= totalTime_) {
        isTimeOut = true;
        // The step may change the state and drop this one, callback and all: the state is kept
        // alive through the call and the callback taken out of it (a move, not a copy that
        // would allocate for a callback with captures), then put back unless a new one was set.
        if (!OnDone) return;
        if (std::shared_ptr<FiniteState> keep = weak_from_this().lock()) {
            auto done = std::move(OnDone);
            OnDone = nullptr;
            done();
            if (!OnDone) OnDone = std::move(done);
        } else if (auto done = OnDone) {
            done();
        }
        return;
    }
    PostEvent(EventID::OnFSMStateUpdate,
              MessageFSMUpdate(weak_from_this(), process(), elapsedTime, totalTime_));
    elapsedTime += engine::Time::deltaTime();
}

}  // namespace game
