// A fighter that dies on a real stage falls as a body: the game as installed, the first stage
// loaded from the main screen, one ally of the crowd struck down. Its parts drop under gravity
// and come to rest on the road, and the living run on untouched by them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/RagdollController.h"
#include "game/state/GameStateManager.h"
#include "tests/scenario/GameWorld.h"

namespace {

using game::GameState;
using game::GameStateManager;

struct FallenBody : ::testing::Test, scenario::GameWorld {};

TEST_F(FallenBody, ADeadAllyFallsOntoTheRoadAndLiesThere) {
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 30.0))
        << log->Dump();
    GameStateManager::Play();
    world.RunFor(0.5);
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    const auto& crowd = game::AlliesManager::Allies();
    ASSERT_GE(crowd.size(), 2u);
    game::AllyController* victim = crowd.back().get();
    ASSERT_NE(victim, nullptr);
    game::RagdollController* body = victim->GetComponentInChildren<game::RagdollController>(true);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->rigids.size(), 11u);

    game::MessageAttack hit;
    hit.victim = victim->gameObject();
    hit.damage = 1.0f;
    game::PostEvent(game::EventID::OnTakeDamage, hit);
    ASSERT_TRUE(world.RunUntil([&] { return victim->isDead(); }, 1.0));
    ASSERT_TRUE(body->isSimulated());

    auto lowest = [&] {
        float y = 1e9f;
        for (auto& rb : body->rigids) y = std::min(y, rb->transform()->position().y);
        return y;
    };
    auto highest = [&] {
        float y = -1e9f;
        for (auto& rb : body->rigids) y = std::max(y, rb->transform()->position().y);
        return y;
    };
    world.RunFor(0.1);
    const float pelvisEarly = body->rigids[0]->transform()->position().y;
    float lowestSeen = 1e9f;
    for (int i = 0; i < 240; ++i) {  // four seconds of falling
        world.Step(1);
        lowestSeen = std::min(lowestSeen, lowest());
    }
    const float pelvisLate = body->rigids[0]->transform()->position().y;
    EXPECT_LT(pelvisLate, pelvisEarly - 0.2f) << "the body came down";
    EXPECT_GT(lowestSeen, -0.1f) << "no part sank into the road";
    EXPECT_LT(highest(), 0.45f) << "the body lies flat on the road";
    float fastest = 0.0f;
    for (auto& rb : body->rigids) fastest = std::max(fastest, glm::length(rb->velocity()));
    EXPECT_LT(fastest, 0.5f) << "and lies still";
    // The crowd runs on: the living are not held up by the fallen.
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
}

}  // namespace
