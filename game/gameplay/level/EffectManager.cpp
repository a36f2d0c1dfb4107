/*
 * Listens for gameplay events and state changes while enabled, and answers them with effects
 * placed under this object's transform. Deaths and boss events spawn their effect at once through
 * SpawnHere. Recruits are gathered instead: HandleItemPickUp adds to a running count and position
 * sum, and LateUpdate turns them into one text when no further recruit has come for
 * teamUpInterval. State changes switch the celebration on or off and drop a group left open.
 */
#include "game/gameplay/level/EffectManager.h"

#include "engine/content/Registry.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameStatisticsManager.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/gameplay/level/EfxMoney.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"

namespace game {

THRONG_COMPONENT(EffectManager, field("teamUpInterval", &EffectManager::teamUpInterval),
                 field("playerTag", &EffectManager::playerTag), field("enemyTag", &EffectManager::enemyTag),
                 field("trapTag", &EffectManager::trapTag), field("coinTag", &EffectManager::coinTag),
                 field("moneyEfxPrefab", &EffectManager::moneyEfxPrefab),
                 field("deathAllyEfxPrefab", &EffectManager::deathAllyEfxPrefab),
                 field("deathEnemyEfxPrefab", &EffectManager::deathEnemyEfxPrefab),
                 field("deathTrapEfxPrefab", &EffectManager::deathTrapEfxPrefab),
                 field("coinEfxPrefab", &EffectManager::coinEfxPrefab),
                 field("efxConfetti", &EffectManager::efxConfetti),
                 field("efxFirework", &EffectManager::efxFirework),
                 field("efxVisibleBoss2", &EffectManager::efxVisibleBoss2),
                 field("efxAttackBoss2", &EffectManager::efxAttackBoss2),
                 field("efxHammer", &EffectManager::efxHammer), field("isTeamUp", &EffectManager::isTeamUp),
                 field("teamUpElapsed", &EffectManager::teamUpElapsed),
                 field("teamUpCount", &EffectManager::teamUpCount),
                 field("allyPos", &EffectManager::allyPos));

namespace {
constexpr int kPoolSize = 10;
constexpr int kHammerPoolSize = 5;

// An event that carries no object gives the world origin, so its effect still appears, at (0, 0,
// 0).
glm::vec3 PositionOf(const EventParam& param) {
    engine::GameObject* g = param.gameObject();
    return g ? g->transform()->position() : glm::vec3(0.0f);
}
}  // namespace

// The frequent effects are made now, so deaths and pick-ups create nothing during play.
void EffectManager::Awake() {
    // Prefabs left unset are skipped; with all of them set, this loop and the hammer line ask for
    // 5 x 10 + 5 = 55 instances.
    for (const auto* prefab : {moneyEfxPrefab.get(), deathAllyEfxPrefab.get(), deathEnemyEfxPrefab.get(),
                               deathTrapEfxPrefab.get(), coinEfxPrefab.get()})
        if (prefab) engine::ObjectPool::CreatePool(*prefab, kPoolSize);
    if (efxHammer) engine::ObjectPool::CreatePool(*efxHammer, kHammerPoolSize);
}

void EffectManager::OnEnable() {
    RegisterListener(EventID::OnDeath, engine::Bind<&EffectManager::HandleDeath>(this));
    RegisterListener(EventID::OnItemPickUp, engine::Bind<&EffectManager::HandleItemPickUp>(this));
    RegisterListener(EventID::OnVisibleBoss2, engine::Bind<&EffectManager::HandleVisibleBoss2>(this));
    RegisterListener(EventID::OnShowFxImpact, engine::Bind<&EffectManager::HandleShowFxImpact>(this));
    RegisterListener(EventID::OnShowFxHammer, engine::Bind<&EffectManager::HandleShowFxHammer>(this));
    GameStateManager::OnStateChanged.Add(engine::Bind<&EffectManager::OnGameStateChanged>(this));
}

// Has to mirror OnEnable pair by pair: a listener left behind would still be called while
// disabled, and would be registered a second time at the next enable.
void EffectManager::OnDisable() {
    RemoveListener(EventID::OnDeath, engine::Bind<&EffectManager::HandleDeath>(this));
    RemoveListener(EventID::OnItemPickUp, engine::Bind<&EffectManager::HandleItemPickUp>(this));
    RemoveListener(EventID::OnVisibleBoss2, engine::Bind<&EffectManager::HandleVisibleBoss2>(this));
    RemoveListener(EventID::OnShowFxImpact, engine::Bind<&EffectManager::HandleShowFxImpact>(this));
    RemoveListener(EventID::OnShowFxHammer, engine::Bind<&EffectManager::HandleShowFxHammer>(this));
    GameStateManager::OnStateChanged.Remove(engine::Bind<&EffectManager::OnGameStateChanged>(this));
}

// Spawns under this transform with no rotation (the quaternion is w first, so 1, 0, 0, 0 is the
// identity). An unset prefab gives null and no effect.
engine::GameObject* EffectManager::SpawnHere(const engine::Prefab* prefab, const glm::vec3& at) {
    if (!prefab) return nullptr;
    return engine::ObjectPool::Spawn(*prefab, transform(), at, glm::quat(1, 0, 0, 0));
}

void EffectManager::HandleDeath(const EventParam& param) {
    engine::GameObject* victim = param.As<MessageAttack>().victim.get();
    if (!victim) return;
    const glm::vec3 p = victim->transform()->position();
    const std::string& tag = victim->tag();
    // An empty tag field classifies nothing.
    auto is = [&](const std::string& t) { return !t.empty() && tag == t; };
    // Tested before the other tags, so these deaths get no effect and no gold here.
    if (is(playerTag) || is(enemyTag)) return;
    if (is(trapTag)) {
        // Keeps the victim's x and z but fixes the height at 2: a part that breaks at (3, 7, 40)
        // bursts at (3, 2, 40).
        SpawnHere(deathTrapEfxPrefab.get(), glm::vec3(p.x, 0.0f, p.z) + glm::vec3(0.0f, 2.0f, 0.0f));
    } else if (is(coinTag)) {
        SpawnHere(coinEfxPrefab.get(), p);
        // Separate from the effect: the coin pays even when coinEfxPrefab is unset, but nothing is
        // added without a config.
        if (GameConfig* config = DataManager::GameConfig())
            GameStatisticsManager::goldEarn += config->goldPerCoin();
    }
}

void EffectManager::HandleItemPickUp(const EventParam& param) {
    const auto& item = param.As<MessageInteractItem>();
    if (item.interactType != InteractType::Ally) return;
    engine::GameObject* source = item.source.get();
    const glm::vec3 at = source ? source->transform()->position() : glm::vec3(0.0f);
    // allyPos holds the sum of the positions, not their mean; LateUpdate divides it by
    // teamUpCount. The first recruit of a group overwrites both, so nothing carries over from the
    // group before.
    if (isTeamUp) {
        teamUpCount += 1;
        allyPos += at;
    } else {
        teamUpCount = 1;
        allyPos = at;
    }
    // Each recruit restarts the quiet time. With an interval of 0.2, recruits at 0, 0.15 and 0.3
    // seconds form one group, which closes at about 0.5.
    teamUpElapsed = 0.0f;
    isTeamUp = true;
}

// Groups close only on the road: one open when the finish starts shows nothing.
void EffectManager::LateUpdate() {
    if (!isTeamUp || GameStateManager::CurrentState() != GameState::Play) return;
    // The call that reaches the interval still returns, and the next one closes the group: at 0.1
    // seconds a frame and an interval of 0.2, two calls count and the third shows the text.
    if (teamUpElapsed < teamUpInterval) {
        teamUpElapsed += engine::Time::deltaTime();
        return;
    }
    // Cleared before the checks below, so a group ends even when no text can be shown for it.
    isTeamUp = false;
    if (!moneyEfxPrefab || teamUpCount <= 0) return;
    engine::GameObject* g = engine::ObjectPool::Spawn(*moneyEfxPrefab, transform());
    if (!g) return;
    // Recruits at x = 1, 2 and 6 sum to 9, so "+3" is shown at x = 3. The spawn above passes no
    // position because DoInit sets it.
    if (EfxMoney* efx = g->GetComponent<EfxMoney>())
        efx->DoInit("+" + std::to_string(teamUpCount), allyPos / static_cast<float>(teamUpCount));
}

void EffectManager::HandleVisibleBoss2(const EventParam& param) {
    SpawnHere(efxVisibleBoss2.get(), PositionOf(param));
}

void EffectManager::HandleShowFxImpact(const EventParam& param) {
    engine::GameObject* g = param.gameObject();
    if (!g) return;
    engine::Transform* t = g->transform();
    // One unit ahead of the object and 2.5 up: at (0, 0, 50) and facing along +x, the impact shows
    // at (1, 2.5, 50).
    SpawnHere(efxAttackBoss2.get(), t->position() + t->forward() + glm::vec3(0.0f, 2.5f, 0.0f));
}

void EffectManager::HandleShowFxHammer(const EventParam& param) {
    SpawnHere(efxHammer.get(), PositionOf(param));
}

void EffectManager::ShowCelebration(bool show) {
    for (engine::GameObject* g : {efxConfetti.get(), efxFirework.get()}) {
        if (!g) continue;
        // Placed before it is activated, so it does not start at its old spot. Only the z of the
        // end point is used; x and y are 0.
        if (show) g->transform()->position(glm::vec3(0.0f, 0.0f, EnemiesManager::EndPointPosition().z));
        g->SetActive(show);
    }
}

// States not listed leave both the celebration and an open group as they are.
void EffectManager::OnGameStateChanged(GameState current, GameState, const StateData&) {
    switch (current) {
        case GameState::Idle:
        case GameState::LoadGame:
        case GameState::Play:
            ShowCelebration(false);
            // Clearing the flag is enough to drop the group: the next pick-up then starts its
            // count and sum afresh.
            isTeamUp = false;
            teamUpElapsed = 0.0f;
            break;
        case GameState::WaitComplete:
            ShowCelebration(true);
            break;
        default:
            break;
    }
}

}  // namespace game
