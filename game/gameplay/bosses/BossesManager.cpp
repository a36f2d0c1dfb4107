/*
 * Drives a boss stage from game-state changes, bus events and the mouse button polled in Update.
 * Entering Play posts tfFollow for the crowd to carry and slides this object onto the road;
 * entering Finishing with FinishBoss starts the auto-win countdown, the camera zoom and the health
 * bar. From then on Update turns presses into OnAttackBoss and an expired countdown into
 * OnAutoWin, which this class also handles by killing the boss. The helpers test `boss` first and
 * `bossBehavior` second, so `boss` wins if both are set.
 */
#include "game/gameplay/bosses/BossesManager.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Registry.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/bosses/Boss.h"
#include "game/gameplay/bosses/BossBehavior.h"
#include "game/gameplay/bosses/BossSlicingFinish.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageHP.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"

namespace game {

THRONG_COMPONENT(BossesManager, field("boss", &BossesManager::boss),
                 field("bossBehavior", &BossesManager::bossBehavior),
                 field("tfFollow", &BossesManager::tfFollow),
                 field("prBoss1Swipe", &BossesManager::prBoss1Swipe),
                 field("timeWaitingWin", &BossesManager::timeWaitingWin));

namespace {
// A release always restarts the countdown from this, whatever the first value was.
constexpr float kWaitAfterRelease = 10.0f;
constexpr float kEntranceX = 50.0f;
}  // namespace

BossSlicingFinish* BossesManager::SlicingFinish() const { return GetComponent<BossSlicingFinish>(); }

engine::GameObject* BossesManager::BossObject() const {
    if (Boss* b = boss.get()) return b->gameObject();
    if (BossBehavior* b = bossBehavior.get()) return b->gameObject();
    return nullptr;
}

bool BossesManager::BossDead() const {
    // With no boss set this ends in false, so a caller that needs a living boss must test
    // BossObject() too, as Update does.
    if (Boss* b = boss.get()) return b->isDead();
    if (BossBehavior* b = bossBehavior.get()) return b->isDead();
    return false;
}

engine::GameObject* BossesManager::BossFirstChild() const {
    engine::GameObject* g = BossObject();
    // A boss without children stands in for its own child, so the result is null only when there
    // is no boss.
    if (!g || g->transform()->childCount() == 0) return g;
    return g->transform()->GetChild(0)->gameObject();
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void BossesManager::Awake() { Instance = this; }

void BossesManager::Start() {
    // With the slicing finish the boss comes in from the side when play starts.
    if (SlicingFinish()) {
        // Only x changes, so the height and the distance along the road stay as placed; the slide
        // back to x = 0 comes with the change to Play.
        glm::vec3 p = transform()->position();
        p.x = kEntranceX;
        transform()->position(p);
    }
}

void BossesManager::OnEnable() {
    // Refilled on each enable. With timeWaitingWin at 15 the first wait lasts 15 seconds, and
    // those after a release last 10.
    timeWaiting = timeWaitingWin;
    GameStateManager::OnStateChanged.Add(engine::Bind<&BossesManager::OnGameStateChanged>(this));
    RegisterListener(EventID::OnUpdatePosMoveBoss,
                     engine::Bind<&BossesManager::HandleUpdatePosMoveBoss>(this));
    RegisterListener(EventID::OnAutoWin, engine::Bind<&BossesManager::HandleAutoWin>(this));
}

void BossesManager::OnDisable() {
    GameStateManager::OnStateChanged.Remove(engine::Bind<&BossesManager::OnGameStateChanged>(this));
    RemoveListener(EventID::OnUpdatePosMoveBoss, engine::Bind<&BossesManager::HandleUpdatePosMoveBoss>(this));
    RemoveListener(EventID::OnAutoWin, engine::Bind<&BossesManager::HandleAutoWin>(this));
}

void BossesManager::OnDestroy() {
    // Cleared only if it still points here, so a manager that has since taken over the slot keeps
    // it.
    if (Instance.get() == this) Instance.reset();
}

// ---------------------------------------------------------------------------------------------
// The phases

void BossesManager::OnGameStateChanged(GameState current, GameState last, const StateData& data) {
    if (current == GameState::Play && last != GameState::Pause) {
        // The entrance; coming back from a pause is not a new one.
        PostEvent(EventID::OnStartActionBoss, tfFollow.get());
        engine::MoveXTo(*transform(), 0.0f, 1.5f);
        Boss* b = boss.get();
        if (b && b->gameObject()->activeInHierarchy()) b->Move(tfFollow.get());
    } else if (current == GameState::Finishing) {
        // The pointer form of any_cast gives null for a payload of another type, so a finish of
        // another kind is passed over without an exception.
        const auto* kind = std::any_cast<InteractType>(&data);
        if (kind && *kind == InteractType::FinishBoss) StartFinish();
    }
}

void BossesManager::StartFinish() {
    isCountWaiting = true;
    engine::Transform* cam = nullptr;
    int maxHp = 7;
    if (Boss* b = boss.get()) {
        cam = b->tfCamFinishBoss.get();
        maxHp = b->countTackeDamage;
    } else if (BossBehavior* behavior = bossBehavior.get()) {
        cam = behavior->tfCamFinishBoss.get();
        maxHp = behavior->countTackeDamage;
    }
    PostEvent(EventID::OnZoomCam, cam ? cam->gameObject() : nullptr);
    MessageHP hp;
    hp.maxHp = maxHp;
    hp.curent = 0;
    PostEvent(EventID::OnUpDateHpBoss, hp);
    // Without the slicing finish the boss stays where it is and Update's presses do the rest.
    if (!SlicingFinish()) return;
    engine::GameObject* body = BossObject();
    if (!body) return;
    if (Boss* b = boss.get()) b->StopMove();
    // An earlier tween on the body could go on writing its position during this one-second move to
    // x = 0, and the swap waits for the move to complete.
    engine::Tween::Kill(body->transform());
    engine::MoveXTo(*body->transform(), 0.0f, 1.0f).OnComplete([this] { SwapInSlicedBody(); });
}

void BossesManager::SwapInSlicedBody() {
    engine::GameObject* body = BossObject();
    if (!body) return;
    const glm::vec3 at = BossFirstChild()->transform()->position();
    body->SetActive(false);
    if (prBoss1Swipe) {
        // Facing the crowd, down the road.
        const glm::quat facingCrowd = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
        engine::ObjectPool::Spawn(*prBoss1Swipe, transform(), at, facingCrowd);
    }
    // Slow motion while the player swipes; the crowd puts it back when the boss falls.
    engine::Time::timeScale(0.5f);
}

void BossesManager::HandleUpdatePosMoveBoss(const EventParam&) {
    engine::GameObject* follow = tfFollow.get();
    if (!follow) return;
    // Keeps the first live ally from being compared with the initial 0: allies at z = -8 and -3
    // give a front of -3, not 0.
    bool any = false;
    float front = 0.0f;
    for (const auto& ally : AlliesManager::Allies()) {
        if (!ally) continue;
        const float z = ally->transform()->position().z;
        if (!any || z > front) front = z;
        any = true;
    }
    if (!any) return;
    glm::vec3 p = follow->transform()->position();
    p.z = front;
    follow->transform()->position(p);
}

void BossesManager::Update() {
    if (GameStateManager::CurrentState() != GameState::Finishing) return;
    if (!BossObject() || BossDead()) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        isCountWaiting = false;
        if (!SlicingFinish()) PostEvent(EventID::OnAttackBoss, BossObject());
    }
    // Read after the press, so a press and release within one frame leave the countdown running
    // from its full ten seconds.
    if (engine::Input::GetMouseButtonUp(0)) {
        isCountWaiting = true;
        timeWaiting = kWaitAfterRelease;
    }
    if (isCountWaiting) {
        timeWaiting -= engine::Time::deltaTime();
        // HandleAutoWin clears isCountWaiting, which keeps an expired countdown from posting
        // again.
        if (timeWaiting <= 0.0f) PostEvent(EventID::OnAutoWin, BossFirstChild());
    }
}

void BossesManager::HandleAutoWin(const EventParam&) {
    if (Boss* b = boss.get())
        b->Die();
    else if (BossBehavior* behavior = bossBehavior.get())
        behavior->Dealth();
    PostEvent(EventID::OnInActiveUIKillBoss);
    isCountWaiting = false;
}

}  // namespace game
