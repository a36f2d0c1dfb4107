/*
 * Gives a boss its shared life cycle. Awake finds the animator and builds the standing state, Init
 * enters that state, and Die swaps it for the death state and announces the end. States and
 * subclasses reach the animator through the small wrappers here, which do nothing while anim is
 * empty. Tweens on the boss's own transform and the single delayed call are shared resources, so
 * Init and OnDisable clear what could still act on the boss.
 */
#include "game/gameplay/bosses/Boss.h"

#include <algorithm>
#include <stdexcept>

#include "engine/content/Registry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/bosses/BossDeathFiniteState.h"
#include "game/gameplay/bosses/BossStandingFiniteState.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace game {

THRONG_COMPONENT(Boss, base<Unit>(), field("anim", &Boss::anim),
                 field("tfCamFinishBoss", &Boss::tfCamFinishBoss), field("minMoveX", &Boss::minMoveX),
                 field("maxMoveX", &Boss::maxMoveX), field("countTackeDamage", &Boss::countTackeDamage));

// The static empty pointer gives the returned reference something that outlives the call when
// there is no state machine.
const std::shared_ptr<FiniteState>& Boss::CurrentState() const {
    static const std::shared_ptr<FiniteState> none;
    return fsm ? fsm->CurrentState() : none;
}

void Boss::Awake() {
    Unit::Awake();
    // Inactive ones too: the model may still be switching on with the boss.
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    if (!anim) throw std::runtime_error(gameObject()->name() + " => Animator is not exist!!!");
    standState = std::make_shared<BossStandingFiniteState>(this, fsm.get());
}

void Boss::OnEnable() { Unit::OnEnable(); }

// The pending call is stopped and its handle emptied, so its callback cannot run on a disabled
// boss and a later DelayCall starts afresh.
void Boss::OnDisable() {
    Unit::OnDisable();
    if (delayCoroutine) StopRoutine(delayCoroutine);
    delayCoroutine = {};
    engine::Tween::Kill(tf());
}

void Boss::Update() { Unit::Update(); }

void Boss::Move(engine::GameObject*) { _autoMove = true; }
void Boss::StopMove() { _autoMove = false; }

void Boss::Init() {
    // Must precede the standing state, which places the boss; a tween still running would drag it
    // off that spot.
    engine::Tween::Kill(tf());
    if (fsm && standState) fsm->Initialize(standState);
    PostEvent(EventID::OnInit, gameObject());
}

void Boss::Die(const MessageAttack&) {
    if (isDead_) return;
    if (fsm) fsm->ChangeState(std::make_shared<BossDeathFiniteState>(this, fsm.get()));
    const int deadLayer = engine::Layers::NameToLayer(DEAD_LAYER);
    if (deadLayer >= 0)
        gameObject()->layer(deadLayer);
    else
        engine::Log::Warning("[Boss] No layer named " + DEAD_LAYER + "; the boss keeps its layer");
    // Set before OnBossDealth goes out, so listeners already see a dead boss and a nested Die
    // returns at once.
    isDead_ = true;
    tf()->SetParent(nullptr, true);
    PostEvent(EventID::OnBossDealth);
}

// ---------------------------------------------------------------------------------------------
// Animator

void Boss::SetAnimationFloat(int param, float value, bool force) {
    if (!anim) return;
    if (force)
        anim->SetFloat(param, value);
    else
        anim->SetFloat(param, value, 0.1f, engine::Time::deltaTime());
}

void Boss::SetAnimationFloat(int param, float value) { SetAnimationFloat(param, value, true); }

void Boss::SetAnimationBool(int param, bool value) {
    if (anim) anim->SetBool(param, value);
}

void Boss::TriggerAnimation(int param) {
    if (anim) anim->SetTrigger(param);
}

void Boss::ResetTriggerAnimation(std::initializer_list<int> params) {
    if (!anim) return;
    for (int p : params) anim->ResetTrigger(p);
}

// ---------------------------------------------------------------------------------------------

void Boss::LookAtTarget(engine::GameObject* target) {
    if (!target) return;
    glm::vec3 d = target->transform()->position() - tf()->position();
    d.y = 0.0f;
    const float len = glm::length(d);
    if (len < 1e-5f) return;
    // The share of the turn made in this call: a 0.02 s frame gives 0.2, and frames of 0.1 s or
    // longer give 1, a full turn.
    const float factor = std::clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f);
    const glm::vec3 old = tf()->forward();
    const glm::vec3 next = old + (d / len - old) * factor;
    // Blending between opposite directions can cancel out: (0,0,1) towards (0,0,-1) at factor 0.5
    // gives zero, which is no direction, so the old one stays.
    if (glm::length(next) > 1e-5f) tf()->forward(next);
}

void Boss::DelayCall(float seconds, std::function<void()> callback) {
    if (delayCoroutine) StopRoutine(delayCoroutine);
    delayCoroutine = StartRoutine(DoDelayCall(seconds, std::move(callback)));
}

engine::Routine Boss::DoDelayCall(float seconds, std::function<void()> callback) {
    // A zero or negative delay still yields a frame, so the callback does not run inside DelayCall
    // itself.
    if (seconds <= 0.0f) co_await engine::NextFrame{};
    co_await engine::WaitForSeconds(seconds);
    if (callback) callback();
}

}  // namespace game
