#pragma once
// A headless boss road: tweens, input, the state machine, and a boss built as the boss
// templates build it (a body with a model child that carries the animator, and a first child
// that marks where the blows land), under a boss manager with its crowd marker.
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
#include "engine/core/World.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/InstallInput.h"
#include "engine/input/SyntheticInput.h"
#include "engine/tween/TweenManager.h"
#include "game/gameplay/bosses/Boss.h"
#include "game/gameplay/bosses/BossTypes.h"
#include "game/gameplay/bosses/BossesManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"
#include "tests/support/EventLog.h"

namespace bosstest {

constexpr int kDead = 11;

// Every post of a few identifiers, before anyone else hears it.
using EventLog = testsupport::EarlyEventLog;

// The boss triggers, each held until read (one still state uses none of them).
inline std::shared_ptr<engine::AnimatorController> BossAnimator() {
    auto c = std::make_shared<engine::AnimatorController>();
    for (const char* t : {"Idle", "Attack", "InteruptAttack", "Dealth", "Hit"}) {
        engine::AnimatorParameter p;
        p.name = t;
        p.type = engine::AnimatorParameterType::Trigger;
        c->parameters.push_back(p);
    }
    engine::AnimatorState still;
    still.name = "Still";
    still.clip = "Idle";
    c->states = {still};
    return c;
}

// A boss of kind T as its template builds it: inactive until the kind is added.
template <class T>
T& MakeBoss(engine::testing::World& world, engine::Transform* parent = nullptr, glm::vec3 at = {0, 0, 20}) {
    engine::GameObject& g = world.Spawn("Boss");
    g.SetActive(false);
    if (parent) g.transform()->SetParent(parent, false);
    g.transform()->position(at);
    engine::GameObject& hitPoint = world.Spawn("HitPoint", g);
    hitPoint.transform()->localPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    engine::GameObject& model = world.Spawn("Model", g);
    model.AddComponent<engine::Animator>()->controller = BossAnimator();
    engine::GameObject& cam = world.Spawn("CamFinish", g);
    cam.transform()->localPosition(glm::vec3(0.0f, 6.0f, -10.0f));
    T* boss = g.AddComponent<T>();
    boss->tfCamFinishBoss = cam.transform();
    g.SetActive(true);
    return *boss;
}

inline bool Fired(const game::Boss& boss, const char* trigger) { return boss.anim->GetBool(trigger); }

struct BossRoad : ::testing::Test {
    engine::ScopedLogCapture log;
    EventLog events;  // outlives the world, which holds its listeners
    engine::testing::World world;
    engine::GameObject* follow = nullptr;

    BossRoad() {
        engine::Log::ConsoleEnabled(false);
        engine::Time::timeScale(1.0f);
        engine::SyntheticInput::Reset();
        game::RegisterBossTypes();
        engine::Layers::SetName(kDead, "DeadBody");
        engine::InstallTweens(world);
        engine::InstallInput(world);
        world.Spawn("GameState").Add<game::GameStateManager>();
        game::GameStateManager::OnStateChanged.Clear();
        follow = &world.Spawn("Follow");
        world.Step(1);
    }
    ~BossRoad() override {
        events.Stop();
        engine::SyntheticInput::Reset();
        engine::Layers::Reset();
        engine::Time::timeScale(1.0f);
        game::BossesManager::Instance.reset();
        engine::Log::ConsoleEnabled(true);
    }

    // The manager as a scene load makes it: fields first, then it wakes.
    template <class T>
    game::BossesManager& Manager(T* boss) {
        engine::GameObject& g = world.Spawn("BossesManager");
        g.SetActive(false);
        auto* m = g.AddComponent<game::BossesManager>();
        if constexpr (std::is_base_of_v<game::Boss, T>)
            m->boss = boss;
        else
            m->bossBehavior = boss;
        m->tfFollow = follow;
        g.SetActive(true);
        return *m;
    }

    static void Finish() { game::GameStateManager::Finishing(game::InteractType::FinishBoss); }
};

}  // namespace bosstest
