// The run's score as a player sees it: the bot plays the first stage from the main screen; the
// in-game score starts at 0, rises while the crowd recruits, beats enemies and takes coins, shows
// exactly what those are worth at the win, and becomes the stage's best. The next stage starts
// from 0 again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/data/DataManager.h"
#include "game/data/GameStatisticsManager.h"
#include "game/debug/AutoPilot.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/state/GameStateManager.h"
#include "game/ui/screens/UIGameOver.h"
#include "game/ui/screens/UIScore.h"
#include "tests/scenario/GameWorld.h"

namespace {

using game::GameState;
using game::GameStateManager;

struct RunScore : ::testing::Test, scenario::GameWorld {};

TEST_F(RunScore, TheScoreCountsWhatTheCrowdDidAndBecomesTheStagesBest) {
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    ASSERT_NE(game::AutoPilot::Install(), nullptr);
    int recruits = 0, enemies = 0, coins = 0;
    game::EventListener onDeath = [&](const game::EventParam& p) {
        engine::GameObject* victim = p.As<game::MessageAttack>().victim.get();
        if (victim && victim->CompareTag("Enemy")) ++enemies;
        if (victim && victim->CompareTag("Coin")) ++coins;
    };
    game::EventListener onPickUp = [&](const game::EventParam& p) {
        if (p.As<game::MessageInteractItem>().interactType == game::InteractType::Ally) ++recruits;
    };
    game::RegisterListener(game::EventID::OnDeath, onDeath);
    game::RegisterListener(game::EventID::OnItemPickUp, onPickUp);

    // What the score widget shows, each time it changes while the crowd is on the road.
    std::vector<std::string> shownInPlay;
    std::string shownAtWin;
    auto label = [] {
        game::UIScore* widget = game::UIScore::instance.get();
        return widget && widget->scoreTxt ? widget->scoreTxt->text() : std::string("?");
    };
    GameStateManager::OnStateChanged.Add([&](GameState now, GameState, const game::StateData&) {
        if (now == GameState::WaitComplete) shownAtWin = label();
    });
    ASSERT_TRUE(world.RunUntil(
        [&] {
            if (GameStateManager::CurrentState() == GameState::Play &&
                (shownInPlay.empty() || shownInPlay.back() != label()))
                shownInPlay.push_back(label());
            game::UIGameOver* result = game::UIGameOver::instance.get();
            return GameStateManager::CurrentState() == GameState::Complete && result &&
                   result->Status == game::UIAnimStatus::IsShow;
        },
        90.0))
        << "stuck in " << ToString(GameStateManager::CurrentState()) << "\n"
        << log->Dump();
    game::RemoveListener(game::EventID::OnDeath, onDeath);
    game::RemoveListener(game::EventID::OnItemPickUp, onPickUp);

    ASSERT_GE(recruits, 5);
    ASSERT_GE(coins, 5);
    const int expected = recruits * 10 + enemies * 25 + coins * 5;
    ASSERT_FALSE(shownInPlay.empty());
    EXPECT_EQ(shownInPlay.front(), "0") << "the road starts from nothing";
    EXPECT_GE(shownInPlay.size(), 10u) << "the score rises as the run goes";
    for (std::size_t i = 1; i < shownInPlay.size(); ++i)
        EXPECT_GT(std::stoi(shownInPlay[i]), std::stoi(shownInPlay[i - 1])) << "it only ever rises";
    EXPECT_EQ(shownAtWin, std::to_string(expected))
        << recruits << " recruits, " << enemies << " enemies, " << coins << " coins";
    EXPECT_EQ(game::GameStatisticsManager::Score(), expected);
    std::shared_ptr<game::StageData> first = game::DataManager::StagesAsset->list.at(0);
    EXPECT_EQ(first->score, expected) << "the stage keeps its best";

    // Next: the new stage's road starts from 0 again.
    ASSERT_TRUE(world.RunUntil([&] { return GameStateManager::CurrentState() == GameState::Play; }, 60.0))
        << log->Dump();
    EXPECT_EQ(label(), "0");
    EXPECT_EQ(first->score, expected);
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
}

}  // namespace
