// The enemy finale fought one for one on a real stage: a crowd larger than the enemy grid walks
// to the end of the road, every enemy is sent at an ally, and every enemy falls, so the stage is
// won; no ally is left fighting two enemies while another enemy stands unpaired.
#include <gtest/gtest.h>

#include <set>

#include "engine/content/Content.h"
#include "engine/core/Scene.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/gameplay/enemies/EnemyController.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"
#include "tests/scenario/GameWorld.h"

namespace {

using game::GameState;
using game::GameStateManager;

struct FinalePairing : ::testing::Test, scenario::GameWorld {};

TEST_F(FinalePairing, EveryEnemyFindsAnAllyOfItsOwnAndTheFinaleIsWon) {
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 30.0))
        << log->Dump();
    // Through Ready, as the play button goes: the camera finds its mover there.
    GameStateManager::Ready();
    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 5.0));
    game::AlliesManager* crowd = game::AlliesManager::instance.get();
    game::EnemiesManager* enemies = game::EnemiesManager::Instance.get();
    ASSERT_NE(crowd, nullptr);
    ASSERT_NE(enemies, nullptr);
    ASSERT_TRUE(enemies->endPoint);
    while (game::AlliesManager::Allies().size() < 40u) crowd->SpawnAlly(glm::vec3(0, 0, 1));
    world.Step(5);
    // The first stage ends in a completion zone: its end point is brought near and given a grid.
    enemies->endPoint->position(glm::vec3(0, 0, 14));
    enemies->enemyPrefab = engine::Resources::LoadPrefab("prefabs/Enemy");
    ASSERT_TRUE(enemies->enemyPrefab);
    enemies->row = 5;
    enemies->collumn = 6;
    enemies->playerLayer = 1 << 8;

    // Who each enemy is sent at when the manager sends the grid.
    std::multiset<engine::GameObject*> sentAt;
    std::set<engine::GameObject*> sent;  // the enemies sent
    int stolen = 0;
    game::EventListener onRange = [&](const game::EventParam& p) {
        const auto& m = p.As<game::MessageAttack>();
        if (m.attacker && m.attacker->GetComponent<game::EnemyController>() && m.victim &&
            m.victim->GetComponent<game::AllyController>() &&
            GameStateManager::CurrentState() == GameState::Finishing) {
            sentAt.insert(m.victim.get());
            sent.insert(m.attacker.get());
            if (m.victim->GetComponent<game::AllyController>()->target) ++stolen;
        }
    };
    game::RegisterListener(game::EventID::OnAttackInRange, onRange, game::DispatcherType::Early);
    GameStateManager::Finishing(game::InteractType::FinishGame);
    const bool won =
        world.RunUntil([] { return GameStateManager::CurrentState() == GameState::WaitComplete; }, 25.0);
    EXPECT_TRUE(won) << enemies->numOfEnemy << " enemies still standing" << log->Dump();
    EXPECT_EQ(enemies->numOfEnemy, 0);
    EXPECT_EQ(stolen, 0) << "an enemy was sent at an ally already in a fight";
    // An enemy whose ally fell to another before they met is sent again, at another free ally.
    EXPECT_EQ(sent.size(), 30u) << "every enemy found an ally";
    for (engine::GameObject* ally : sentAt)
        EXPECT_EQ(sentAt.count(ally), 1u) << ally->name() << " was sent two enemies";
    game::RemoveListener(game::EventID::OnAttackInRange, onRange);
}

}  // namespace
