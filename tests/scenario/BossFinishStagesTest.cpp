// The stages that end in a finish fought by hand, played by the autoplay bot from the main
// screen: the invisible boss falls to seven taps, the slicing finish's body to the bot's strokes.
// The trace tells the fight as it went: the finish at the boss's weapon, the health bar filling
// hit by hit, the boss's death and the win.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/debug/AutoPilot.h"
#include "game/gameplay/bosses/BladeModeScript.h"
#include "game/gameplay/bosses/BossesManager.h"
#include "game/gameplay/bosses/SlicerManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/state/GameStateManager.h"
#include "tests/scenario/GameWorld.h"

namespace {

namespace fs = std::filesystem;
using game::EventID;
using game::GameState;
using game::GameStateManager;

// Plays whole stages with the bot and checks the finish twice: live, through the game state and
// the time scale, and afterwards, through the trace file. A handler on data loading moves the
// player to the wanted stage, so it is added before the main scene loads, and the trace is opened
// before that too. The test then waits for Play, Finishing, WaitComplete and Complete in turn. The
// trace is closed before ReadTrace turns it into records, which are searched from the start of the
// finish up to the win.
struct BossStage {
    const char* id;
    // Counted from zero, so Stage5 has index 4; the same number is written to the player's level.
    int index;
    // Decides which finish is expected: a blade on the manager, slow motion and a variable number
    // of cuts, or none of these and exactly seven hits.
    bool slicing;
};
void PrintTo(const BossStage& s, std::ostream* os) { *os << s.id; }

struct TraceLine {
    std::string kind, name, data;  // state and its data, or event and its payload
};

// Reads one JSON object per line. Parsing is told not to throw, so a line that is not valid JSON
// comes back discarded and is skipped, and kinds other than state and event are dropped.
std::vector<TraceLine> ReadTrace(const fs::path& file) {
    std::vector<TraceLine> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        const std::string kind = j.value("kind", "");
        // A missing key or a value that is not a string becomes empty text, because
        // get<std::string> would throw on another type.
        auto text = [&](const char* key) {
            return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
        };
        if (kind == "state") out.push_back({kind, text("state"), text("data")});
        if (kind == "event") out.push_back({kind, text("id"), text("payload")});
    }
    return out;
}

struct BossFinishStages : ::testing::TestWithParam<BossStage>, scenario::GameWorld {};

TEST_P(BossFinishStages, TheBotBeatsTheBossByHandAndTheTraceTellsTheFight) {
    const BossStage stage = GetParam();
    // Sets the level before a stage is picked and lifts easyStage above the index when it is not
    // already higher: for index 4, an easyStage of 4 or less becomes 5.
    const engine::Notification<game::GameData&>::Handler reach = [&](game::GameData& data) {
        data.user->level = stage.index;
        game::GameConfig* config = game::DataManager::GameConfig();
        if (config && config->easyStage() <= stage.index) config->easyStage(stage.index + 1);
    };
    game::DataManager::OnLoaded.Add(reach);
    const fs::path traceFile = dir / "run.jsonl";
    ASSERT_TRUE(engine::Trace::Open(traceFile));
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    ASSERT_NE(game::AutoPilot::Install(), nullptr);

    // The time scale as the boss falls (before the crowd hears it) and just after.
    std::vector<float> scaleAtDeath, scaleAfterDeath;
    // Both listeners write to local vectors by reference, so they must be removed before those go
    // out of scope. They are named objects because RemoveListener is given the same ones again.
    game::EventListener atDeath = [&](const game::EventParam&) {
        scaleAtDeath.push_back(engine::Time::timeScale());
    };
    game::EventListener afterDeath = [&](const game::EventParam&) {
        scaleAfterDeath.push_back(engine::Time::timeScale());
    };
    // The early and late registrations bracket the crowd's own reaction to the event, so a slicing
    // stage should read 0.5 first and 1 afterwards.
    game::RegisterListener(EventID::OnBossDealth, atDeath, game::DispatcherType::Early);
    game::RegisterListener(EventID::OnBossDealth, afterDeath, game::DispatcherType::Late);

    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 20.0))
        << log->Dump();
    ASSERT_NE(engine::SceneManager::GetSceneByName(stage.id), nullptr) << "the level picks " << stage.id;
    game::BossesManager* manager = game::BossesManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    game::BladeModeScript* blade = manager->GetComponent<game::BladeModeScript>();
    EXPECT_EQ(blade != nullptr, stage.slicing) << "the blade on the manager makes the slicing finish";
    if (stage.slicing) {
        auto* tracker = manager->GetComponentInChildren<game::SlicerManager>();
        ASSERT_NE(tracker, nullptr) << "a swipe tracker with the boss";
        ASSERT_TRUE(tracker->touchCamera) << "seeing through the stage's camera";
        EXPECT_EQ(tracker->touchCamera->gameObject()->name(), "StageCamera");
    }

    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Finishing; }, 90.0))
        << "the crowd reaches the boss's weapon; stuck in " << ToString(GameStateManager::CurrentState());
    // The swipes play in slow motion from the moment the stand-in body is in.
    bool slowMotion = false;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // The flag latches, since the time scale is back at 1 by the time the win is reached
            // and a check made then would miss the slow motion. Comparing floats exactly works
            // here because 0.5 has an exact binary form.
            slowMotion |= engine::Time::timeScale() == 0.5f;
            return GameStateManager::CurrentState() == GameState::WaitComplete;
        },
        30.0))
        << "the fight ends in a win; stuck in " << ToString(GameStateManager::CurrentState()) << " count "
        << (blade ? blade->countSwipe : -1.0f) << " boss active "
        << (manager->BossObject() ? manager->BossObject()->activeSelf() : false) << "\n"
        << log->Dump();
    // This checks both ways: slicing stages must slow down, and tapping stages must never be seen
    // at half speed.
    EXPECT_EQ(slowMotion, stage.slicing);
    ASSERT_FALSE(scaleAtDeath.empty());
    // Only the first death is compared, as the event may be posted more than once; the count taken
    // from the trace likewise asks for at least one.
    EXPECT_EQ(scaleAtDeath.front(), stage.slicing ? 0.5f : 1.0f);
    EXPECT_EQ(scaleAfterDeath.front(), 1.0f) << "the crowd puts the time scale back when the boss falls";
    if (blade) {
        EXPECT_GE(blade->countSwipe, 7.0f);
    }
    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Complete; }, 5.0));
    EXPECT_EQ(game::DataManager::UserData()->level, stage.index + 1) << "the win raised the level";
    // Closing comes before ReadTrace, so that the file is complete when it is read back.
    EXPECT_EQ(engine::Trace::Close(), "");
    game::RemoveListener(EventID::OnBossDealth, atDeath);
    game::RemoveListener(EventID::OnBossDealth, afterDeath);
    EXPECT_TRUE(game::DataManager::OnLoaded.Remove(reach));

    // The fight as the trace tells it.
    const std::vector<TraceLine> trace = ReadTrace(traceFile);
    // The search for hits and deaths starts at the Finishing record, so events from the run up to
    // the boss do not count.
    auto at = std::find_if(trace.begin(), trace.end(),
                           [](const TraceLine& l) { return l.kind == "state" && l.name == "Finishing"; });
    ASSERT_NE(at, trace.end());
    EXPECT_EQ(at->data, "FinishBoss");
    std::vector<std::string> health;
    int deaths = 0, autoWins = 0;
    auto won = trace.end();
    for (auto it = at; it != trace.end(); ++it) {
        if (it->kind == "state" && it->name == "WaitComplete") {
            won = it;
            // Stopping at the first WaitComplete leaves out anything posted after the win. If
            // there is none, won stays at the end iterator and the assertion after the loop
            // reports it.
            break;
        }
        if (it->kind != "event") continue;
        // A health event whose payload is missing or not text arrives here as an empty string and
        // would break the count of 0/7, 1/7 and so on.
        if (it->name == "OnUpDateHpBoss" && !it->data.empty()) health.push_back(it->data);
        if (it->name == "OnBossDealth") ++deaths;
        if (it->name == "OnAutoWin") ++autoWins;
    }
    ASSERT_NE(won, trace.end()) << "WaitComplete follows the finish";
    EXPECT_GE(deaths, 1) << "OnBossDealth before the win";
    EXPECT_EQ(autoWins, 0) << "beaten by hand, not by waiting";
    ASSERT_FALSE(health.empty());
    EXPECT_EQ(health.front(), "0/7") << "the bar shows full at the finish";
    // Each record one more hit than the last.
    for (size_t i = 1; i < health.size(); ++i) EXPECT_EQ(health[i], std::to_string(i) + "/7") << i;
    if (!stage.slicing) {
        // The opening 0/7 is a record too, so seven hits make eight records, the last being 7/7.
        EXPECT_EQ(health.size(), 8u) << "seven taps, seven hits";
    } else {
        // Five records are the opening 0/7 and at least four cuts, which leaves room for strokes
        // that miss the body.
        EXPECT_GE(health.size(), 5u) << "most strokes cut the body: " << health.size() - 1 << " cuts";
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, BossFinishStages,
                         ::testing::Values(BossStage{"Stage5", 4, true}, BossStage{"Stage15", 14, false},
                                           BossStage{"Stage20", 19, true}, BossStage{"Stage25", 24, false},
                                           BossStage{"Stage35", 34, true}),
                         [](const ::testing::TestParamInfo<BossStage>& p) {
                             // The stage id becomes the test name suffix; GoogleTest accepts only
                             // letters, digits and underscores there, and the names must be
                             // unique.
                             return std::string(p.param.id);
                         });

}  // namespace
