#pragma once
// A headless road for the level objects: physics, tweens and the state machine, trigger zones
// built like the prefabs (a box trigger), and "allies" that are kinematic spheres placed into
// a zone, so every contact goes through the real physics step.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/TweenManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/state/GameStateManager.h"
#include "tests/support/EventLog.h"

namespace leveltest {

using EventLog = testsupport::EventLog;

struct LevelWorld : ::testing::Test {
    engine::ScopedLogCapture log;
    engine::testing::World world;
    game::GameStateManager* states = nullptr;
    EventLog events;

    LevelWorld() {
        engine::Log::ConsoleEnabled(false);
        engine::Time::timeScale(1.0f);
        engine::InstallPhysics(world);
        engine::InstallTweens(world);
        states = &world.Spawn("GameStateManager").Add<game::GameStateManager>();
        game::GameStateManager::OnStateChanged.Clear();
    }
    ~LevelWorld() override {
        events.Stop();
        engine::Time::timeScale(1.0f);
        engine::Log::ConsoleEnabled(true);
    }

    // A 2 x 2 x 2 trigger box at `at` with the component under test on it, its designer fields
    // set before it wakes, as a scene load does.
    template <class T, class F>
    T& Zone(const char* name, glm::vec3 at, F&& configure, engine::GameObject* parent = nullptr) {
        engine::GameObject& g = parent ? world.Spawn(name, *parent) : world.Spawn(name);
        g.transform()->position(at);
        auto& box = g.Add<engine::BoxCollider>();
        box.size = glm::vec3(2.0f);
        box.isTrigger = true;
        auto c = std::make_unique<T>();
        configure(*c);
        return *static_cast<T*>(g.AddComponent(std::move(c)));
    }
    template <class T>
    T& Zone(const char* name, glm::vec3 at = glm::vec3(0.0f)) {
        return Zone<T>(name, at, [](T&) {});
    }

    // An ally's body, parked far off the road until it is walked into a zone.
    engine::GameObject& Ally(const char* name = "Ally") {
        engine::GameObject& g = world.Spawn(name);
        g.transform()->position(glm::vec3(0.0f, 0.0f, -100.0f - 5.0f * static_cast<float>(allies_++)));
        g.Add<engine::SphereCollider>().radius = 0.3f;
        auto& body = g.Add<engine::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        return g;
    }
    // Puts bodies at a point and runs frames until at least one physics step has seen them.
    void Enter(std::initializer_list<engine::GameObject*> bodies, glm::vec3 at = glm::vec3(0.0f)) {
        for (engine::GameObject* b : bodies) b->transform()->position(at);
        StepPhysics();
    }
    void Leave(std::initializer_list<engine::GameObject*> bodies) {
        for (engine::GameObject* b : bodies) b->transform()->position(glm::vec3(0.0f, 0.0f, -100.0f));
        StepPhysics();
    }
    // Two 1/60 s frames always hold one 0.02 s fixed step.
    void StepPhysics() { world.Step(2); }

private:
    int allies_ = 0;
};

// Puts the game in a state the way the game's own setters do.
inline void SetState(game::GameState s) {
    using game::GameState;
    using game::GameStateManager;
    switch (s) {
        case GameState::Play:
            GameStateManager::Play();
            break;
        case GameState::Finishing:
            GameStateManager::Finishing();
            break;
        case GameState::Pause:
            GameStateManager::Pause();
            break;
        case GameState::Idle:
            GameStateManager::Idle();
            break;
        case GameState::Ready:
            GameStateManager::Ready();
            break;
        default:
            FAIL() << "no setter for " << ToString(s);
    }
}

}  // namespace leveltest
