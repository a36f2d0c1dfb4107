#include "game/gameplay/enemies/EnemiesManager.h"

#include <algorithm>
#include <any>

#include "engine/anim/Animator.h"
#include "engine/content/Content.h"
#include "engine/content/JsonPrefab.h"
#include "engine/content/ScenePlan.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/enemies/EnemyController.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/Character.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"

namespace game {

THRONG_COMPONENT(EnemiesManager, field("enemyPrefab", &EnemiesManager::enemyPrefab),
                 field("spawnPoint", &EnemiesManager::spawnPoint),
                 field("endPoint", &EnemiesManager::endPoint), field("row", &EnemiesManager::row),
                 field("collumn", &EnemiesManager::collumn),
                 field("playerLayer", &EnemiesManager::playerLayer),
                 field("offsetCameWin", &EnemiesManager::offsetCameWin));

glm::vec3 EnemiesManager::EndPointPosition() {
    const EnemiesManager* m = Instance.get();
    const engine::Transform* end = m ? m->endPoint.get() : nullptr;
    return end ? end->position() : glm::vec3(0.0f);
}

bool EnemiesManager::IsEnemy(const engine::GameObject* go) const {
    return go && !enemyTag_.empty() && go->tag() == enemyTag_;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void EnemiesManager::Awake() {
    Instance = this;
    if (!enemyPrefab) return;
    // A template read from a file names its tag up front; one built in code tells it on its
    // first enemy.
    if (const auto* json = dynamic_cast<const engine::JsonPrefab*>(enemyPrefab.get());
        json && json->ready() && !json->plan().roots.empty())
        enemyTag_ = json->plan().nodes[static_cast<std::size_t>(json->plan().roots.front())].tag;
    engine::ObjectPool::CreatePool(*enemyPrefab, std::max(row * collumn, 0));
}

void EnemiesManager::OnEnable() {
    GameStateManager::OnStateChanged.Add(engine::Bind<&EnemiesManager::OnGameStateChanged>(this));
    RegisterListener(EventID::OnAttackInRange, engine::Bind<&EnemiesManager::HandleAttackInRange>(this));
    RegisterListener(EventID::OnDeath, engine::Bind<&EnemiesManager::HandleDeath>(this));
}

void EnemiesManager::OnDisable() {
    GameStateManager::OnStateChanged.Remove(engine::Bind<&EnemiesManager::OnGameStateChanged>(this));
    RemoveListener(EventID::OnAttackInRange, engine::Bind<&EnemiesManager::HandleAttackInRange>(this));
    RemoveListener(EventID::OnDeath, engine::Bind<&EnemiesManager::HandleDeath>(this));
}

void EnemiesManager::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

// ---------------------------------------------------------------------------------------------
// Events

void EnemiesManager::OnGameStateChanged(GameState current, GameState, const StateData& data) {
    if (current != GameState::Finishing) return;
    // The boss finishes come this way too; only the enemy finale is ours.
    const auto* kind = std::any_cast<InteractType>(&data);
    if (kind && *kind == InteractType::FinishGame) StartRoutine(DoFinish());
}

void EnemiesManager::HandleAttackInRange(const EventParam& param) {
    if (GameStateManager::CurrentState() != GameState::Finishing) return;
    engine::GameObject* attacker = param.As<MessageAttack>().attacker.get();
    if (!IsEnemy(attacker)) return;
    EnemyController* enemy = attacker->GetComponent<EnemyController>();
    if (!enemy) return;
    // Off the grid and into the fight: it stays where it stands in the world.
    attacker->transform()->SetParent(nullptr, true);
    enemiesOnFinish.erase(
        std::remove_if(enemiesOnFinish.begin(), enemiesOnFinish.end(),
                       [enemy](const engine::Handle<EnemyController>& h) { return h == enemy; }),
        enemiesOnFinish.end());
}

void EnemiesManager::HandleDeath(const EventParam& param) {
    if (GameStateManager::CurrentState() != GameState::Finishing) return;
    if (!IsEnemy(param.As<MessageAttack>().victim.get())) return;
    numOfEnemy -= 1;
    if (numOfEnemy <= 0) Won();
}

void EnemiesManager::Won() {
    // The crowd steps up and forward onto the road's centre, and the camera comes to it.
    if (engine::Transform* container = AlliesManager::AgentsContainer()) {
        const glm::vec3 p = container->position();
        container->position(glm::vec3(0.0f, p.y + offsetCameWin.y, p.z + offsetCameWin.z));
        PostEvent(EventID::OnZoomCam, container->gameObject());
    }
    GameStateManager::WaitComplete();
}

engine::Animator* EnemiesManager::SpawnerAnimator() const {
    engine::Transform* spawner = spawnPoint.get();
    return spawner ? spawner->gameObject()->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The finale

engine::Routine EnemiesManager::DoFinish() {
    if (engine::Animator* a = SpawnerAnimator()) a->SetTrigger(ANIM_TRIGER_FINISH_SPACESHIP);
    co_await engine::WaitForSeconds(2.0f);

    numOfEnemy = row * collumn;
    if (numOfEnemy <= 0) co_return;
    enemiesOnFinish.clear();
    const float interval = kSpawnWindow / static_cast<float>(numOfEnemy);

    // The lines are centred on the end point.
    glm::vec3 slot = EndPointPosition();
    slot.x -= 0.5f * static_cast<float>(std::max(row - 1, 0)) * kGridSpacing;
    const glm::vec3 from = spawnPoint ? spawnPoint->position() : slot;

    for (int j = 0; j < row; ++j) {
        for (int i = 0; i < collumn; ++i) {
            engine::GameObject* g = enemyPrefab ? engine::ObjectPool::Spawn(*enemyPrefab, transform(), from,
                                                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
                                                : nullptr;
            EnemyController* enemy = g ? g->GetComponent<EnemyController>() : nullptr;
            if (!enemy) {
                engine::Log::Error(
                    "[EnemiesManager] the enemy template is missing or has no EnemyController");
                if (g) engine::ObjectPool::Recycle(g);
            } else {
                if (enemyTag_.empty()) enemyTag_ = g->tag();
                enemy->GoToPoint(glm::vec3(slot.x, 0.0f, slot.z + kGridSpacing * static_cast<float>(i)));
                enemiesOnFinish.emplace_back(enemy);
            }
            co_await engine::WaitForSeconds(interval);
        }
        slot.x += kGridSpacing;
    }

    if (engine::Animator* a = SpawnerAnimator()) a->SetTrigger(ANIM_TRIGER_HIDE_SPACESHIP);
    co_await engine::WaitForSeconds(1.0f);

    const std::vector<engine::Collider*> allies =
        engine::Physics::OverlapSphere(EndPointPosition(), kSendRadius, playerLayer);
    if (allies.empty()) co_return;
    // Fights are one for one: each enemy draws among the allies nobody has taken yet (an ally
    // sent a second enemy would fight only the last one, and the first would stand forever
    // over its dead opponent, so the finale could never be won). An enemy left without one
    // stays on its slot, where its chase zone takes the next free ally that comes.
    std::vector<engine::GameObject*> free;
    for (engine::Collider* c : allies) {
        engine::GameObject* g = c ? c->gameObject() : nullptr;
        const Character* ally = g ? g->GetComponent<Character>() : nullptr;
        if (!ally || ally->isDead() || ally->target || std::find(free.begin(), free.end(), g) != free.end())
            continue;
        free.push_back(g);
    }
    // Sending one takes it off the list; go through a copy.
    const std::vector<engine::Handle<EnemyController>> grid = enemiesOnFinish;
    for (const auto& h : grid) {
        EnemyController* enemy = h.get();
        if (!enemy || enemy->isDead() || enemy->target) continue;
        if (free.empty()) break;
        const auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(free.size())));
        MessageAttack msg;
        msg.attacker = enemy->gameObject();
        msg.victim = free[pick];
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(pick));
        PostEvent(EventID::OnAttackInRange, msg);
    }
}

}  // namespace game
