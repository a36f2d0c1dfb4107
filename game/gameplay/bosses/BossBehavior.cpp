/*
 * Drives a boss along a path by moving a guide point, not the boss itself. Update pushes the guide
 * from one path point to the next, while the move state made in Awake is given that guide to
 * follow. OnBossAttack replaces the move state with a timed attack, whose OnDone hands control
 * back. Dealth ends both: once the dead flag is set, the guide stops and later attack events are
 * ignored.
 */
#include "game/gameplay/bosses/BossBehavior.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "game/gameplay/crowd/HoldAndDragManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/units/AttackFiniteState.h"
#include "game/gameplay/units/BossMoveFiniteState.h"

namespace game {

THRONG_COMPONENT(BossBehavior, base<Character>(), field("agentTarget", &BossBehavior::agentTarget),
                 field("movementPoints", &BossBehavior::movementPoints),
                 field("currentMovementIndex", &BossBehavior::currentMovementIndex),
                 field("tfCamFinishBoss", &BossBehavior::tfCamFinishBoss),
                 field("countTackeDamage", &BossBehavior::countTackeDamage));

void BossBehavior::Awake() {
    Character::Awake();
    dealthParam_ = engine::Animator::StringToHash("Dealth");
    // The guide is passed on as it stands now, so agentTarget has to be assigned before Awake
    // runs.
    auto move = std::make_shared<BossMoveFiniteState>(this, fsm.get(), agentTarget.get());
    move->speed = 10.0f;
    moveState = move;
}

void BossBehavior::Start() { Init(); }

void BossBehavior::OnEnable() {
    Character::OnEnable();
    RegisterListener(EventID::OnBossAttack, engine::Bind<&BossBehavior::HandleBossAttack>(this));
}

void BossBehavior::OnDisable() {
    Character::OnDisable();
    RemoveListener(EventID::OnBossAttack, engine::Bind<&BossBehavior::HandleBossAttack>(this));
}

void BossBehavior::Init() {
    Character::Init();
    if (fsm && moveState) fsm->ChangeState(moveState);
}

void BossBehavior::Update() {
    Unit::Update();  // glides after the guide point
    if (isDead()) return;
    engine::Transform* guide = agentTarget.get();
    if (!guide || !HoldAndDragManager::IsMoving()) return;
    // Past the last point the index equals the path's size, so the guide simply rests there; an
    // empty path ends here at once.
    if (currentMovementIndex < 0 || currentMovementIndex >= static_cast<int>(movementPoints.size())) return;
    engine::Transform* next = movementPoints[static_cast<std::size_t>(currentMovementIndex)].get();
    // An empty entry costs one frame and is skipped, so a gap does not block the path.
    if (!next) {
        ++currentMovementIndex;
        return;
    }
    glm::vec3 way = next->position() - guide->position();
    // Height is left out, so the guide keeps its own y and a point far above or below it still
    // counts as reached.
    way.y = 0.0f;
    const float len = glm::length(way);
    if (len < 0.1f) {
        ++currentMovementIndex;
        return;
    }
    // Never past the point: a long frame would otherwise carry it beyond, and back, for ever.
    const float step = std::min(kGuideSpeed * engine::Time::deltaTime(), len);
    // With 0.4 units left and a 0.05 s frame, 12 * 0.05 = 0.6 is cut to 0.4, landing on the point;
    // the next frame then advances the index. Dividing by len is sound because shorter ways than
    // 0.1 returned above.
    guide->position(guide->position() + way / len * step);
}

void BossBehavior::HandleBossAttack(const EventParam&) {
    if (isDead() || !fsm) return;
    auto attack = std::make_shared<AttackFiniteState>(this, fsm.get(), kAttackTime);
    attack->OnDone = [this] {
        // Death is checked again because it may come during the attack; without this the finished
        // strike would set a fallen boss walking.
        if (fsm && moveState && !isDead()) fsm->ChangeState(moveState);
    };
    atkState = attack;
    fsm->ChangeState(atkState);
}

void BossBehavior::Dealth() {
    if (isDead()) return;
    // Set first, so that whatever the following steps set off finds the boss dead, and a second
    // call does nothing.
    isDead(true);
    StopMove();
    const int deadLayer = engine::Layers::NameToLayer(DEAD_LAYER);
    if (deadLayer >= 0) gameObject()->layer(deadLayer);
    // It falls where it stands: out of its states, so nothing moves it any more.
    if (fsm) fsm->Clear();
    TriggerAnimation(dealthParam_);
    PostEvent(EventID::OnBossDealth);
}

}  // namespace game
