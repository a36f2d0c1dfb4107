/*
 * Keeps the crowd as pairs of an invisible agent point and an ally, and steers it by moving the
 * container that holds the points. Each frame of Play, Update advances the container, clamps it to
 * the drag bounds and sends each ally to its point's new position. `allies` and `agentPoints` are
 * matched by index, while allyAgentDic finds a point from an ally's instance id, so joining and
 * leaving must change all three together. numOfAllies is counted apart from them, because an ally
 * that leaves to fight still counts until it dies. Pickups, deaths, boosts and the boss arrive as
 * events, and coroutines run the stage's start and its endings.
 */
#include "game/gameplay/crowd/AlliesManager.h"

#include <algorithm>
#include <any>

#include "engine/content/Registry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/crowd/HoldAndDragManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageBuff.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"

namespace game {

THRONG_COMPONENT(AlliesManager, field("agentsContainer", &AlliesManager::agentsContainer),
                 field("alliesContainer", &AlliesManager::alliesContainer),
                 field("minDragX", &AlliesManager::minDragX), field("maxDragX", &AlliesManager::maxDragX),
                 field("agentPointPrefab", &AlliesManager::agentPointPrefab),
                 field("allyPrefab", &AlliesManager::allyPrefab), field("speed", &AlliesManager::speed),
                 field("teamAtStart", &AlliesManager::teamAtStart),
                 field("enemyLayer", &AlliesManager::enemyLayer),
                 field("efxSpeedUp", &AlliesManager::efxSpeedUp));

namespace {
constexpr float kSteerFactor = 0.5f;  // the container goes half-way to its target each frame
constexpr float kFinaleRadius = 10.0f;

// Clamped as designers expect even when the bounds have crossed: low first, then high.
float ClampX(float x, float lo, float hi) {
    // Crossed bounds would be undefined for std::clamp. Here lo = 1 and hi = -1 turn x = 0 into 1
    // and x = 2 into -1.
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Access

const std::vector<engine::Handle<AllyController>>& AlliesManager::Allies() {
    // A static empty list lets the function return a reference even without a manager. With one,
    // the caller sees the live list, so it should copy it before doing anything that adds or
    // removes allies.
    static const std::vector<engine::Handle<AllyController>> none;
    AlliesManager* m = instance.get();
    return m ? m->allies : none;
}

engine::Transform* AlliesManager::AgentsContainer() {
    AlliesManager* m = instance.get();
    return m ? m->agentsContainer.get() : nullptr;
}

glm::vec3 AlliesManager::EndPoint() { return endPointPosition ? endPointPosition() : glm::vec3(0.0f); }

// ---------------------------------------------------------------------------------------------
// Life cycle

void AlliesManager::Awake() {
    instance = this;
    StageInitializer::Register(this);
    if (agentPointPrefab) engine::ObjectPool::CreatePool(*agentPointPrefab, kPoolSize);
    if (allyPrefab) engine::ObjectPool::CreatePool(*allyPrefab, kPoolSize);
    // Saves the designer's bounds and speed before the first spawn or boost changes them; later
    // adjustments are worked out from these copies.
    tempMin = minDragX;
    tempMax = maxDragX;
    tempSpeed = speed;
}

void AlliesManager::OnEnable() {
    RegisterListener(EventID::OnItemPickUp, engine::Bind<&AlliesManager::HandleItemPickUp>(this));
    RegisterListener(EventID::OnAttackInRange, engine::Bind<&AlliesManager::HandleAttackInRange>(this));
    RegisterListener(EventID::OnBoostActive, engine::Bind<&AlliesManager::HandleBoostActive>(this));
    RegisterListener(EventID::OnBoostDeactive, engine::Bind<&AlliesManager::HandleBoostDeactive>(this));
    RegisterListener(EventID::OnBossDealth, engine::Bind<&AlliesManager::HandleBossDealth>(this));
    RegisterListener(EventID::OnStartActionBoss, engine::Bind<&AlliesManager::HandleStartActionBoss>(this));
    // Early: the crowd is counted before anyone else hears of the death.
    RegisterListener(EventID::OnDeath, engine::Bind<&AlliesManager::HandleDeath>(this),
                     DispatcherType::Early);
    GameStateManager::OnStateChanged.Add(engine::Bind<&AlliesManager::OnGameStateChanged>(this));
    HoldAndDragManager::OnBegin.Add(engine::Bind<&AlliesManager::OnHoldBegin>(this));
}

void AlliesManager::OnDisable() {
    RemoveListener(EventID::OnItemPickUp, engine::Bind<&AlliesManager::HandleItemPickUp>(this));
    RemoveListener(EventID::OnAttackInRange, engine::Bind<&AlliesManager::HandleAttackInRange>(this));
    RemoveListener(EventID::OnBoostActive, engine::Bind<&AlliesManager::HandleBoostActive>(this));
    RemoveListener(EventID::OnBoostDeactive, engine::Bind<&AlliesManager::HandleBoostDeactive>(this));
    RemoveListener(EventID::OnBossDealth, engine::Bind<&AlliesManager::HandleBossDealth>(this));
    RemoveListener(EventID::OnStartActionBoss, engine::Bind<&AlliesManager::HandleStartActionBoss>(this));
    RemoveListener(EventID::OnDeath, engine::Bind<&AlliesManager::HandleDeath>(this));
    GameStateManager::OnStateChanged.Remove(engine::Bind<&AlliesManager::OnGameStateChanged>(this));
    HoldAndDragManager::OnBegin.Remove(engine::Bind<&AlliesManager::OnHoldBegin>(this));
}

void AlliesManager::OnDestroy() {
    StageInitializer::Unregister(this);
    // Leaves the slot alone if another manager has already taken it.
    if (instance.get() == this) instance.reset();
}

// ---------------------------------------------------------------------------------------------
// Steering

void AlliesManager::OnHoldBegin() {
    // A drag is measured from where the container stood when the finger went down, so a new hold
    // doesn't make the crowd jump.
    if (engine::Transform* c = agentsContainer.get()) beginPosWhenHold = c->localPosition();
}

void AlliesManager::Update() {
    if (allies.empty() || agentPoints.empty()) return;
    engine::Transform* container = agentsContainer.get();
    if (!container) return;
    switch (GameStateManager::CurrentState()) {
        case GameState::Play:
            if (HoldAndDragManager::IsMoving()) {
                // Only z accumulates: at speed 6 and a 0.02 second frame it grows by 0.12. The
                // drag offset is added afresh to the starting x below, so it never builds up.
                beginPosWhenHold += glm::vec3(0.0f, 0.0f, 1.0f) * speed * engine::Time::deltaTime();
                const glm::vec3 target(
                    ClampX(beginPosWhenHold.x + HoldAndDragManager::OffsetX(), minDragX, maxDragX),
                    beginPosWhenHold.y, beginPosWhenHold.z);
                const glm::vec3 old = container->localPosition();
                // Covers half the remaining gap: from x = 0 towards a steady 4 it goes to 2, 3,
                // 3.5. The same halving applies to z, so at an even pace the container trails its
                // target by about one frame's advance.
                container->localPosition(old + (target - old) * kSteerFactor);
                // The run's progress for the progress bar; a road that ends at z = 0 has none.
                const float endZ = EndPoint().z;
                PostEvent(EventID::OnMove, endZ != 0.0f ? container->position().z / endZ : 0.0f);
                // Comes after the container has moved, because the points hang under it and their
                // world positions have just changed.
                ReTargetAgent();
            } else {
                StopMove();
            }
            break;
        case GameState::Finishing:
            // GoToEndPoint and DoFinish raise this flag while the container glides to the end;
            // otherwise the crowd stands.
            if (isMoveToFinish)
                ReTargetAgent();
            else
                StopMove();
            break;
        default:
            break;
    }
}

void AlliesManager::ReTargetAgent() {
    // Pairs by index and stops at the shorter list, so a mismatch in length cannot read past the
    // end.
    const std::size_t n = std::min(allies.size(), agentPoints.size());
    for (std::size_t i = 0; i < n; ++i) {
        AllyController* ally = allies[i].get();
        engine::GameObject* point = agentPoints[i].get();
        if (ally && point) ally->GoToPoint(point->transform()->position());
    }
}

void AlliesManager::ReLookAtAgent(const glm::vec3& posLookat) {
    for (auto& a : allies)
        if (AllyController* ally = a.get()) ally->LookAtTarget(posLookat);
}

void AlliesManager::StopMove() {
    for (auto& a : allies)
        if (AllyController* ally = a.get()) ally->StopMove();
}

// ---------------------------------------------------------------------------------------------
// The formation

void AlliesManager::SpawnAlly(const glm::vec3& pos) {
    engine::Transform* container = agentsContainer.get();
    if (!agentPointPrefab || !allyPrefab || !container) {
        engine::Log::Error(
            "[AlliesManager] cannot spawn an ally: the agent point, the ally or the container is missing");
        return;
    }
    // Counted ahead of the spawns and taken back below if either half of the pair fails.
    numOfAllies += 1;

    engine::GameObject* point = engine::ObjectPool::Spawn(*agentPointPrefab, container);
    engine::GameObject* allyObject =
        engine::ObjectPool::Spawn(*allyPrefab, alliesContainer.get(), pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    AllyController* ally = allyObject ? allyObject->GetComponent<AllyController>() : nullptr;
    if (!point || !ally) {
        // A broken template must not leave half a pair behind.
        engine::Log::Error("[AlliesManager] the ally template has no AllyController, or a template failed");
        if (point) engine::ObjectPool::Recycle(point);
        if (allyObject) engine::ObjectPool::Recycle(allyObject);
        numOfAllies -= 1;
        return;
    }
    // Sets the world position after parenting, so the point keeps its offset from the container as
    // the crowd moves.
    point->transform()->position(pos);
    agentPoints.emplace_back(point);

    ally->Init();
    allies.emplace_back(ally);
    allyAgentDic[allyObject->GetInstanceID()] = point;
    // The first ally spawned supplies the tag by which HandleDeath tells allies from other
    // victims; until then deaths are ignored.
    if (allyTag_.empty()) allyTag_ = allyObject->tag();

    const int playerLayer = engine::Layers::NameToLayer(kPlayerLayer);
    // A negative index means that no layer has this name, and the ally then keeps its template's
    // layer.
    if (playerLayer >= 0) allyObject->layer(playerLayer);

    // Posted once the ally is in the list, because the boss manager looks through Allies() for the
    // frontmost one.
    PostEvent(EventID::OnUpdatePosMoveBoss);

    // Narrow the steering bounds so the new point never leaves the road.
    const float c = container->position().x;
    if (pos.x < c && (c - pos.x) > tempMinTarget) {
        // With a saved minimum of -5 and the container at 0, an ally at x = -1.5 sets the offset
        // to 1.5 and the bound to -3.5, where its point would just reach -5. A narrower ally on
        // that side changes nothing.
        tempMinTarget = c - pos.x;
        minDragX = tempMin + tempMinTarget;
    }
    if (pos.x > c && (pos.x - c) > tempMaxTarget) {
        tempMaxTarget = pos.x - c;
        maxDragX = tempMax - tempMaxTarget;
    }
}

bool AlliesManager::LeaveFormation(engine::GameObject* allyObject) {
    if (!allyObject) return false;
    auto it = allyAgentDic.find(allyObject->GetInstanceID());
    // An object that isn't in the formation, or has already left it, ends here. An ally that went
    // off to fight can therefore die later without being removed twice.
    if (it == allyAgentDic.end()) return false;
    engine::GameObject* point = it->second.get();
    allyAgentDic.erase(it);

    allyObject->transform()->SetParent(nullptr, true);
    for (std::size_t i = 0; i < allies.size(); ++i) {
        if (allies[i].get() && allies[i]->gameObject() == allyObject) {
            // The later allies move down one index, so the matching point has to be erased below
            // or the following pairs would be out of step.
            allies.erase(allies.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (point) {
        agentPoints.erase(
            std::remove_if(agentPoints.begin(), agentPoints.end(),
                           [point](const engine::Handle<engine::GameObject>& h) { return h == point; }),
            agentPoints.end());
        // Recycled only after it has left agentPoints, so the list doesn't keep a pooled point
        // that may be spawned again for another ally.
        engine::ObjectPool::Recycle(point);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Events

void AlliesManager::HandleItemPickUp(const EventParam& param) {
    const auto& item = param.As<MessageInteractItem>();
    switch (item.interactType) {
        case InteractType::Ally:
            if (engine::GameObject* source = item.source.get()) SpawnAlly(source->transform()->position());
            break;
        case InteractType::Glass:
        case InteractType::Glasses:
            // The pickup only requests the state; OnGameStateChanged then stops the crowd, and the
            // boss manager starts its finish from the same FinishBoss value.
            GameStateManager::Finishing(InteractType::FinishBoss);
            break;
        default:
            break;
    }
}

void AlliesManager::HandleAttackInRange(const EventParam& param) {
    const auto& msg = param.As<MessageAttack>();
    // Still alive and still counted: it only stops being steered.
    LeaveFormation(msg.victim.get());
}

void AlliesManager::HandleDeath(const EventParam& param) {
    const auto& msg = param.As<MessageAttack>();
    engine::GameObject* victim = msg.victim.get();
    if (!victim || allyTag_.empty() || victim->tag() != allyTag_) return;

    // Counts each ally's death, including one that had already left the formation for an attack.
    numOfAllies -= 1;
    // The last victim stays in the lists here, and DoInit recycles and clears whatever is left.
    if (numOfAllies <= 0) {
        GameStateManager::WaitGameOver();
        return;
    }
    LeaveFormation(victim);
    // Possible while numOfAllies is above zero, when the survivors have all left to fight.
    if (allies.empty()) return;

    engine::Transform* container = agentsContainer.get();
    if (!container) return;
    const float a = victim->transform()->position().x;
    const float c = container->position().x;
    float minX = 0.0f, maxX = 0.0f;
    bool first = true;
    for (auto& h : allies) {
        AllyController* ally = h.get();
        if (!ally) continue;
        const float x = ally->transform()->position().x;
        minX = first ? x : std::min(minX, x);
        maxX = first ? x : std::max(maxX, x);
        first = false;
    }
    // No listed ally is still alive as an object, so there is no width to measure and the bounds
    // stay.
    if (first) return;
    // The widest ally on a side fell: the bounds open up to the next widest.
    if (a < c && (c - a) >= tempMinTarget) {
        // With a saved minimum of -5 and the container at 0, losing an ally at -3 when the next
        // leftmost is at -1 cuts the offset from 3 to 1 and moves the bound from -2 to -4.
        tempMinTarget = c - minX;
        minDragX = tempMin + tempMinTarget;
    }
    if (a > c && (a - c) >= tempMaxTarget) {
        tempMaxTarget = maxX - c;
        maxDragX = tempMax - tempMaxTarget;
    }
}

void AlliesManager::HandleBoostActive(const EventParam& param) {
    if (param.As<MessageBuff>().eventID != EventID::OnBoostSpeed) return;
    // Doubles the saved speed and not the current one, so a second boost during the first doesn't
    // compound: 5 becomes 10 and stays 10.
    speed = tempSpeed * 2.0f;
    if (engine::ParticleSystem* fx = efxSpeedUp.get()) fx->Play();
}

void AlliesManager::HandleBoostDeactive(const EventParam& param) {
    if (param.As<MessageBuff>().eventID != EventID::OnBoostSpeed) return;
    speed = tempSpeed;
    if (engine::ParticleSystem* fx = efxSpeedUp.get()) fx->Stop();
}

void AlliesManager::HandleStartActionBoss(const EventParam& param) {
    if (!param.empty() && !param.Is<engine::Handle<engine::GameObject>>())
        throw std::logic_error("[AlliesManager] OnStartActionBoss carries " + param.TypeName() +
                               ", not a scene object");
    // The boss manager sends its tfFollow here, so it is that follow object, and not the boss
    // itself, that joins the container and travels with the crowd.
    engine::GameObject* boss = param.gameObject();
    if (boss && agentsContainer) boss->transform()->SetParent(agentsContainer.get(), true);
}

void AlliesManager::HandleBossDealth(const EventParam&) {
    StartRoutine(GoToEndPoint());
    // Sent without a payload, unlike the boss manager's MessageHP, so listeners must accept an
    // empty parameter.
    PostEvent(EventID::OnUpDateHpBoss);
    // Ends the half-speed time that the slicing finish sets when it swaps in the sliced body.
    engine::Time::timeScale(1.0f);
}

void AlliesManager::OnGameStateChanged(GameState current, GameState last, const StateData& data) {
    if (current == GameState::Finishing) {
        const auto* kind = std::any_cast<InteractType>(&data);
        if (kind && *kind == InteractType::FinishGame) StartRoutine(DoFinish());
        if (kind && *kind == InteractType::FinishBoss) StopMove();
    } else if (current == GameState::Play && last != GameState::Pause) {
        // A fresh run starts at the origin, while resuming from a pause keeps the crowd where it
        // was.
        if (engine::Transform* c = agentsContainer.get()) c->position(glm::vec3(0.0f));
    }
}

// ---------------------------------------------------------------------------------------------
// Routines

engine::Routine AlliesManager::GoToEndPoint() {
    const glm::vec3 end = EndPoint();
    // The glide takes 2 seconds but the allies follow for only 1.5, so they stop before the
    // container arrives.
    if (engine::Transform* c = agentsContainer.get()) engine::MoveTo(*c, glm::vec3(end.x, 0.0f, end.z), 2.0f);
    isMoveToFinish = true;
    co_await engine::WaitForSeconds(1.5);
    isMoveToFinish = false;
    // Gives Update a frame to see the lowered flag and stop the crowd before completion is
    // requested.
    co_await engine::NextFrame{};
    GameStateManager::WaitComplete();
}

engine::Routine AlliesManager::DoFinish() {
    isMoveToFinish = false;
    // The crowd stands for 2.5 seconds, then follows the container for 1 second of its 2-second
    // glide.
    co_await engine::WaitForSeconds(2.5);
    isMoveToFinish = true;
    const glm::vec3 end = EndPoint();
    if (engine::Transform* c = agentsContainer.get()) engine::MoveTo(*c, glm::vec3(end.x, 0.0f, end.z), 2.0f);
    co_await engine::WaitForSeconds(1.0);
    // The allies stop where they are while the container finishes its glide.
    isMoveToFinish = false;
    co_await engine::NextFrame{};

    engine::Transform* container = agentsContainer.get();
    if (!container) co_return;
    // Searches around the container's position at this moment, which is still on its way to the
    // end point.
    const std::vector<engine::Collider*> enemies =
        engine::Physics::OverlapSphere(container->position(), kFinaleRadius, enemyLayer);
    if (enemies.empty()) co_return;
    const std::vector<engine::Handle<AllyController>> crowd = allies;  // attacks may change the list
    for (const auto& h : crowd) {
        AllyController* ally = h.get();
        if (!ally || ally->isDead()) continue;
        // Drawn anew for each ally, so several may go for the same enemy and some enemies may get
        // none.
        engine::Collider* pick =
            enemies[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(enemies.size())))];
        engine::GameObject* enemy = pick ? pick->gameObject() : nullptr;
        if (!enemy) continue;
        // Moves the ally's own transform straight to the enemy, without its agent point.
        engine::MoveTo(*ally->transform(), enemy->transform()->position(), 1.0f);
        MessageAttack attack;
        attack.attacker = ally->gameObject();
        attack.victim = enemy;
        PostEvent(EventID::OnAttack, attack);
    }
}

engine::Routine AlliesManager::DoInit() {
    // Stops a glide left from an earlier finish, which would otherwise carry the container off
    // while the new team is being placed.
    if (engine::Transform* c = agentsContainer.get()) engine::Tween::Kill(c);
    for (auto& p : agentPoints)
        if (engine::GameObject* g = p.get()) engine::ObjectPool::Recycle(g);
    co_await engine::NextFrame{};
    for (auto& a : allies)
        if (AllyController* ally = a.get()) engine::ObjectPool::Recycle(ally->gameObject());
    co_await engine::NextFrame{};
    // Recycling above goes round LeaveFormation, so all three containers are emptied here together
    // before the new pairs are added.
    agentPoints.clear();
    allies.clear();
    allyAgentDic.clear();
    co_await engine::NextFrame{};
    numOfAllies = 0;
    // A fractional team size rounds up: 2.5 gives three allies, and 0 or less gives none. One is
    // spawned per frame, which spreads the cost.
    for (int i = 0; static_cast<float>(i) < teamAtStart; ++i) {
        if (engine::Transform* c = agentsContainer.get()) SpawnAlly(c->localPosition());
        co_await engine::NextFrame{};
    }
}

}  // namespace game
