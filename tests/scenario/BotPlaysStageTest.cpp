// A whole stage played by the autoplay bot from the main screen: the real start-up scene, the
// real first stage, fixed frames, and only the bot's synthetic finger as input. The run's trace
// is read back the way tools read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "game/debug/AutoPilot.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/HoldAndDragManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/gameplay/level/InteractAlly.h"
#include "game/state/GameStateManager.h"
#include "tests/scenario/GameWorld.h"
#include "tests/support/ScratchForThisTest.h"

namespace {

namespace fs = std::filesystem;
using game::GameState;
using game::GameStateManager;

// One trace record in a flat form. What name and payload hold depends on kind: a state's name and
// its data, an event's id and its payload, or for anything else the log level and the text.
struct TraceLine {
    std::string kind, name, payload;
    int frame;
};

// Parses strictly: a line that is not JSON, or lacks a key asked for with at(), throws and fails
// the test instead of being skipped. An empty line would throw too.
std::vector<TraceLine> ReadTrace(const fs::path& file) {
    std::vector<TraceLine> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const nlohmann::json j = nlohmann::json::parse(line);
        TraceLine t;
        t.kind = j.at("kind");
        t.frame = j.at("frame");
        if (t.kind == "state") {
            t.name = j.at("state");
            // Data that is not a string leaves payload empty; the event branch treats its payload
            // the same way.
            if (j.at("data").is_string()) t.payload = j.at("data");
        } else if (t.kind == "event") {
            t.name = j.at("id");
            if (j.at("payload").is_string()) t.payload = j.at("payload");
        } else {
            // Every kind other than state and event lands here, so a new kind of record without
            // level and text would throw.
            t.name = j.at("level");
            t.payload = j.at("text");
        }
        out.push_back(std::move(t));
    }
    return out;
}

// The trace is opened as the fixture is built, before a test body loads Main, so the launch states
// are in it as well. The file path needs dir, which the GameWorld base has set up before this
// member is initialised.
struct BotRun : ::testing::Test, scenario::GameWorld {
    fs::path traceFile = dir / "trace.jsonl";

    BotRun() {
        std::string error;
        EXPECT_TRUE(engine::Trace::Open(traceFile, &error)) << error;
    }
    // Also closes the trace when a failed ASSERT leaves the test body early; it runs before the
    // GameWorld base is torn down.
    ~BotRun() override { engine::Trace::Close(); }
};

TEST_F(BotRun, PlaysTheWallStageFromTheMainScreenToItsEnd) {
    const scenario::ReachedStage wallStage(scenario::kWallStageIndex);
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    game::AutoPilot* bot = game::AutoPilot::Install();
    ASSERT_NE(bot, nullptr);
    // What was taken and what was smashed, as the listeners of the bus hear it.
    int allyPickUps = 0, weaponPickUps = 0, walls = 0;
    // The conditional yields a reference to one of the two counters, and every type other than
    // Ally is counted as a weapon.
    game::EventListener onPickUp = [&](const game::EventParam& p) {
        (p.As<game::MessageInteractItem>().interactType == game::InteractType::Ally ? allyPickUps
                                                                                    : weaponPickUps) += 1;
    };
    // rfind with position 0 is a starts-with test: "BoostWall (2)" counts, "OldBoostWall" does
    // not. A death without a victim is passed over.
    game::EventListener onDeath = [&](const game::EventParam& p) {
        engine::GameObject* victim = p.As<game::MessageAttack>().victim.get();
        if (victim && victim->name().rfind("BoostWall", 0) == 0) ++walls;
    };
    game::RegisterListener(game::EventID::OnItemPickUp, onPickUp);
    game::RegisterListener(game::EventID::OnDeath, onDeath);

    // Nothing but the bot moves the game on: launch, main screen, play, the road, the end.
    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 15.0))
        << "stuck in " << ToString(GameStateManager::CurrentState()) << "\n"
        << log->Dump();
    game::AlliesManager* crowd = game::AlliesManager::instance.get();
    ASSERT_NE(crowd, nullptr);
    // Taken before the crowd has run the road; the recruits are checked at the end as the growth
    // from this number.
    const int startingAllies = crowd->numOfAllies;
    // Every figure waiting on the road, to see how many the bot went and got.
    int waiting = 0;
    engine::Scene* stage = engine::SceneManager::GetSceneByName(scenario::kWallStage);
    ASSERT_NE(stage, nullptr);
    for (engine::GameObject* root : stage->GetRootGameObjects())
        waiting += static_cast<int>(root->GetComponentsInChildren<game::InteractAlly>().size());
    // Keeps the later check meaningful: with 10 waiting the bot must pick up at least 8, while
    // with 0 the bound would be -2 and pass without a single pick-up.
    ASSERT_GE(waiting, 10);
    bool heldOnTheRoad = false;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // Sticky: one moment of movement during the run is enough, and later stops do not
            // clear it.
            heldOnTheRoad = heldOnTheRoad || game::HoldAndDragManager::IsMoving();
            const GameState s = GameStateManager::CurrentState();
            // A pause is still part of the run; any other state ends the wait, a defeat included,
            // which is why the state is checked right after.
            return s != GameState::Play && s != GameState::Pause;
        },
        60.0));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
    world.Step(2);
    EXPECT_TRUE(heldOnTheRoad) << "the crowd ran because the finger was held";
    EXPECT_FALSE(bot->holding()) << "the finger is lifted at the end";
    EXPECT_FALSE(game::HoldAndDragManager::IsMoving());
    // Running straight takes about half of them; steering takes (nearly) all.
    EXPECT_GE(allyPickUps, waiting - 2) << "it steered into the waiting allies";
    engine::Trace::Close();

    const std::vector<TraceLine> trace = ReadTrace(traceFile);
    // Index of the first record matching both kind and name, or -1 when there is none.
    auto first = [&](const std::string& kind, const std::string& name) {
        for (std::size_t i = 0; i < trace.size(); ++i)
            if (trace[i].kind == kind && trace[i].name == name) return static_cast<int>(i);
        return -1;
    };
    const int ready = first("state", "Ready");
    const int play = first("state", "Play");
    const int pickUp = first("event", "OnItemPickUp");
    const int complete = first("state", "WaitComplete");
    // Only this index needs a check against -1. The strict comparisons below carry it on: if Play
    // were missing, play would be -1 and ready < play would fail.
    ASSERT_GE(ready, 0);
    EXPECT_LT(ready, play);
    EXPECT_LT(play, pickUp);
    EXPECT_LT(pickUp, complete);
    int tracedPickUps = 0, speedBoosts = 0;
    for (const TraceLine& t : trace) {
        if (t.kind == "event" && t.name == "OnItemPickUp") ++tracedPickUps;
        if (t.kind == "event" && t.name == "OnBoostSpeed") ++speedBoosts;
        // For log records name is the level, so a message that merely mentions GameOver does not
        // trip this.
        EXPECT_NE(t.name, "GameOver");
        EXPECT_NE(t.name, "WaitGameOver");
    }
    // The trace and the bus must agree: 12 allies and 1 weapon heard by the listener mean 13
    // OnItemPickUp records.
    EXPECT_EQ(tracedPickUps, allyPickUps + weaponPickUps);
    // An exact balance, so it also fails if an ally was lost on the way: starting with 1 and
    // picking up 12 must leave 13.
    EXPECT_EQ(allyPickUps, crowd->numOfAllies - startingAllies) << "every recruit joined the crowd";
    EXPECT_GE(speedBoosts, 1) << "it went for the speed boost";
    EXPECT_GE(walls, 1) << "and smashed the wall with it";
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
    game::RemoveListener(game::EventID::OnItemPickUp, onPickUp);
    game::RemoveListener(game::EventID::OnDeath, onDeath);
}

}  // namespace

namespace {

// The bot goes on from each result screen with Next: the three designed stages, each won.
TEST_F(BotRun, WinsTheThreeDesignedStagesOneAfterTheOther) {
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    ASSERT_NE(game::AutoPilot::Install(), nullptr);
    std::vector<std::string> won;
    int defeats = 0;
    // Wins are recorded on the change of state rather than polled, so a WaitComplete lasting many
    // frames adds its stage once.
    game::GameStateManager::OnStateChanged.Add([&](GameState now, GameState, const game::StateData&) {
        if (now == GameState::GameOver) ++defeats;
        if (now != GameState::WaitComplete) return;
        // The stage scene beside the start-up scene is the one just won.
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
            const std::string& name = engine::SceneManager::GetSceneAt(i)->name();
            if (name.rfind("Stage", 0) == 0) won.push_back(name);
        }
    });
    // A defeat ends the wait at once, and the check below then reports it instead of a timeout
    // after 180 seconds.
    ASSERT_TRUE(world.RunUntil([&] { return won.size() >= 3 || defeats > 0; }, 180.0))
        << "won " << won.size() << ", stuck in " << ToString(GameStateManager::CurrentState());
    EXPECT_EQ(defeats, 0);
    // Compares order as well as names, so a stage skipped or played twice fails here.
    EXPECT_EQ(won, (std::vector<std::string>{"Stage1", "Stage2", "Stage3"}));
    EXPECT_EQ(game::DataManager::UserData()->level, 3) << "each win raised the level";
}

}  // namespace
