// Every stage of the catalog played by the autoplay bot from the main screen: a player who reaches
// it must find a crowd, a road and an end. One test per stage, so ctest runs them side by side and
// a stage that stalls is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/InstallUI.h"
#include "game/core/InstallGame.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/debug/AutoPilot.h"
#include "game/gameplay/bosses/BossesManager.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/gameplay/enemies/EnemyController.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/gameplay/level/InteractFinish.h"
#include "game/state/GameStateManager.h"
#include "game/ui/screens/UIInfo.h"
#include "tests/scenario/GameWorld.h"

namespace {

namespace fs = std::filesystem;
using game::GameState;
using game::GameStateManager;

using LoadedHandler = engine::Notification<game::GameData&>::Handler;

struct Stage {
    std::string id;
    int index;
};
void PrintTo(const Stage& s, std::ostream* os) { *os << s.id << " (index " << s.index << ")"; }

// The game states of a trace file in the order they were entered.
std::vector<std::string> TracedStates(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("kind", "") == "state") out.push_back(j.value("state", ""));
    }
    return out;
}

// The shipped catalog, read the way a designer writes it (line comments allowed).
std::vector<Stage> CatalogStages() {
    std::ifstream in(fs::path(THRONG_CONTENT_DIR) / "data" / "StagesAsset.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string plain =
        std::regex_replace(text.str(), std::regex(R"(^\s*//.*$)", std::regex::multiline), "");
    const nlohmann::json doc = nlohmann::json::parse(plain, nullptr, false);
    std::vector<Stage> out;
    if (doc.is_discarded()) return out;
    for (const auto& s : doc["fields"]["list"]) out.push_back({s.value("id", ""), s.value("index", -1)});
    return out;
}

struct EveryStage : ::testing::TestWithParam<Stage>, scenario::GameWorld {};

TEST_P(EveryStage, TheBotWinsItFromTheMainScreen) {
    const Stage stage = GetParam();
    ASSERT_FALSE(stage.id.empty());
    // A returning player whose level reaches this stage. The random pool at the end of the
    // catalog is played in order here, so each of its stages is named by a test of its own.
    const LoadedHandler reach = [&](game::GameData& data) {
        data.user->level = stage.index;
        game::GameConfig* config = game::DataManager::GameConfig();
        if (config && config->easyStage() <= stage.index) config->easyStage(stage.index + 1);
    };
    game::DataManager::OnLoaded.Add(reach);
    const fs::path traceFile = dir / "run.jsonl";
    ASSERT_TRUE(engine::Trace::Open(traceFile));
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    ASSERT_NE(game::AutoPilot::Install(), nullptr);

    int allyPickUps = 0;
    game::EventListener onPickUp = [&](const game::EventParam& p) {
        if (p.As<game::MessageInteractItem>().interactType == game::InteractType::Ally) ++allyPickUps;
    };
    game::RegisterListener(game::EventID::OnItemPickUp, onPickUp);
    // Allies that fell on the way: enemy groups on the road take one ally for each enemy.
    int allyDeaths = 0, enemyDeaths = 0, finaleEnemyDeaths = 0;
    game::EventListener onDeath = [&](const game::EventParam& p) {
        const engine::GameObject* victim = p.As<game::MessageAttack>().victim.get();
        if (victim && victim->tag() == "Ally") ++allyDeaths;
        if (victim && victim->tag() == "Enemy") ++enemyDeaths;
        if (victim && victim->tag() == "Enemy" && GameStateManager::CurrentState() == GameState::Finishing)
            ++finaleEnemyDeaths;
    };
    // Allies caught by a trap's kill zone: a hit with nobody behind it.
    std::set<const engine::GameObject*> trapped;
    game::EventListener onHit = [&](const game::EventParam& p) {
        const auto& m = p.As<game::MessageAttack>();
        if (!m.attacker.get() && m.victim.get() && m.victim->tag() == "Ally") trapped.insert(m.victim.get());
    };
    game::RegisterListener(game::EventID::OnTakeDamage, onHit);
    game::RegisterListener(game::EventID::OnDeath, onDeath);
    // The run's progress as the crowd reports it to the in-game progress bar.
    std::vector<float> progress;
    game::EventListener onMove = [&](const game::EventParam& p) { progress.push_back(p.As<float>()); };
    game::RegisterListener(game::EventID::OnMove, onMove);
    std::string played;
    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 20.0))
        << "stuck in " << ToString(GameStateManager::CurrentState()) << "\n"
        << log->Dump();
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        const std::string& name = engine::SceneManager::GetSceneAt(i)->name();
        if (name != "Main") played = name;
    }
    EXPECT_EQ(played, stage.id) << "the level picks this stage";
    game::AlliesManager* crowd = game::AlliesManager::instance.get();
    ASSERT_NE(crowd, nullptr) << "a crowd to play with";
    const int startingAllies = crowd->numOfAllies;
    int roadEnemies = 0;
    bool finale = false;  // the road ends at a finish line and a grid of enemies
    bool boss = false;    // the road ends in a boss fight at the finishing weapon
    if (engine::Scene* scene = engine::SceneManager::GetSceneByName(stage.id))
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            roadEnemies += static_cast<int>(root->GetComponentsInChildren<game::EnemyController>().size());
            if (!root->GetComponentsInChildren<game::InteractFinish>().empty()) finale = true;
            if (!root->GetComponentsInChildren<game::BossesManager>().empty()) boss = true;
        }
    game::EnemiesManager* opposition = game::EnemiesManager::Instance.get();
    ASSERT_NE(opposition, nullptr);
    const int grid = finale ? opposition->row * opposition->collumn : 0;
    int crowdAtTheLine = -1;
    const engine::Notification<GameState, GameState, const game::StateData&>::Handler atTheLine =
        [&](GameState now, GameState, const game::StateData&) {
            if (now == GameState::Finishing && crowdAtTheLine < 0) crowdAtTheLine = crowd->numOfAllies;
        };
    GameStateManager::OnStateChanged.Add(atTheLine);
    EXPECT_GT(startingAllies, 0);

    // A 300 m road at the crowd's pace is well under a minute; twice that is a stall.
    ASSERT_TRUE(world.RunUntil(
        [] {
            const GameState s = GameStateManager::CurrentState();
            return s == GameState::WaitComplete || s == GameState::WaitGameOver;
        },
        120.0))
        << stage.id << " never ended: stuck in " << ToString(GameStateManager::CurrentState());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
    // Measured against the end of the road: from the start to about the whole way, never back.
    // The crowd's middle is a few metres behind the front ally that touches the arch.
    ASSERT_FALSE(progress.empty());
    EXPECT_LT(progress.front(), 0.05f);
    // A boss road is run to the finishing weapon, a little before the end where the boss waits.
    EXPECT_GT(progress.back(), boss ? 0.85f : 0.9f);
    EXPECT_LT(progress.back(), 1.02f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    const game::UIInfo* bar = nullptr;
    for (const auto& object : world.objects())
        if (auto* info = object->GetComponent<game::UIInfo>()) bar = info;
    ASSERT_NE(bar, nullptr) << "the start-up scene has the in-game strip";
    ASSERT_TRUE(bar->processSld);
    // The finish line and the finishing weapon fill the bar; the arch ends the stage where the
    // run got to.
    EXPECT_FLOAT_EQ(bar->processSld->value(), finale || boss ? 1.0f : progress.back())
        << "the in-game bar follows the run";
    EXPECT_GE(allyPickUps, 3) << "the road has recruits the bot can reach";
    EXPECT_EQ(crowd->numOfAllies, startingAllies + allyPickUps - allyDeaths);
    const int trappedAllies = static_cast<int>(trapped.size());
    EXPECT_LE(trapped.size(), 3u) << "a steering crowd passes the traps losing a straggler or two";
    if (finale) {
        // The stage is won the moment the last enemy falls, so the ally it traded blows with may
        // be spared.
        EXPECT_TRUE(allyDeaths == enemyDeaths + trappedAllies ||
                    allyDeaths == enemyDeaths + trappedAllies - 1)
            << allyDeaths << " allies for " << enemyDeaths << " enemies and " << trappedAllies << " trapped";
        EXPECT_GT(grid, 0);
        EXPECT_LT(grid, crowdAtTheLine) << "a grid the crowd outnumbers";
        EXPECT_EQ(finaleEnemyDeaths, grid) << "every enemy of the finale fell";
        EXPECT_EQ(opposition->numOfEnemy, 0);
    } else {
        EXPECT_EQ(allyDeaths, enemyDeaths + trappedAllies) << "one for one, besides the trapped";
    }
    if (roadEnemies > 0) {
        EXPECT_GT(enemyDeaths, 0) << "the crowd met the " << roadEnemies << " enemies on the road";
    }
    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Complete; }, 5.0));
    EXPECT_EQ(game::DataManager::UserData()->level, stage.index + 1) << "the win raised the level";
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
    EXPECT_EQ(engine::Trace::Close(), "");
    const std::vector<std::string> states = TracedStates(traceFile);
    const auto finishing = std::find(states.begin(), states.end(), "Finishing");
    if (finale) {
        ASSERT_NE(finishing, states.end()) << "the finish line starts the finale";
        ASSERT_NE(finishing + 1, states.end());
        EXPECT_EQ(*(finishing + 1), "WaitComplete") << "the finale ends in a win";
    }
    game::RemoveListener(game::EventID::OnItemPickUp, onPickUp);
    game::RemoveListener(game::EventID::OnDeath, onDeath);
    game::RemoveListener(game::EventID::OnTakeDamage, onHit);
    game::RemoveListener(game::EventID::OnMove, onMove);
    EXPECT_TRUE(game::DataManager::OnLoaded.Remove(reach));
    EXPECT_TRUE(GameStateManager::OnStateChanged.Remove(atTheLine));
}

INSTANTIATE_TEST_SUITE_P(Catalog, EveryStage, ::testing::ValuesIn(CatalogStages()),
                         [](const ::testing::TestParamInfo<Stage>& p) { return p.param.id; });

}  // namespace
