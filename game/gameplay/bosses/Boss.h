#pragma once
// The base of the bosses that are not characters (the swaying boss, the invisible boss): a unit
// with an animator and its own states, driven by the boss manager through Move, StopMove and
// Die. It has no hit points of its own; the manager or the boss kind counts the blows.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/Unit.h"

namespace game {

class Boss : public Unit {
public:
    // The physics layer the dead lie on.
    static inline const std::string DEAD_LAYER = "DeadBody";

    engine::Handle<engine::Animator> anim;              // else the first one below it
    engine::Handle<engine::Transform> tfCamFinishBoss;  // what the camera closes in on at the finish
    engine::Handle<engine::GameObject> tfAttack;        // the attack point being struck now
    float minMoveX = -5.0f;
    float maxMoveX = 5.0f;
    std::shared_ptr<FiniteState> standState;  // made when the component is created
    int countTackeDamage = 7;                 // blows it takes: the health bar's maximum
    bool _autoMove = false;                   // whether it moves by itself now
    engine::RoutineHandle delayCoroutine;     // the one pending delayed call

    bool isDead() const { return isDead_; }
    void isDead(bool v) { isDead_ = v; }
    const std::shared_ptr<FiniteState>& CurrentState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ResetAll() override {}
    // `follow` is what it keeps pace with (the crowd's marker); the base only starts moving.
    virtual void Move(engine::GameObject* follow);
    virtual void StopMove();
    virtual void Finish() {}
    virtual void AttackGameOver() {}
    // Stands in the middle of the road level with the crowd's front.
    virtual void Init();
    // Once: the death state, the dead layer, off its parent, and OnBossDealth. An empty
    // message is fine.
    virtual void Die(const MessageAttack& msg = {});

    // Animator parameters by hashed name (Animator::StringToHash).
    void SetAnimationFloat(int param, float value, bool force);  // damped over 0.1 s unless forced
    void SetAnimationFloat(int param, float value);              // at once
    void SetAnimationBool(int param, bool value);
    void TriggerAnimation(int param);
    void ResetTriggerAnimation(std::initializer_list<int> params);

    // Turns its forward towards `target` on the ground, a little each call.
    void LookAtTarget(engine::GameObject* target);
    // Runs `callback` after `seconds` of game time; a new call replaces the pending one.
    void DelayCall(float seconds, std::function<void()> callback);

    std::string typeName() const override { return "Boss"; }

private:
    engine::Routine DoDelayCall(float seconds, std::function<void()> callback);

    bool isDead_ = false;
};

}  // namespace game
