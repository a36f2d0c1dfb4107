// A stage loaded again in a run (a retry, the same stage after a loss) is built from the plan
// kept of an earlier load instead of from its file. What stands when the loading screen is gone,
// and what the trace tells of the load, must not show which of the two it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/state/GameState.h"
#include "game/state/GameStateManager.h"
#include "tests/scenario/GameWorld.h"

namespace {

namespace fs = std::filesystem;
using game::GameState;
using game::GameStateManager;

struct LoadedAgain : ::testing::Test, scenario::GameWorld {
    fs::path traceFile = dir / "trace.jsonl";
    LoadedAgain() {
        std::string error;
        EXPECT_TRUE(engine::Trace::Open(traceFile, &error)) << error;
    }
    ~LoadedAgain() override { engine::Trace::Close(); }
};

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    return buf;
}

// Every object of the scene, depth first: its place in the tree, active flag, layer, pose and
// its components in order with their enabled flags.
void Describe(const engine::GameObject& g, const std::string& path, std::vector<std::string>& out) {
    const engine::Transform* t = g.transform();
    const glm::vec3 p = t->position();
    const glm::quat q = t->rotation();
    std::string line = path + (g.activeSelf() ? " on" : " off") + " layer " + std::to_string(g.layer()) +
                       " at " + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) + " turned " + Num(q.w) + "," +
                       Num(q.x) + "," + Num(q.y) + "," + Num(q.z) + " :";
    for (const auto& c : g.components()) line += " " + c->typeName() + (c->enabled() ? "" : "(off)");
    out.push_back(line);
    int i = 0;
    for (const engine::Transform* child : t->children())
        Describe(*child->gameObject(), path + "/" + std::to_string(i++) + ":" + child->gameObject()->name(),
                 out);
}

std::vector<std::string> Describe(engine::Scene* scene) {
    std::vector<std::string> out;
    int i = 0;
    for (engine::GameObject* root : scene->GetRootGameObjects())
        Describe(*root, std::to_string(i++) + ":" + root->name(), out);
    return out;
}

// The states and events the trace tells from each LoadGame to the Idle after it, frames left
// and clocks left out (a later load starts later in the run).
std::vector<std::vector<std::string>> LoadsInTrace(const fs::path& file) {
    std::vector<std::vector<std::string>> loads;
    bool inLoad = false;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
        const std::string kind = j.value("kind", "");
        if (kind != "state" && kind != "event") continue;
        const std::string state = kind == "state" ? j.value("state", "") : "";
        if (state == "LoadGame") {
            loads.emplace_back();
            inLoad = true;
        }
        if (!inLoad) continue;
        for (const char* clock : {"t", "gt", "frame"}) j.erase(clock);
        loads.back().push_back(j.dump());
        if (state == "Idle") inLoad = false;
    }
    return loads;
}

// The first difference of two descriptions, for the failure message.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "line " + std::to_string(i) + ":\n  " + a[i] + "\n  " + b[i];
    return a.size() == b.size() ? std::string()
                                : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

TEST_F(LoadedAgain, AStageBuiltFromItsKeptPlanStandsAndTracesAsOneBuiltFromItsFile) {
    // Each load draws from the same numbers, so two may be compared object for object.
    const decltype(GameStateManager::OnStateChanged)::Handler reseed = [](GameState now, GameState,
                                                                          const game::StateData&) {
        if (now == GameState::LoadGame) engine::Random::InitState(1234);
    };
    GameStateManager::OnStateChanged.Add(reseed);
    ASSERT_NE(engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single), nullptr) << log->Dump();
    auto idle = [] { return GameStateManager::CurrentState() == GameState::Idle; };
    ASSERT_TRUE(world.RunUntil(idle, 20.0)) << log->Dump();
    std::string name;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        if (engine::SceneManager::GetSceneAt(i)->name().rfind("Stage", 0) == 0)
            name = engine::SceneManager::GetSceneAt(i)->name();
    ASSERT_FALSE(name.empty());

    // From the main screen, as a player's next go: once from the plan kept of the launch's load,
    // once with no plan kept, so from the file.
    std::vector<std::vector<std::string>> stood;
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "from the kept plan" : "from the file");
        if (!kept) engine::ForgetKeptScenes();
        const int parsedBefore = engine::ScenesParsedAhead();
        GameStateManager::LoadGame();
        world.Step(1);
        ASSERT_TRUE(world.RunUntil(idle, 20.0)) << log->Dump();
        EXPECT_EQ(engine::ScenesParsedAhead(), parsedBefore + (kept ? 0 : 1));
        engine::Scene* stage = engine::SceneManager::GetSceneByName(name);
        ASSERT_NE(stage, nullptr);
        stood.push_back(Describe(stage));
    }
    ASSERT_GT(stood[0].size(), 50u);
    EXPECT_TRUE(stood[0] == stood[1]) << FirstDifference(stood[0], stood[1]);
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();

    engine::Trace::Close();
    const auto loads = LoadsInTrace(traceFile);
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_GT(loads[1].size(), 2u);
    EXPECT_TRUE(loads[1] == loads[2]) << FirstDifference(loads[1], loads[2]);
    GameStateManager::OnStateChanged.Remove(reseed);
}

}  // namespace
