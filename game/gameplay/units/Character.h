#pragma once
// The base of the units that fight one against one: allies, enemies and the boss built as a
// character. There are no hit points: a chase zone pairs two characters (each takes the other
// as target and runs at it), an attack zone makes both attack at once, and each attack, when
// it ends, damages the attacker's target, which dies a short delay later. So both fall.
//
// A concrete kind brings its own way of moving (GoToPoint, Move, StopMove, each calling the
// step here first) and needs an animator on its model, a rigid body, a collider and a
// navigation agent.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/events/EventParam.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/Unit.h"
#include "game/state/GameState.h"

namespace game {

class AttackFiniteState;
class MoveTargetFiniteState;

class Character : public Unit {
public:
    // The physics layer the dead lie on.
    static inline const std::string DEAD_LAYER = "DeadBody";

    engine::Handle<engine::GameObject> target;  // the opponent it chases and attacks
    float speedMoveTarget = 10.0f;
    engine::Handle<engine::Animator> anim;       // else the first one on the unit or below it
    engine::Handle<engine::Rigidbody> rigid;     // else the unit's own
    engine::Handle<engine::Collider> coli;       // else the unit's own
    engine::Handle<engine::NavMeshAgent> agent;  // else the unit's own; only plans paths
    std::shared_ptr<FiniteState> standState;     // kept for the unit's whole life
    std::shared_ptr<FiniteState> victoryState;

    // Only the kinds are made: allies, enemies, the character boss.
    ~Character() override = 0;

    bool isDead() const { return isDead_; }
    engine::NavMeshAgent* Agent() const { return agent.get(); }
    const std::shared_ptr<FiniteState>& CurrentState() const;

    // The end of a stage: stop, forget the target, celebrate.
    void ResetAll() override;
    // Here all three only stop the horizontal motion; the kinds add the actual moving.
    virtual void GoToPoint(const glm::vec3& destination);
    virtual void Move(const glm::vec3& destination);
    virtual void StopMove();
    // Back to life, for a new unit or one from the pool.
    virtual void Init();

    // Turns towards the target, a little each frame.
    void LookAtTarget();
    void LookAtTarget(engine::GameObject* t);
    void LookAtTarget(const glm::vec3& forward);

    // Animator parameters by hashed name (Animator::StringToHash).
    void SetAnimationFloat(int param, float value, bool force);  // damped over 0.1 s unless forced
    void SetAnimationFloat(int param, int value);                // at once
    void SetAnimationFloat(int param, float value) = delete;     // say whether to damp it
    void SetAnimationBool(int param, bool value);
    void TriggerAnimation(int param);
    void ResetTriggerAnimation(std::initializer_list<int> params);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Whether standing still hands the unit's position back from its agent (the crowd's
    // allies, which their formation places). Ally kinds say yes.
    virtual bool standsOffAgent() const { return false; }

protected:
    void isDead(bool v) { isDead_ = v; }
    // Runs `callback` after `time` seconds of game time. There is one pending call at most: a
    // new one replaces the old, whose callback never runs.
    void DelayCall(float time, std::function<void()> callback);
    virtual void Die(const MessageAttack& msg);

private:
    void OnAttackInRange(const EventParam& param);
    void OnAttack(const EventParam& param);
    void OnTakeDamage(const EventParam& param);
    void OnGameStateChanged(GameState current, GameState last, const StateData& data);
    void AttackDone(const MessageAttack& msg);
    void TurnTo(const glm::vec3& forward);
    engine::Routine DoDelayCall(float time, std::function<void()> callback, unsigned call);

    // One of the unit's kept states of a kind, to change to: the first unless that one is the
    // current state (a new attack while attacking, a new target while running at one), then the
    // second, made the first time it is needed. Every unit of a fight attacks and runs at its
    // opponent: made with the unit, the states cost the fight nothing.
    template <class S>
    std::shared_ptr<S>& Kept(std::shared_ptr<S> (&kept)[2]);

    bool isDead_ = false;
    engine::RoutineHandle delayCoroutine_;
    unsigned delayCalls_ = 0;  // calls made, to tell whether the pending one is still the last
    std::shared_ptr<AttackFiniteState> attackStates_[2];
    std::shared_ptr<MoveTargetFiniteState> moveStates_[2];
    MessageAttack dyingBy_;  // the hit whose delayed death is pending
};

}  // namespace game
