// What a run on the road pays: the bot plays the first stage from the main screen, every coin it
// takes adds the configured gold to the run once, each group of recruits floats its count, and
// the result screen shows the run's gold and pays it into the purse. On the way the boosted
// crowd smashes the wall, which falls apart into its bricks; the win is celebrated with confetti.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Scene.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameStatisticsManager.h"
#include "game/debug/AutoPilot.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/gameplay/level/BreakManager.h"
#include "game/gameplay/level/EffectManager.h"
#include "game/gameplay/level/EfxMoney.h"
#include "game/state/GameStateManager.h"
#include "game/ui/screens/CoinManager.h"
#include "game/ui/screens/UIGameOver.h"
#include "tests/scenario/GameWorld.h"

namespace {

using game::GameState;
using game::GameStateManager;
using Stats = game::GameStatisticsManager;

// The GameWorld base installs the game in its constructor, before the test body runs, so the body
// can load a scene at once.
struct RunPay : ::testing::Test, scenario::GameWorld {};

// Coins, recruits and the win are recorded from events while the bot plays the wall stage. The
// floating texts, flying bricks and confetti are sampled from inside the wait condition. The
// totals are compared only after the result screen is up.
TEST_F(RunPay, CoinsArePaidOnceByTheResultScreenAndTheWallFallsToBricks) {
    // The run's gold is a static, so it is zeroed here for the total read at the win to start from
    // nothing.
    Stats::goldEarn = 0;
    // Must exist before Main is loaded: its handler sets the level when the data loads, and that
    // picks the stage.
    const scenario::ReachedStage wallStage(scenario::kWallStageIndex);
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    ASSERT_NE(game::AutoPilot::Install(), nullptr);
    // A multiset keeps a repeated id, so a coin whose death is posted twice shows up as a size
    // larger than that of the distinct ids.
    std::multiset<std::uint64_t> coinsTaken;
    engine::Handle<game::BreakManager> wall;
    int bricksFlying = 0;  // the most seen in the air at once
    int recruits = 0;
    // The wall is found through the first dead Trap whose parent has a BreakManager at or below
    // it. Once the handle is set, later traps leave it alone.
    game::EventListener onDeath = [&](const game::EventParam& p) {
        engine::GameObject* victim = p.As<game::MessageAttack>().victim.get();
        if (victim && victim->CompareTag("Coin")) coinsTaken.insert(victim->GetInstanceID());
        if (victim && victim->CompareTag("Trap") && victim->transform()->parent() && !wall)
            wall = victim->transform()->parent()->gameObject()->GetComponentInChildren<game::BreakManager>();
    };
    game::EventListener onPickUp = [&](const game::EventParam& p) {
        if (p.As<game::MessageInteractItem>().interactType == game::InteractType::Ally) ++recruits;
    };
    game::RegisterListener(game::EventID::OnDeath, onDeath);
    game::RegisterListener(game::EventID::OnItemPickUp, onPickUp);
    // The value -1 means the win was never seen, and no sum of paid coins can equal it.
    int earnedAtWin = -1, purseAtWin = -1;
    bool confettiShown = false, confettiOnTheRoad = false;
    float confettiZ = 0.0f;
    // Both amounts are taken on entering WaitComplete, so the purse reading is the baseline the
    // result screen's payment is measured from.
    GameStateManager::OnStateChanged.Add([&](GameState now, GameState, const game::StateData&) {
        if (now != GameState::WaitComplete) return;
        earnedAtWin = Stats::goldEarn;
        purseAtWin = game::CoinManager::totalCoin();
    });

    // The floating counts shown on the road, read off the stage's effect manager as they come up.
    int counted = 0, texts = 0;
    // The texts found by the previous sample. One that stays up over several samples is counted
    // once, while one that goes away and comes back counts as new.
    std::set<engine::GameObject*> up;
    auto watchCounts = [&] {
        engine::Scene* stage = engine::SceneManager::GetSceneByName(scenario::kWallStage);
        if (!stage) return;
        std::set<engine::GameObject*> now;
        for (engine::GameObject* root : stage->GetRootGameObjects())
            for (game::EffectManager* m : root->GetComponentsInChildren<game::EffectManager>())
                for (game::EfxMoney* efx : m->gameObject()->GetComponentsInChildren<game::EfxMoney>()) {
                    now.insert(efx->gameObject());
                    if (up.count(efx->gameObject())) continue;
                    ++texts;
                    // The first character is dropped and the rest must start with a number: "+3"
                    // adds 3 to the count.
                    counted += std::stoi(efx->txtMoney->text.substr(1));
                }
        up = std::move(now);
        // The peak is kept because bricks stop flying before the checks run. It reaches the full
        // number only if one sample sees them all breaking together.
        if (game::BreakManager* b = wall.get()) {
            int flying = 0;
            for (auto& piece : b->breakObjs) flying += piece->isBreaking ? 1 : 0;
            bricksFlying = std::max(bricksFlying, flying);
        }
    };
    // The condition doubles as the sampler, so what shows only briefly is caught while the run
    // goes on.
    ASSERT_TRUE(world.RunUntil(
        [&] {
            watchCounts();
            // The celebration, hidden on the road and up from the win on.
            const GameState state = GameStateManager::CurrentState();
            if (engine::Scene* stage = engine::SceneManager::GetSceneByName(scenario::kWallStage))
                for (engine::GameObject* root : stage->GetRootGameObjects())
                    for (game::EffectManager* m : root->GetComponentsInChildren<game::EffectManager>())
                        if (engine::GameObject* c = m->efxConfetti.get()) {
                            // True means the confetti was seen hidden during Play; the first such
                            // sample settles it.
                            if (state == GameState::Play && !confettiOnTheRoad)
                                confettiOnTheRoad = !c->activeSelf();
                            // Only the first sample with the confetti up records its position.
                            if (state == GameState::WaitComplete && !confettiShown && c->activeSelf()) {
                                confettiShown = true;
                                confettiZ = c->transform()->position().z;
                            }
                        }
            game::UIGameOver* result = game::UIGameOver::instance.get();
            // Complete alone is not enough: the screen must have finished showing before its text
            // and the purse are read.
            return GameStateManager::CurrentState() == GameState::Complete && result &&
                   result->Status == game::UIAnimStatus::IsShow;
        },
        90.0))
        << "stuck in " << ToString(GameStateManager::CurrentState()) << "\n"
        << log->Dump();
    // The listeners write to locals of this test, so they are taken off before those go out of
    // scope.
    game::RemoveListener(game::EventID::OnDeath, onDeath);
    game::RemoveListener(game::EventID::OnItemPickUp, onPickUp);

    const int perCoin = game::DataManager::GameConfig()->goldPerCoin();
    const int coins = static_cast<int>(std::set<std::uint64_t>(coinsTaken.begin(), coinsTaken.end()).size());
    EXPECT_EQ(static_cast<int>(coinsTaken.size()), coins) << "no coin was taken twice";
    ASSERT_GE(coins, 5) << "the bot ran through coins";
    // With 7 coins at 10 gold each, the run must have earned exactly 70 by the win.
    EXPECT_EQ(earnedAtWin, coins * perCoin) << "every coin paid once; the smashed wall paid nothing";
    game::UIGameOver* result = game::UIGameOver::instance.get();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->txtCoin);
    EXPECT_EQ(result->txtCoin->text(), "+" + std::to_string(coins * perCoin));
    // Compared with the purse at the win, so gold owned beforehand does not matter and a second
    // payment would show.
    EXPECT_EQ(game::CoinManager::totalCoin(), purseAtWin + coins * perCoin) << "and the purse got them";

    EXPECT_GE(texts, 3) << "the recruit groups floated their counts";
    // Groups of 2, 3 and 4 recruits must float texts adding up to 9, against 9 pick-up events.
    EXPECT_EQ(counted, recruits) << "every recruit was counted in one group";

    EXPECT_TRUE(confettiOnTheRoad) << "no celebration during the run";
    EXPECT_TRUE(confettiShown) << "the win is celebrated";
    EXPECT_NEAR(confettiZ, game::EnemiesManager::EndPointPosition().z, 1e-3f) << "at the end of the road";

    // The checks below go through this handle, so the test stops here if no wall was found.
    ASSERT_TRUE(wall) << "the smashed wall has its bricks";
    EXPECT_EQ(bricksFlying, static_cast<int>(wall->breakObjs.size())) << "every brick flew";
    for (auto& piece : wall->breakObjs) EXPECT_FALSE(piece->gameObject()->activeSelf()) << "and is gone";
    // Tested in the hierarchy, so it also holds when a parent of the intact wall is what was
    // switched off.
    EXPECT_FALSE(wall->gfx->activeInHierarchy()) << "the intact wall stays down";
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
}

}  // namespace
