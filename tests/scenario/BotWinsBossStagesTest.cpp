// The boss roads played by the autoplay bot from the main screen, as a player meets them: the boss
// enters when the run starts, smashes every attack point on the way (the bot keeps the crowd off
// the shown markers), the glass blade starts the finish, and with the finger off the screen the
// boss falls ten seconds later and the crowd walks on to the win. The trace tells that road.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "game/audio/MusicManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/debug/AutoPilot.h"
#include "game/debug/BossPilot.h"
#include "game/gameplay/bosses/Boss.h"
#include "game/gameplay/bosses/BossBehavior.h"
#include "game/gameplay/bosses/BossesManager.h"
#include "game/gameplay/bosses/PointBossAttack.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/state/GameStateManager.h"
#include "game/ui/screens/UIInGame.h"
#include "tests/scenario/GameWorld.h"

namespace {

namespace fs = std::filesystem;
using game::GameState;
using game::GameStateManager;

struct BossStage {
    const char* id;
    int index;
    const char* boss;  // the boss kind's component
    bool handsOff;     // the bot is told to keep its finger off at the finish
};
void PrintTo(const BossStage& s, std::ostream* os) { *os << s.id << (s.handsOff ? " hands off" : ""); }

struct TraceLine {
    std::string kind, name, data;
    float gt;
};

std::vector<TraceLine> ReadTrace(const fs::path& file) {
    std::vector<TraceLine> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        TraceLine t{j.value("kind", ""), "", "", j.value("gt", 0.0f)};
        if (t.kind == "state") {
            t.name = j.value("state", "");
            if (j.contains("data") && j["data"].is_string()) t.data = j["data"].get<std::string>();
        } else if (t.kind == "event") {
            t.name = j.value("id", "");
        }
        out.push_back(t);
    }
    return out;
}

struct BossRoads : ::testing::TestWithParam<BossStage>, scenario::GameWorld {
    ~BossRoads() override { game::BossPilot::handsOff = false; }
};

TEST_P(BossRoads, TheBotBeatsTheBossFromTheMainScreen) {
    const BossStage stage = GetParam();
    game::BossPilot::handsOff = stage.handsOff;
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

    // Allies lost to the boss: hit by a kill zone with nobody behind the blow, on a marker.
    std::set<const engine::GameObject*> smashed;
    game::EventListener onHit = [&](const game::EventParam& p) {
        const auto& m = p.As<game::MessageAttack>();
        if (!m.attacker.get() && m.victim.get() && m.victim->tag() == "Ally") smashed.insert(m.victim.get());
    };
    game::RegisterListener(game::EventID::OnTakeDamage, onHit);

    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 20.0))
        << "stuck in " << ToString(GameStateManager::CurrentState()) << "\n"
        << log->Dump();
    engine::Scene* scene = engine::SceneManager::GetSceneByName(stage.id);
    ASSERT_NE(scene, nullptr) << "the level picks " << stage.id;
    int points = 0;
    for (engine::GameObject* root : scene->GetRootGameObjects())
        points += static_cast<int>(root->GetComponentsInChildren<game::PointBossAttack>().size());
    EXPECT_GE(points, 2) << "a boss road has attack points";
    game::BossesManager* manager = game::BossesManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->BossObject(), nullptr);
    bool kindFound = false;
    for (const auto& c : manager->BossObject()->components()) kindFound |= c->typeName() == stage.boss;
    EXPECT_TRUE(kindFound) << "the boss is a " << stage.boss;
    ASSERT_TRUE(game::MusicManager::AudioClip());
    EXPECT_EQ(game::MusicManager::AudioClip()->name(), "theme_boss") << "a boss road plays the boss track";

    // The finish as the player sees it: the camera closes in on the giant, its health bar shows
    // full and the hint tells what to do.
    ASSERT_TRUE(world.RunUntil([] { return GameStateManager::CurrentState() != GameState::Play; }, 120.0));
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Finishing) << "the crowd got to the glass blade";
    engine::Transform* closeUp = nullptr;
    for (const auto& c : manager->BossObject()->components()) {
        if (auto* b = dynamic_cast<game::Boss*>(c.get())) closeUp = b->tfCamFinishBoss.get();
        if (auto* b = dynamic_cast<game::BossBehavior*>(c.get())) closeUp = b->tfCamFinishBoss.get();
    }
    ASSERT_NE(closeUp, nullptr);
    const glm::vec3 zoomedTo = closeUp->position();  // where the boss stood as the finish began, a frame on
    // As the finish begins (a few swipes may fell the boss in little more than a second).
    world.Step(2);
    const game::UIInGame* screen = nullptr;
    for (const auto& object : world.objects())
        if (auto* s = object->GetComponent<game::UIInGame>()) screen = s;
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->healthPoints);
    EXPECT_TRUE(screen->healthPoints->activeInHierarchy()) << "the boss's health bar";
    ASSERT_TRUE(screen->swipeKillBoss);
    EXPECT_TRUE(screen->swipeKillBoss->activeInHierarchy()) << "the glass blade's hint";
    world.RunFor(1.5);
    engine::GameObject* mover = engine::GameObject::Find("CameraMover");
    ASSERT_NE(mover, nullptr);
    EXPECT_LT(glm::length(mover->transform()->position() - glm::vec3(0, zoomedTo.y, zoomedTo.z)), 0.3f)
        << "the camera closes in on the boss";

    ASSERT_TRUE(world.RunUntil(
        [] {
            const GameState s = GameStateManager::CurrentState();
            return s == GameState::WaitComplete || s == GameState::WaitGameOver;
        },
        30.0))
        << stage.id << " never ended: stuck in " << ToString(GameStateManager::CurrentState()) << "\n"
        << log->Dump();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
    // The auto-win fells the boss itself; the swipes fell its stand-in, and the blade ends the fight.
    if (stage.handsOff) {
        EXPECT_TRUE(manager->BossDead());
    }
    // A straggler at the crowd's edge may be caught; the crowd itself stays off the markers.
    EXPECT_LE(smashed.size(), static_cast<std::size_t>(points)) << "the bot keeps the crowd off the markers";
    game::AlliesManager* crowd = game::AlliesManager::instance.get();
    ASSERT_NE(crowd, nullptr);
    EXPECT_GT(crowd->numOfAllies, 0);
    engine::Trace::Close();

    // The road of the fight, in order.
    const auto trace = ReadTrace(traceFile);
    const std::vector<std::pair<std::string, std::string>> road = {
        {"event", "OnStartActionBoss"}, {"event", "OnBossAttack"}, {"event", "OnStartAttackDame"},
        {"state", "Finishing"},         {"event", "OnZoomCam"},    {"event", "OnBossDealth"},
        {"state", "WaitComplete"}};
    std::size_t at = 0;
    float finishAt = -1.0f, deathAt = -1.0f;
    int strikes = 0, entrances = 0;
    for (const TraceLine& t : trace) {
        if (t.kind == "event" && t.name == "OnBossAttack") ++strikes;
        if (t.kind == "event" && t.name == "OnStartActionBoss") ++entrances;
        if (t.kind == "state" && t.name == "Finishing") {
            EXPECT_EQ(t.data, "FinishBoss");
            finishAt = t.gt;
        }
        if (t.kind == "event" && t.name == "OnBossDealth" && deathAt < 0) deathAt = t.gt;
        if (at < road.size() && t.kind == road[at].first && t.name == road[at].second) ++at;
    }
    EXPECT_EQ(at, road.size()) << "the trace stops following the fight at "
                               << road[std::min(at, road.size() - 1)].second;
    EXPECT_EQ(entrances, 1);
    EXPECT_EQ(strikes, points) << "every attack point was struck once";
    ASSERT_GE(finishAt, 0.0f);
    ASSERT_GE(deathAt, 0.0f);
    if (stage.handsOff) {
        // The finger comes up as the finish begins; ten seconds later the auto-win.
        EXPECT_NEAR(deathAt - finishAt, 10.0f, 0.2f);
    } else {
        // Seven cuts across the stand-in body fell the boss before the auto-win could.
        EXPECT_LT(deathAt - finishAt, 9.5f) << "the swipes finished the boss";
    }
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossRoads,
                         ::testing::Values(BossStage{"Stage10", 9, "BossBehavior", false},
                                           BossStage{"Stage30", 29, "BossBehavior", true}),
                         [](const auto& p) {
                             return std::string(p.param.id) + (p.param.handsOff ? "HandsOff" : "");
                         });

}  // namespace
