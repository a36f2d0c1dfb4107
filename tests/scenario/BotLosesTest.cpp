// Defeat as a player meets it, played by the bot that plays to lose: it steers into a trap stage's
// traps and an enemy stage's enemies until the last ally falls, and the game goes through its
// defeat: the slow-motion lead-in, the result screen with the loss, and a restart of the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/debug/AutoPilot.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/state/GameStateManager.h"
#include "game/ui/screens/UIGameOver.h"
#include "tests/scenario/GameWorld.h"

namespace {

namespace fs = std::filesystem;
using game::GameState;
using game::GameStateManager;

std::string Plain(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return std::regex_replace(text.str(), std::regex(R"(^\s*//.*$)", std::regex::multiline), "");
}

struct Stage {
    std::string id;
    int index = -1;
};

// The first (or the last, the hardest) stage of the shipped catalog whose scene the test asks for.
Stage StageWhere(bool (*wanted)(const std::string& scene), bool last) {
    const nlohmann::json doc = nlohmann::json::parse(
        Plain(fs::path(THRONG_CONTENT_DIR) / "data" / "StagesAsset.json"), nullptr, false);
    if (doc.is_discarded()) return {};
    Stage found;
    for (const auto& s : doc["fields"]["list"]) {
        const std::string id = s.value("id", "");
        if (!wanted(Plain(fs::path(THRONG_CONTENT_DIR) / "scenes" / (id + ".json")))) continue;
        found = {id, s.value("index", -1)};
        if (!last) break;
    }
    return found;
}

bool Has(const std::string& scene, const char* what) { return scene.find(what) != std::string::npos; }

struct Step {
    std::string kind, name, text;
};

std::vector<Step> ReadTrace(const fs::path& file) {
    std::vector<Step> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        Step s{j.value("kind", ""), "", ""};
        if (s.kind == "state") s.name = j.value("state", "");
        if (s.kind == "event") s.name = j.value("id", "");
        if (s.kind == "log") s.text = j.value("text", "");
        out.push_back(std::move(s));
    }
    return out;
}

// The states of a trace, in order.
std::vector<std::string> States(const std::vector<Step>& trace) {
    std::vector<std::string> out;
    for (const Step& s : trace)
        if (s.kind == "state") out.push_back(s.name);
    return out;
}

// What the bot loses, and what takes its allies there.
struct Loss {
    const char* what;
    bool (*pick)(const std::string& scene);
    bool byTraps;  // traps take the allies, else enemies
};
void PrintTo(const Loss& l, std::ostream* os) { *os << l.what; }

struct LosingRun : ::testing::TestWithParam<Loss>, scenario::GameWorld {
    using LoadedHandler = engine::Notification<game::GameData&>::Handler;
    fs::path traceFile = dir / "run.jsonl";
    LoadedHandler reach;

    ~LosingRun() override {
        engine::Trace::Close();
        if (reach) game::DataManager::OnLoaded.Remove(reach);
    }
    static std::string StagePlayed() {
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
            const std::string& name = engine::SceneManager::GetSceneAt(i)->name();
            if (name != "Main") return name;
        }
        return "";
    }
};

TEST_P(LosingRun, TheBotLosesTheStageAndRestartsItFromTheResultScreen) {
    const Loss loss = GetParam();
    // The first trap stage is made to forgive (two blades beside the road); traps are lost to on
    // the hardest one. Enemies take a crowd that runs into them from the first group on.
    const Stage stage = StageWhere(loss.pick, loss.byTraps);
    ASSERT_FALSE(stage.id.empty()) << "the catalog has " << loss.what;
    // A player whose level reaches the stage; the bot plays to lose from the main screen.
    reach = [stage](game::GameData& data) {
        data.user->level = stage.index;
        game::GameConfig* config = game::DataManager::GameConfig();
        if (config && config->easyStage() <= stage.index) config->easyStage(stage.index + 1);
    };
    game::DataManager::OnLoaded.Add(reach);
    ASSERT_TRUE(engine::Trace::Open(traceFile));
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    game::AutoPilot* bot = game::AutoPilot::Install(game::BotGoal::Lose);
    ASSERT_NE(bot, nullptr);

    // Allies caught by a kill zone (a hit with nobody behind it) and allies that traded blows.
    int trapped = 0, allyDeaths = 0, enemyDeaths = 0;
    game::EventListener onHit = [&](const game::EventParam& p) {
        const auto& m = p.As<game::MessageAttack>();
        if (!m.attacker.get() && m.victim.get() && m.victim->tag() == "Ally") ++trapped;
    };
    game::EventListener onDeath = [&](const game::EventParam& p) {
        const engine::GameObject* victim = p.As<game::MessageAttack>().victim.get();
        if (victim && victim->tag() == "Ally") ++allyDeaths;
        if (victim && victim->tag() == "Enemy") ++enemyDeaths;
    };
    game::RegisterListener(game::EventID::OnTakeDamage, onHit);
    game::RegisterListener(game::EventID::OnDeath, onDeath);

    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 20.0))
        << "stuck in " << ToString(GameStateManager::CurrentState()) << "\n"
        << log->Dump();
    EXPECT_EQ(StagePlayed(), stage.id);
    ASSERT_TRUE(world.RunUntil(
        [] {
            const GameState s = GameStateManager::CurrentState();
            return s == GameState::WaitGameOver || s == GameState::WaitComplete;
        },
        150.0))
        << stage.id << " never ended: stuck in " << ToString(GameStateManager::CurrentState());
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver) << "the bot won " << stage.id;
    if (loss.byTraps) {
        EXPECT_GT(trapped, 0) << "the traps took allies";
        EXPECT_EQ(enemyDeaths, 0);
    } else {
        EXPECT_GT(enemyDeaths, 0) << "the crowd ran into the enemies";
        EXPECT_GE(allyDeaths, enemyDeaths);
    }
    game::RemoveListener(game::EventID::OnTakeDamage, onHit);
    game::RemoveListener(game::EventID::OnDeath, onDeath);

    // The loss on the result screen: restart and back, no next.
    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::GameOver; }, 5.0));
    game::UIGameOver* result = game::UIGameOver::instance.get();
    ASSERT_NE(result, nullptr);
    bool restartOffered = false, nextOffered = false;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            if (result->restartButton && result->restartButton->gameObject()->activeInHierarchy())
                restartOffered = true;
            if (result->nextButton && result->nextButton->gameObject()->activeInHierarchy())
                nextOffered = true;
            return GameStateManager::CurrentState() != GameState::GameOver;
        },
        20.0))
        << "the bot never left the result screen";
    EXPECT_TRUE(restartOffered);
    EXPECT_FALSE(nextOffered) << "a loss offers no next stage";
    // The restart plays the same stage again, from its main screen.
    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 30.0))
        << "stuck in " << ToString(GameStateManager::CurrentState());
    EXPECT_EQ(StagePlayed(), stage.id) << "the restart plays the lost stage again";
    EXPECT_EQ(game::DataManager::UserData()->level, stage.index) << "a loss does not raise the level";
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();

    EXPECT_EQ(engine::Trace::Close(), "");
    const std::vector<std::string> states = States(ReadTrace(traceFile));
    const auto lost = std::find(states.begin(), states.end(), "WaitGameOver");
    ASSERT_NE(lost, states.end());
    const std::vector<std::string> after(lost, states.end());
    ASSERT_GE(after.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 5),
              (std::vector<std::string>{"WaitGameOver", "GameOver", "Restart", "LoadGame", "Idle"}))
        << "the defeat's road in the trace";
    EXPECT_EQ(std::count(states.begin(), states.end(), "Play"), 1)
        << "one run, then the restart's main screen";
}

INSTANTIATE_TEST_SUITE_P(
    Defeats, LosingRun,
    ::testing::Values(Loss{"the hardest stage of traps and no enemies",
                           [](const std::string& s) {
                               return Has(s, "\"prefabs/Trap") && !Has(s, "\"prefabs/Enemy.json\"") &&
                                      !Has(s, "FinishZone");
                           },
                           true},
                      Loss{"a stage with a group of enemies on the road and an enemy finale",
                           [](const std::string& s) {
                               return Has(s, "GroupEnermyAttack") && Has(s, "FinishZone");
                           },
                           false}),
    [](const ::testing::TestParamInfo<Loss>& p) { return p.index == 0 ? "TrapStage" : "EnemyStage"; });

}  // namespace
