#include "game/gameplay/units/Character.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "engine/content/Registry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/units/AttackFiniteState.h"
#include "game/gameplay/units/MoveTargetFiniteState.h"
#include "game/gameplay/units/StandingFiniteState.h"
#include "game/gameplay/units/VictoryFiniteState.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(Character, base<Unit>(), field("target", &Character::target),
                 field("speedMoveTarget", &Character::speedMoveTarget), field("anim", &Character::anim),
                 field("rigid", &Character::rigid), field("coli", &Character::coli),
                 field("agent", &Character::agent));

namespace {
// The way from `from` to `to` on the ground, of unit length; zero when they stand together.
glm::vec3 FlatDirection(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 d = to - from;
    d.y = 0.0f;
    const float len = glm::length(d);
    return len > 1e-5f ? d / len : glm::vec3(0.0f);
}

// What a stop leaves across the ground, sign included.
bool IsPositiveZero(float f) { return f == 0.0f && !std::signbit(f); }
}  // namespace

Character::~Character() = default;

const std::shared_ptr<FiniteState>& Character::CurrentState() const {
    static const std::shared_ptr<FiniteState> none;
    return fsm ? fsm->CurrentState() : none;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void Character::Awake() {
    Unit::Awake();
    // Inactive ones too: while a unit is being switched on its children are not yet counted as
    // active, and the model's animator is on a child.
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    if (!rigid) rigid = GetComponent<engine::Rigidbody>();
    if (!coli) coli = GetComponent<engine::Collider>();
    if (!agent) agent = GetComponent<engine::NavMeshAgent>();
    // The agent only plans the way; the unit moves and turns itself.
    if (agent) {
        agent->updateRotation(false);
        agent->updatePosition(false);
    }
    if (!anim) throw std::runtime_error(gameObject()->name() + " => Animator is not exist!!!");
    standState = std::make_shared<StandingFiniteState>(this, fsm.get());
    victoryState = std::make_shared<VictoryFiniteState>(this, fsm.get());
    attackStates_[0] = std::make_shared<AttackFiniteState>(this, fsm.get(), 0.0f);
    // Both: a unit running at its opponent is often given another before it arrives.
    for (auto& move : moveStates_) move = std::make_shared<MoveTargetFiniteState>(this, fsm.get());
    KeepRoomForRoutines(1);  // the delayed call of a hit
}

template <class S>
std::shared_ptr<S>& Character::Kept(std::shared_ptr<S> (&kept)[2]) {
    const bool firstIsCurrent = kept[0] && fsm && fsm->CurrentState() == kept[0];
    std::shared_ptr<S>& s = kept[firstIsCurrent ? 1 : 0];
    if (!s) {
        if constexpr (std::is_same_v<S, AttackFiniteState>)
            s = std::make_shared<S>(this, fsm.get(), 0.0f);
        else
            s = std::make_shared<S>(this, fsm.get());
    }
    return s;
}

void Character::OnEnable() {
    Unit::OnEnable();
    RegisterListener(EventID::OnAttack, engine::Bind<&Character::OnAttack>(this));
    RegisterListener(EventID::OnAttackInRange, engine::Bind<&Character::OnAttackInRange>(this));
    RegisterListener(EventID::OnTakeDamage, engine::Bind<&Character::OnTakeDamage>(this));
    GameStateManager::OnStateChanged.Add(engine::Bind<&Character::OnGameStateChanged>(this));
}

void Character::OnDisable() {
    Unit::OnDisable();
    RemoveListener(EventID::OnAttack, engine::Bind<&Character::OnAttack>(this));
    RemoveListener(EventID::OnAttackInRange, engine::Bind<&Character::OnAttackInRange>(this));
    RemoveListener(EventID::OnTakeDamage, engine::Bind<&Character::OnTakeDamage>(this));
    GameStateManager::OnStateChanged.Remove(engine::Bind<&Character::OnGameStateChanged>(this));
    if (delayCoroutine_) StopRoutine(delayCoroutine_);
    delayCoroutine_ = {};
    engine::Tween::Kill(tf());
}

void Character::Init() {
    engine::Tween::Kill(tf());
    if (rigid) rigid->isKinematic = false;
    if (agent) {
        agent->updateRotation(false);
        agent->updatePosition(false);
    }
    target.reset();
    isDead_ = false;
    StopAllRoutines();  // the pending delayed call too
    delayCoroutine_ = {};
    if (standState && fsm) fsm->Initialize(standState);
    PostEvent(EventID::OnInit, gameObject());
}

// ---------------------------------------------------------------------------------------------
// Moving and turning

void Character::ResetAll() {
    StopMove();
    target.reset();
    if (fsm && victoryState) fsm->ChangeState(victoryState);
}

// The base step of a kind's own GoToPoint and Move: only the horizontal stop of this class, never
// the kind's StopMove, which also says the unit has stopped (an ally's isMoving).
void Character::GoToPoint(const glm::vec3&) { Character::StopMove(); }
void Character::Move(const glm::vec3&) { Character::StopMove(); }

void Character::StopMove() {
    if (!rigid) return;
    const glm::vec3 v = rigid->velocity();
    // A unit standing still would be given the very velocity it has, and a still body is not
    // woken: a crowd at rest calls this for every ally every frame, so it is left alone.
    if (v.y == 0.0f && IsPositiveZero(v.x) && IsPositiveZero(v.z)) return;
    rigid->velocity(glm::vec3(0.0f, v.y, 0.0f));
}

void Character::TurnTo(const glm::vec3& forward) {
    // A forward of no length would snap the unit to face +z; it keeps its facing instead.
    if (glm::length(forward) > 1e-5f) tf()->forward(forward);
}

void Character::LookAtTarget() { LookAtTarget(target.get()); }

void Character::LookAtTarget(engine::GameObject* t) {
    if (!t) return;
    const glm::vec3 dir = FlatDirection(tf()->position(), t->transform()->position());
    const float factor = std::clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f);
    const glm::vec3 old = tf()->forward();
    TurnTo(old + (dir - old) * factor);
}

void Character::LookAtTarget(const glm::vec3& forward) {
    const float factor = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
    const glm::vec3 old = tf()->forward();
    TurnTo(old + (forward - old) * factor);
}

// ---------------------------------------------------------------------------------------------
// Animator

void Character::SetAnimationFloat(int param, float value, bool force) {
    if (!anim) return;
    if (force)
        anim->SetFloat(param, value);
    else
        anim->SetFloat(param, value, 0.1f, engine::Time::deltaTime());
}

void Character::SetAnimationFloat(int param, int value) {
    if (anim) anim->SetFloat(param, static_cast<float>(value));
}

void Character::SetAnimationBool(int param, bool value) {
    if (anim) anim->SetBool(param, value);
}

void Character::TriggerAnimation(int param) {
    if (anim) anim->SetTrigger(param);
}

void Character::ResetTriggerAnimation(std::initializer_list<int> params) {
    if (!anim) return;
    for (int p : params) anim->ResetTrigger(p);
}

// ---------------------------------------------------------------------------------------------
// Fighting

void Character::OnGameStateChanged(GameState current, GameState, const StateData&) {
    // When a stage ends either way, every living fighter stops and celebrates.
    if ((current == GameState::WaitComplete || current == GameState::WaitGameOver) && !isDead_) ResetAll();
}

void Character::OnAttackInRange(const EventParam& param) {
    const auto& msg = param.As<MessageAttack>();
    engine::GameObject* self = gameObject();
    if (msg.victim == self)
        target = msg.attacker;
    else if (msg.attacker == self)
        target = msg.victim;
    else
        return;
    if (fsm) fsm->ChangeState(Kept(moveStates_));
}

void Character::OnAttack(const EventParam& param) {
    const MessageAttack msg = param.As<MessageAttack>();
    if (!(msg.attacker == gameObject())) return;
    if (engine::GameObject* victim = msg.victim.get())
        TurnTo(FlatDirection(tf()->position(), victim->transform()->position()));
    const std::shared_ptr<AttackFiniteState>& attack = Kept(attackStates_);
    attack->totalTime(msg.time);
    attack->attack = msg;
    // The state and the unit, no more: a callback this small is kept inside the function.
    attack->OnDone = [this, state = attack.get()] { AttackDone(state->attack); };
    if (fsm) fsm->ChangeState(attack);
}

void Character::AttackDone(const MessageAttack& msg) {
    if (!target || msg.damage <= 0.0f) return;
    MessageAttack hit;
    hit.attacker = gameObject();
    hit.victim = target;
    hit.delay = 0.25f;
    PostEvent(EventID::OnTakeDamage, hit);
}

void Character::OnTakeDamage(const EventParam& param) {
    const MessageAttack msg = param.As<MessageAttack>();
    if (isDead_ || !(msg.victim == gameObject())) return;
    PostEvent(EventID::OnShowFxImpact, gameObject());
    // The hit is kept on the unit, not in the callback: there is one pending call at most, and
    // a callback of the unit alone is kept inside the function.
    dyingBy_ = msg;
    DelayCall(msg.delay, [this] {
        const MessageAttack by = dyingBy_;
        Die(by);
    });
}

void Character::Die(const MessageAttack& msg) {
    const GameState state = GameStateManager::CurrentState();
    if (state != GameState::Play && state != GameState::Finishing) return;
    if (isDead_) return;
    const int deadLayer = engine::Layers::NameToLayer(DEAD_LAYER);
    if (deadLayer >= 0) {
        gameObject()->layer(deadLayer);
    } else {
        static bool told = false;  // once: a stage without the layer would say it for every death
        if (!told)
            engine::Log::Warning("[Character] No layer named " + DEAD_LAYER + "; the dead keep their layer");
        told = true;
    }
    isDead_ = true;
    StopMove();
    if (rigid) {
        rigid->velocity(glm::vec3(0.0f));
        rigid->isKinematic = true;
    }
    PostEvent(EventID::OnDeath, msg);
}

// ---------------------------------------------------------------------------------------------
// The one pending delayed call

void Character::DelayCall(float time, std::function<void()> callback) {
    if (delayCoroutine_) StopRoutine(delayCoroutine_);
    delayCoroutine_ = StartRoutine(DoDelayCall(time, std::move(callback), ++delayCalls_));
}

engine::Routine Character::DoDelayCall(float time, std::function<void()> callback, unsigned call) {
    if (time <= 0.0f) co_await engine::NextFrame{};
    co_await engine::WaitForSeconds(time);
    if (callback) callback();
    // Done, unless the callback made a new call: the handle goes, so that the routine's storage
    // is used again at once, not only when the unit makes its next call (a fallen unit makes
    // none while it lies there).
    if (call == delayCalls_) delayCoroutine_ = {};
}

}  // namespace game
