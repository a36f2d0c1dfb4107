#pragma once
// A headless boss fight as the stages build it: the shipped boss prefabs under a boss manager,
// the game state machine, physics with the stages' layers, tweens and synthetic input, so taps
// and swipes reach the fight the way a player's finger does.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/InstallInput.h"
#include "engine/input/SyntheticInput.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/bosses/BossesManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageHP.h"
#include "game/state/GameStateManager.h"
#include "tests/support/EventLog.h"

namespace bossfinish {

// Every post of a few identifiers, before anyone else hears it, and the boss's health records.
struct EventLog : testsupport::EarlyEventLog {
    // The health records posted, as (curent, maxHp).
    std::vector<std::pair<int, int>> Health() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : Of(game::EventID::OnUpDateHpBoss))
            if (const auto* hp = e.param.TryAs<game::MessageHP>()) out.emplace_back(hp->curent, hp->maxHp);
        return out;
    }
};

struct BossFight : ::testing::Test {
    engine::ScopedLogCapture log;
    EventLog events;  // outlives the world, which holds its listeners
    engine::testing::World world;

    BossFight() {
        engine::Log::ConsoleEnabled(false);
        engine::Time::timeScale(1.0f);
        engine::SyntheticInput::Reset();
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        engine::InstallPhysics(world);
        engine::InstallTweens(world);
        engine::InstallInput(world);
        engine::InstallContent(world, THRONG_CONTENT_DIR);
        world.Spawn("GameState").Add<game::GameStateManager>();
        game::GameStateManager::OnStateChanged.Clear();
        world.Step(1);
    }
    ~BossFight() override {
        events.Stop();
        engine::SyntheticInput::Reset();
        engine::Physics::ResetSettings();
        engine::Layers::Reset();
        engine::Time::timeScale(1.0f);
        engine::Log::ConsoleEnabled(true);
    }

    engine::GameObject* Make(const char* path, engine::Transform* parent = nullptr) {
        std::string error;
        auto prefab = engine::Resources::LoadPrefab(path, &error);
        EXPECT_TRUE(prefab) << error;
        return prefab ? prefab->Instantiate(parent) : nullptr;
    }

    // The stage's boss manager with the crowd's marker; the boss goes under it.
    game::BossesManager& Manager(glm::vec3 at = glm::vec3(0.0f)) {
        engine::GameObject& g = world.Spawn("Bosses");
        g.transform()->position(at);
        auto& follow = world.Spawn("Follow");
        auto* m = g.AddComponent<game::BossesManager>();
        m->tfFollow = &follow;
        return *m;
    }

    // A tap in the middle of the screen, and a few quiet frames after it.
    void Tap() {
        engine::SyntheticInput::Tap(glm::vec2(540.0f, 960.0f));
        engine::SyntheticInput::Play(world);
        world.Step(3);
    }
};

}  // namespace bossfinish
