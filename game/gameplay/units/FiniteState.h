#pragma once
// The base of every state a fighting unit can be in: standing, moving to a target, attacking,
// jumping, dying, celebrating. States are plain objects held by std::shared_ptr; the unit keeps
// its reusable ones and the machine keeps the current one. The state events carry a weak
// reference, so nobody on the bus keeps a state alive.
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/gameplay/events/EventID.h"
#include "game/gameplay/events/StateRef.h"

namespace game {

class FiniteStateMachine;

// What ChangeState hands to Enter: anything, or nothing.
using FiniteStateData = std::any;

class FiniteState : public std::enable_shared_from_this<FiniteState> {
public:
    // A moving unit this close to where it goes counts as arrived.
    static constexpr float STOPPING_DISTANCE = 0.5f;

    // Called by the state when it has finished by itself (a timed state when its time is up).
    // Never empty unless a caller empties it; owners put their own step in after creating it.
    std::function<void()> OnDone;
    FiniteStateMachine* finiteStateMachine = nullptr;

    FiniteState(engine::GameObject* go, FiniteStateMachine* fsm);
    virtual ~FiniteState() = default;
    FiniteState(const FiniteState&) = delete;
    FiniteState& operator=(const FiniteState&) = delete;

    engine::GameObject* source() const { return source_.get(); }
    void source(engine::GameObject* go) { source_ = go; }

    virtual void Enter(const FiniteStateData& data);
    // Every frame, before DoUpdate.
    virtual void HandleInput();
    virtual void DoUpdate();
    // Every physics step.
    virtual void DoFixedUpdate();
    virtual void Exit();
    // Finish early.
    virtual void Cancel();
    // Whether an ally in this state still stands in its crowd's formation and follows its point.
    virtual bool keepsFormation() const { return false; }

    // The class name ("AttackFiniteState"), worked out once for each class and kept for the run.
    const std::string& name() const;
    // What the state events carry.
    StateRef ref() const;

    // The do-nothing step every new state starts with.
    static void Nothing() {}

protected:
    // Posts OnFSMStateEnter / OnFSMStateExit with this state.
    void PostStateEvent(EventID id) const;

private:
    engine::Handle<engine::GameObject> source_;
    mutable const std::string* name_ = nullptr;
};

}  // namespace game
