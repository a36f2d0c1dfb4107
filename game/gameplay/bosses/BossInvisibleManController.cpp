/*
 * Runs a boss that roams unseen until an event gives it a place to strike. HandleBossAttack merely
 * stores the attack point; the next Update with _autoMove set acts on it, then clears the flag,
 * and HandleHidePointAttack resumes the roaming. Entering the finish stops the wandering and
 * places the boss beyond the remembered glasses. From there OnAttackBoss events count hits in
 * tempTackDame until Die is called.
 */
#include "game/gameplay/bosses/BossInvisibleManController.h"

#include <any>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/gameplay/bosses/AttackBossFiniteState.h"
#include "game/gameplay/bosses/BossAttackFiniteState.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"

namespace game {

THRONG_COMPONENT(BossInvisibleManController, base<Boss>(),
                 field("meshBoss", &BossInvisibleManController::meshBoss),
                 field("prStep", &BossInvisibleManController::prStep),
                 field("moveX", &BossInvisibleManController::moveX),
                 field("moveZ", &BossInvisibleManController::moveZ),
                 field("speedMove", &BossInvisibleManController::speedMove),
                 field("distanceStep", &BossInvisibleManController::distanceStep),
                 field("tempRotteStep", &BossInvisibleManController::tempRotteStep),
                 field("ofsetZ_position", &BossInvisibleManController::ofsetZ_position));

void BossInvisibleManController::OnEnable() {
    // Starting with the target underfoot makes the first wandering frame count as an arrival, so
    // it picks a random target straight away.
    tempTarget = transform()->position();
    RegisterListener(EventID::OnBossAttack,
                     engine::Bind<&BossInvisibleManController::HandleBossAttack>(this));
    RegisterListener(EventID::OnHidePointAttack,
                     engine::Bind<&BossInvisibleManController::HandleHidePointAttack>(this));
    RegisterListener(EventID::OnTriggerShowDanger,
                     engine::Bind<&BossInvisibleManController::HandleTriggerShowDanger>(this));
    // Early: the glasses are noted before the crowd turns the same pick-up into the finish.
    RegisterListener(EventID::OnItemPickUp, engine::Bind<&BossInvisibleManController::HandleItemPickUp>(this),
                     DispatcherType::Early);
    RegisterListener(EventID::OnAttackBoss,
                     engine::Bind<&BossInvisibleManController::HandleAttackBoss>(this));
    GameStateManager::OnStateChanged.Add(engine::Bind<&BossInvisibleManController::OnGameStateChanged>(this));
    messageHP = MessageHP{countTackeDamage, 0};
}

void BossInvisibleManController::OnDisable() {
    // Only its own registrations: the base's clean-up (tweens, delayed call) is not wanted here.
    GameStateManager::OnStateChanged.Remove(
        engine::Bind<&BossInvisibleManController::OnGameStateChanged>(this));
    // At shutdown the dispatcher may already be gone, and there is then nothing to unregister
    // from; the state manager's listener is removed before this check because it does not depend
    // on it.
    if (!EventDispatcher::HasInstance()) return;
    RemoveListener(EventID::OnBossAttack, engine::Bind<&BossInvisibleManController::HandleBossAttack>(this));
    RemoveListener(EventID::OnHidePointAttack,
                   engine::Bind<&BossInvisibleManController::HandleHidePointAttack>(this));
    RemoveListener(EventID::OnTriggerShowDanger,
                   engine::Bind<&BossInvisibleManController::HandleTriggerShowDanger>(this));
    RemoveListener(EventID::OnItemPickUp, engine::Bind<&BossInvisibleManController::HandleItemPickUp>(this));
    RemoveListener(EventID::OnAttackBoss, engine::Bind<&BossInvisibleManController::HandleAttackBoss>(this));
}

// The marker is ignored, as this boss picks its own targets.
void BossInvisibleManController::Move(engine::GameObject*) { _autoMove = true; }

void BossInvisibleManController::Update() {
    Unit::Update();
    if (!_autoMove) return;
    engine::Transform* t = transform();
    // Measured from the last print and not by time: at 10 units a second and a spacing of 2, a
    // straight walk leaves about five prints a second. It is tested before the strike below, so a
    // print can still fall on the frame that strikes.
    if (glm::distance(t->position(), tempPos) >= distanceStep) LeaveFootprint();

    if (engine::GameObject* point = posAttack.get()) {
        ShowBody(true);
        t->position(point->transform()->position());
        t->forward(glm::vec3(0.0f, 0.0f, -1.0f));  // facing the crowd
        PostEvent(EventID::OnVisibleBoss2, gameObject());
        fsm->ChangeState(std::make_shared<BossAttackFiniteState>(this, fsm.get()));
        // Ends the roaming for the length of the strike. Otherwise the next frame would enter a
        // new attack state, since posAttack stays set until HandleHidePointAttack.
        _autoMove = false;
        return;
    }

    ShowBody(false);
    const glm::vec3 at = t->position();
    // Looking at its own position would give no direction, so the boss keeps its facing when it is
    // already there.
    if (glm::distance(at, tempTarget) > 1e-4f) t->LookAt(tempTarget);
    const glm::vec3 to = tempTarget - at;
    const float step = speedMove * engine::Time::deltaTime();
    const float left = glm::length(to);
    // Lands exactly on the target when one step would reach or pass it: a 0.02 s frame moves 0.2
    // units, so with 0.15 left it stops on the target. The tiny limit also keeps the division away
    // from zero.
    t->position(left <= step || left < 1e-6f ? tempTarget : at + to / left * step);
    const glm::vec3 now = t->position();
    // The new x is measured from the middle of the road, but z from where the boss is now. At z 30
    // with the default ranges, x falls within -2 to 2 and z within 28 to 32, so it can drift along
    // the road but not off to the side.
    if (glm::distance(now, tempTarget) < 0.1f)
        tempTarget = glm::vec3(engine::Random::Range(-moveX, moveX), now.y,
                               engine::Random::Range(now.z - moveZ, now.z + moveZ));
}

void BossInvisibleManController::LeaveFootprint() {
    engine::Transform* t = transform();
    // Noted before the checks below, so a missing prefab or a failed spawn waits for the next full
    // stride instead of being tried again each frame.
    tempPos = t->position();
    if (!prStep) return;
    engine::GameObject* step = engine::ObjectPool::Spawn(*prStep, nullptr);
    if (!step) return;
    tempStep = step;
    engine::Transform* s = step->transform();
    // Raised a little above the boss's own position, which the print otherwise shares.
    s->position(tempPos + glm::vec3(0.0f, 0.1f, 0.0f));
    s->localScale(glm::vec3(tempRotteStep, 1.0f, 1.0f));
    // Flips the sign used as x scale, so the same prefab serves as left and right foot: 1, then
    // -1, then 1 again.
    tempRotteStep = tempRotteStep == -1.0f ? 1.0f : -1.0f;
    s->forward(t->forward());
}

// Update calls this on each wandering frame, so the body is switched only when its state really
// differs.
void BossInvisibleManController::ShowBody(bool show) {
    if (engine::GameObject* body = meshBoss.get())
        if (body->activeSelf() != show) body->SetActive(show);
}

void BossInvisibleManController::HandleBossAttack(const EventParam& param) {
    // Struck on the next frame of wandering; a strike zone crossed while it stands still waits.
    posAttack = param.gameObject();
}

void BossInvisibleManController::HandleHidePointAttack(const EventParam&) {
    ShowBody(false);
    // Cleared before wandering resumes; otherwise the next Update would strike the same point
    // again.
    posAttack.reset();
    _autoMove = true;
}

void BossInvisibleManController::HandleTriggerShowDanger(const EventParam& param) {
    ShowBody(false);
    engine::GameObject* point = param.gameObject();
    if (!point) return;
    const glm::vec3 p = point->transform()->position();
    // Here both ranges centre on the attack point: for a point at x 1 and the default moveX of 2,
    // the boss lurks between -1 and 3.
    transform()->position(glm::vec3(engine::Random::Range(p.x - moveX, p.x + moveX), p.y,
                                    engine::Random::Range(p.z - moveZ, p.z + moveZ)));
}

void BossInvisibleManController::HandleItemPickUp(const EventParam& param) {
    const auto& item = param.As<MessageInteractItem>();
    // Other pick-ups are ignored, so they cannot replace the glasses that OnGameStateChanged
    // measures from.
    if (item.interactType == InteractType::Glasses) tempSouceWeapon = item.source;
}

void BossInvisibleManController::HandleAttackBoss(const EventParam&) {
    // Comes before the count, so that on the last blow Die can still put the death state in place
    // of this one.
    fsm->ChangeState(std::make_shared<AttackBossFiniteState>(this, fsm.get()));
    tempTackDame += 1;
    messageHP.curent = tempTackDame;
    PostEvent(EventID::OnUpDateHpBoss, messageHP);
    PostEvent(EventID::OnShowFxImpact, gameObject());
    // With the default of 7 the sixth hit gives 6 >= 7, which is false, and the seventh calls Die.
    // The health update has gone out by then, so it precedes OnBossDealth.
    if (tempTackDame >= countTackeDamage) Die();
    PostEvent(EventID::OnInActiveUIKillBoss);
}

void BossInvisibleManController::OnGameStateChanged(GameState current, GameState, const StateData& data) {
    if (current != GameState::Finishing) return;
    // The pointer form of any_cast gives null for another payload type instead of throwing, so
    // other ways of entering Finishing are passed over quietly.
    const auto* kind = std::any_cast<InteractType>(&data);
    if (!kind || *kind != InteractType::FinishBoss) return;
    // Wandering has to end here, or the next Update would hide the body again and walk it away.
    _autoMove = false;
    posAttack.reset();
    ShowBody(true);
    engine::Transform* t = transform();
    float z = t->position().z;
    if (engine::GameObject* glasses = tempSouceWeapon.get()) {
        // Glasses at z 100 put the boss at 125 with the default offset.
        z = glasses->transform()->position().z + ofsetZ_position;
    } else {
        // A stage of this boss ends in the glasses; without them it shows itself where it is.
        engine::Log::Warning("[BossInvisibleManController] the finish began without the glasses");
    }
    t->position(glm::vec3(0.0f, 0.0f, z));
}

}  // namespace game
