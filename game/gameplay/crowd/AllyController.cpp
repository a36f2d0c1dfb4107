/*
 * Places one ally in two ways and keeps its run animation in step. GoToPoint snaps it onto a given
 * point while its state keeps formation, and Move steers it through the nav agent towards a
 * target; both raise isMoving, and LateUpdate lets the run blend drop once StopMove has lowered
 * it. A jump block event switches to the jump state and tweens the height alone, so GoToPoint can
 * go on setting x and z meanwhile.
 */
#include "game/gameplay/crowd/AllyController.h"

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/units/JumpFiniteState.h"
#include "game/gameplay/units/StandingFiniteState.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(AllyController, base<Character>(), field("jumpCurve", &AllyController::jumpCurve),
                 field("jumpHeight", &AllyController::jumpHeight),
                 field("jumpTime", &AllyController::jumpTime));

AllyController::AllyController()
    : speedZParam(engine::Animator::StringToHash("SpeedZ")),
      idleSpeedZParam(engine::Animator::StringToHash("IdleSpeed")) {
    speedMoveTarget = 10.0f;
}

void AllyController::Awake() {
    Character::Awake();
    auto j = std::make_shared<JumpFiniteState>(this, fsm.get(), jumpTime);
    // Brings the ally back to standing once the jump state reports its end. fsm and standState are
    // read when this fires, not now, and a null in either leaves the state as it is.
    j->OnDone = [this] {
        if (fsm && standState) fsm->ChangeState(standState);
    };
    jump = std::move(j);
}

void AllyController::OnEnable() {
    Character::OnEnable();
    RegisterListener(EventID::OnJumpBlock, engine::Bind<&AllyController::OnJumpBlock>(this));
}

void AllyController::OnDisable() {
    Character::OnDisable();
    RemoveListener(EventID::OnJumpBlock, engine::Bind<&AllyController::OnJumpBlock>(this));
}

void AllyController::Init() {
    Character::Init();
    SetAnimationFloat(idleSpeedZParam, engine::Random::Range(1.0f, 2.0f), true);
}

bool AllyController::InFormationState() const {
    // Asked for every ally every frame: a virtual call, not two casts.
    FiniteState* s = CurrentState().get();
    // Without a current state the answer is false, so GoToPoint leaves such an ally where it is.
    return s && s->keepsFormation();
}

void AllyController::GoToPoint(const glm::vec3& destination) {
    if (!InFormationState()) return;
    Character::GoToPoint(destination);
    // Height is the jump's business: only the ground position follows the point.
    glm::vec3 p = tf()->position();
    p.x = destination.x;
    p.z = destination.z;
    tf()->position(p);
    isMoving = true;
    SetAnimationFloat(speedZParam, 1.0f, true);
}

void AllyController::Move(const glm::vec3& destination) {
    Character::Move(destination);
    glm::vec3 d = destination - tf()->position();
    d.y = 0.0f;
    const float len = glm::length(d);
    // The distance is flat, as y was dropped above. A return here comes after the base call but
    // leaves isMoving and the run blend at their former values.
    if (len <= 1.0f) return;  // close enough: no new way, no turn
    if (engine::NavMeshAgent* a = Agent()) a->SetDestination(destination);
    tf()->forward(len > 1e-5f ? d / len : glm::vec3(0.0f));
    isMoving = true;
    // The run blend fades over the last unit before the stopping distance: 3 units beyond it gives
    // 1, 0.4 beyond gives 0.4. Without an agent the flat distance stands in.
    const float remaining = Agent() ? Agent()->remainingDistance() : len;
    SetAnimationFloat(speedZParam, glm::clamp(remaining - FiniteState::STOPPING_DISTANCE, 0.0f, 1.0f), false);
}

void AllyController::StopMove() {
    Character::StopMove();
    isMoving = false;
}

void AllyController::LateUpdate() {
    const GameState s = GameStateManager::CurrentState();
    if ((s == GameState::Play || s == GameState::Finishing) && !isMoving)
        SetAnimationFloat(speedZParam, 0.0f, false);
}

void AllyController::OnJumpBlock(const EventParam& param) {
    // Every enabled ally hears the event; only the one it names jumps.
    if (param.gameObject() != gameObject()) return;
    // A second block during a jump drops the running height tween and restarts from the ground, so
    // two tweens never fight over y. Kill finds the old tween through the SetTarget below.
    engine::Tween::Kill(tf());
    glm::vec3 p = tf()->position();
    p.y = 0.0f;
    tf()->position(p);
    engine::Transform* self = tf();
    engine::Tween::To([self] { return self->position().y; },
                      [self](float y) {
                          glm::vec3 at = self->position();
                          at.y = y;
                          self->position(at);
                      },
                      jumpHeight, jumpTime)
        .SetEase(jumpCurve)
        .SetTarget(self);
    if (fsm && jump) fsm->ChangeState(jump);
}

}  // namespace game
