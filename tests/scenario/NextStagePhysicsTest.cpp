// Going on to the next stage: the bot wins the first stage from the main screen and takes Next.
// The second stage plays in the same physics world, and nothing of the first is left in it: no
// collider, body or trigger contact of an object that went with the old stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/debug/AutoPilot.h"
#include "game/state/GameState.h"
#include "game/state/GameStateManager.h"
#include "tests/scenario/GameWorld.h"

namespace {

using game::GameState;
using game::GameStateManager;

struct NextStage : ::testing::Test, scenario::GameWorld {};

// Whether `g` belongs to one of the scenes loaded now.
bool InLoadedScene(const engine::GameObject* g) {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        if (g->scene() == engine::SceneManager::GetSceneAt(i)) return true;
    return false;
}

TEST_F(NextStage, PlaysInTheSamePhysicsWithNothingOfTheLastStageLeft) {
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    ASSERT_NE(game::AutoPilot::Install(), nullptr);
    std::vector<std::string> playing;
    GameStateManager::OnStateChanged.Add([&](GameState now, GameState, const game::StateData&) {
        if (now != GameState::Play) return;
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
            const std::string& name = engine::SceneManager::GetSceneAt(i)->name();
            if (name.rfind("Stage", 0) == 0) playing.push_back(name);
        }
    });
    ASSERT_TRUE(world.RunUntil([&] { return !playing.empty(); }, 30.0)) << log->Dump();
    engine::PhysicsWorld* first = engine::PhysicsWorld::Current();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return playing.size() >= 2; }, 120.0))
        << "stuck in " << ToString(GameStateManager::CurrentState());
    EXPECT_EQ(playing[0], "Stage1");
    EXPECT_EQ(playing[1], "Stage2");
    world.Step(30);  // the crowd runs into the new stage's zones

    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    EXPECT_EQ(physics, first) << "the world's physics was kept across the load";
    ASSERT_NE(physics, nullptr);
    EXPECT_GT(physics->colliderCount(), 0u);
    for (engine::Collider* c : physics->colliders()) {
        ASSERT_TRUE(engine::Handle<engine::Collider>(c).alive());
        EXPECT_TRUE(InLoadedScene(c->gameObject())) << c->gameObject()->name() << " is left of the old stage";
    }
    for (engine::Rigidbody* b : physics->bodies()) {
        ASSERT_TRUE(engine::Handle<engine::Rigidbody>(b).alive());
        EXPECT_TRUE(InLoadedScene(b->gameObject())) << b->gameObject()->name() << " is left of the old stage";
    }
    EXPECT_LE(static_cast<std::size_t>(physics->dynamics().getNumCollisionObjects()),
              physics->colliderCount() + physics->bodyCount())
        << "Bullet holds only what the physics world has registered";
}

}  // namespace
