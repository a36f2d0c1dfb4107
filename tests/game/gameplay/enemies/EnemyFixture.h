#pragma once
// A headless road for the opposition: physics with the stages' layers, navigation on a 12 x 200
// road, tweens, the state machine in Play, and units built as their templates build them: an
// enemy with its chase and attack zones, allies with a body the zones feel. Every contact goes
// through the real physics step and every fight through real frames.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWalkable.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/TweenManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/enemies/AttackTrigger.h"
#include "game/gameplay/enemies/ChaseTrigger.h"
#include "game/gameplay/enemies/EnemyController.h"
#include "game/gameplay/enemies/EnemyTypes.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/state/GameStateManager.h"
#include "tests/support/EventLog.h"
#include "tests/support/FighterAnimator.h"

namespace enemytest {

// The stages' layers: zones sit on Interact, which only the crowd touches.
constexpr int kPlayer = 8, kEnemy = 9, kInteract = 10, kDead = 11;
constexpr float kChaseRadius = 4.0f;
constexpr float kAttackRadius = 0.8f;

// Every post of a few identifiers, before anyone else hears it.
using EventLog = testsupport::EarlyEventLog;

// Every parameter the fighters and their states drive; one state, so triggers stay readable.
inline std::shared_ptr<engine::AnimatorController> FighterAnimator() {
    return testsupport::FighterAnimator({"SpeedZ", "IdleSpeed"});
}

// A zone of the enemy: a sphere trigger on a child, on the Interact layer.
template <class Zone>
Zone& AddZone(engine::GameObject& enemy, const char* name, float radius, bool triggerUpdate) {
    engine::GameObject* z = engine::GameObject::Create(name);
    z->layer(kInteract);
    z->transform()->SetParent(enemy.transform(), false);
    z->transform()->localPosition(glm::vec3(0.0f, 0.9f, 0.0f));
    auto* sphere = z->AddComponent<engine::SphereCollider>();
    sphere->radius = radius;
    sphere->isTrigger = true;
    auto* zone = z->AddComponent<Zone>();
    zone->character = enemy.GetComponent<game::EnemyController>();
    zone->triggerUpdate = triggerUpdate;
    return *zone;
}

// A fighter's body as both templates build it: inactive until its kind is added, a model with the
// fighter's animator, a body that floats, a capsule and an agent.
inline engine::GameObject* MakeFighterBody(const char* name, const char* tag, int layer,
                                           engine::Transform* parent) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->SetActive(false);
    g->tag(tag);
    g->layer(layer);
    if (parent) g->transform()->SetParent(parent, false);
    engine::GameObject* model = engine::GameObject::Create("Model");
    model->transform()->SetParent(g->transform(), false);
    model->AddComponent<engine::Animator>()->controller = FighterAnimator();
    g->AddComponent<engine::Rigidbody>()->useGravity = false;
    auto* capsule = g->AddComponent<engine::CapsuleCollider>();
    capsule->center = glm::vec3(0.0f, 0.9f, 0.0f);
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    auto* agent = g->AddComponent<engine::NavMeshAgent>();
    agent->speed = 6.0f;
    agent->stoppingDistance = 0.2f;
    return g;
}

// An enemy as its template builds it, switched on at `at` (nullptr parent: the scene's root).
inline engine::GameObject* MakeEnemy(engine::Transform* parent, bool attackStays = false) {
    engine::GameObject* g = MakeFighterBody("Enemy", "Enemy", kEnemy, parent);
    g->AddComponent<game::EnemyController>();
    AddZone<game::ChaseTrigger>(*g, "ChaseZone", kChaseRadius, false);
    AddZone<game::AttackTrigger>(*g, "AttackZone", kAttackRadius, attackStays);
    g->SetActive(true);
    return g;
}

// A crowd member as its template builds it.
inline engine::GameObject* MakeAlly(engine::Transform* parent) {
    engine::GameObject* g = MakeFighterBody("Ally", "Ally", kPlayer, parent);
    g->AddComponent<game::AllyController>();
    g->SetActive(true);
    return g;
}

struct EnemyRoad : ::testing::Test {
    engine::ScopedLogCapture log;
    EventLog events;  // outlives the world, which holds its listeners
    engine::testing::World world;

    EnemyRoad() {
        engine::Log::ConsoleEnabled(false);
        engine::Time::timeScale(1.0f);
        // As the game does before anything loads: the types, and the operations animations call.
        game::RegisterEnemyTypes();
        engine::Layers::SetName(kPlayer, "Player");
        engine::Layers::SetName(kEnemy, "Enemy");
        engine::Layers::SetName(kInteract, "Interact");
        engine::Layers::SetName(kDead, "DeadBody");
        engine::InstallPhysics(world);
        engine::InstallTweens(world);
        for (auto [a, b] : {std::pair{kPlayer, kPlayer},
                            {kInteract, kInteract},
                            {kInteract, 0},
                            {kInteract, kEnemy},
                            {kInteract, kDead},
                            {kDead, kPlayer}})
            engine::Physics::IgnoreLayerCollision(a, b);
        world.Spawn("GameState").Add<game::GameStateManager>();
        game::GameStateManager::OnStateChanged.Clear();
        auto& road = world.Spawn("Road").Add<engine::NavWalkable>();
        road.center = {0.0f, -0.5f, 90.0f};
        road.size = {12.0f, 1.0f, 200.0f};
        game::GameStateManager::Play();
        world.Step(1);
    }
    ~EnemyRoad() override {
        events.Stop();
        engine::Physics::ResetSettings();
        engine::ObjectPool::Clear();
        engine::Layers::Reset();
        engine::Time::timeScale(1.0f);
        engine::Log::ConsoleEnabled(true);
    }

    game::EnemyController& Enemy(glm::vec3 at, bool attackStays = false) {
        engine::GameObject* g = MakeEnemy(nullptr, attackStays);
        g->transform()->position(at);
        return *g->GetComponent<game::EnemyController>();
    }
    // Parked far down the road until it is walked somewhere.
    game::AllyController& Ally(glm::vec3 at = glm::vec3(0.0f, 0.0f, -80.0f)) {
        engine::GameObject* g = MakeAlly(nullptr);
        g->transform()->position(at);
        auto* ally = g->GetComponent<game::AllyController>();
        ally->Init();
        return *ally;
    }
    static game::ChaseTrigger& Chase(game::EnemyController& e) {
        return *e.transform()->Find("ChaseZone")->gameObject()->GetComponent<game::ChaseTrigger>();
    }
    static game::AttackTrigger& Strike(game::EnemyController& e) {
        return *e.transform()->Find("AttackZone")->gameObject()->GetComponent<game::AttackTrigger>();
    }
    // Puts a body at a point and runs frames until a physics step has seen it there.
    void Put(engine::GameObject& g, glm::vec3 at) {
        g.transform()->position(at);
        world.Step(2);
    }
};

}  // namespace enemytest
