/*
 * Splits the boss's movement by axis: Update eases z towards the followed marker, while the DoSway
 * routine tweens x between minMoveX and maxMoveX. Move starts the sway, a strike event halts it
 * and enters the attack state, and OnHidePointAttack starts it again. tempMove remembers the side
 * last headed for and survives these restarts, so the sides keep alternating. Starting a sway goes
 * through RestartSway, which stops the running one first so that two cannot compete for x.
 */
#include "game/gameplay/bosses/BossController.h"

#include "engine/content/Registry.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/bosses/BossAttackFiniteState.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace game {

namespace {
// Shared by the tween and the wait after it, so the routine does not count its pause before the
// crossing is due to end.
constexpr float kCrossingTime = 1.0f;
}  // namespace

THRONG_COMPONENT(BossController, base<Boss>(), field("timeDelayMove", &BossController::timeDelayMove));

BossController::BossController() {
    minMoveX = -5.0f;
    maxMoveX = 5.0f;
    countTackeDamage = 7;
}

void BossController::OnEnable() {
    Boss::OnEnable();
    RegisterListener(EventID::OnBossAttack, engine::Bind<&BossController::HandleBossAttack>(this));
    RegisterListener(EventID::OnHidePointAttack, engine::Bind<&BossController::HandleHidePointAttack>(this));
}

void BossController::OnDisable() {
    Boss::OnDisable();
    RemoveListener(EventID::OnBossAttack, engine::Bind<&BossController::HandleBossAttack>(this));
    RemoveListener(EventID::OnHidePointAttack, engine::Bind<&BossController::HandleHidePointAttack>(this));
}

void BossController::Update() {
    engine::Transform* follow = tfFollow.get();
    if (!follow) return;
    const glm::vec3 from = tf()->position();
    const glm::vec3 to(from.x, from.y, follow->position().z);
    // Closes a tenth of the gap per frame: 10 units behind becomes 9, then 8.1. Writing back the
    // current x leaves a crossing in progress undisturbed.
    tf()->position(from + (to - from) * 0.1f);
}

void BossController::Move(engine::GameObject* follow) {
    _autoMove = true;
    tfFollow = follow ? follow->transform() : nullptr;
    // Counts as standing on the minimum side, so the first crossing heads for maxMoveX.
    tempMove = minMoveX;
    RestartSway();
}

void BossController::StopMove() {
    _autoMove = false;
    if (coroutineMoving) StopRoutine(coroutineMoving);
    coroutineMoving = {};
}

void BossController::AttackGameOver() {
    if (fsm) fsm->ChangeState(std::make_shared<BossAttackFiniteState>(this, fsm.get()));
}

void BossController::RestartSway() {
    if (coroutineMoving) StopRoutine(coroutineMoving);
    coroutineMoving = StartRoutine(DoSway());
}

// Stand, cross, and again; each turn is what a fresh sway would do, so a restart anywhere
// begins with the full stand.
engine::Routine BossController::DoSway() {
    // With the defaults a round lasts 5 + 1 + 1 = 7 seconds.
    for (;;) {
        co_await engine::WaitForSeconds(timeDelayMove);
        // Checked after the stand, since the boss may have died while waiting; this ends the
        // routine before another crossing starts.
        if (isDead()) co_return;
        // From -5 it goes to 5 and back. A crossing cut short on its way to 5 is followed by one
        // to -5, because the target counts here, not the place reached.
        tempMove = tempMove == minMoveX ? maxMoveX : minMoveX;
        engine::MoveXTo(*tf(), tempMove, kCrossingTime);
        co_await engine::WaitForSeconds(kCrossingTime);  // the crossing itself
        co_await engine::WaitForSeconds(1.0f);           // and a breath on the far side
    }
}

void BossController::HandleBossAttack(const EventParam& param) {
    tfAttack = param.gameObject();
    _autoMove = false;
    if (coroutineMoving) {
        StopRoutine(coroutineMoving);
        coroutineMoving = {};
        // A crossing under way stops where it is.
        engine::Tween::Kill(tf());
    }
    if (fsm) fsm->ChangeState(std::make_shared<BossAttackFiniteState>(this, fsm.get()));
}

void BossController::HandleHidePointAttack(const EventParam&) { RestartSway(); }

}  // namespace game
