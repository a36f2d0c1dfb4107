// Putting the game's data side into a world: the data manager as a scene component with its
// designer fields, and the managers made for a start-up scene that has none.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Content.h"
#include "game/core/InstallGame.h"
#include "game/data/FileExtend.h"
#include "game/data/GameConfig.h"
#include "tests/game/data/DataManagerTestSupport.h"

using namespace dm_test;
using engine::LogLevel;

namespace {

using InstallGame = DataWorld;

// Goes through every object the world lists, not one scene's roots, so a second manager is counted
// wherever it was put. The predicate gets a reference to the object and returns true for a match.
int CountInWorld(engine::World& world, auto has) {
    int n = 0;
    for (const auto& object : world.objects()) n += has(*object) ? 1 : 0;
    return n;
}

TEST_F(InstallGame, AStartUpSceneWithoutADataManagerGetsTheManagersAtTheFirstFrame) {
    // Installing only prepares the work. The world has taken no frame yet, so nothing is made
    // until the first Step, and the same delay lets a scene loaded after this call bring its own
    // manager.
    game::InstallGame(*world);
    EXPECT_FALSE(engine::GameObject::Find("Managers")) << "made at the first frame, not before";
    world->Step();

    engine::GameObject* managers = engine::GameObject::Find("Managers");
    ASSERT_TRUE(managers);
    EXPECT_EQ(managers->scene(), &world->startupScene());
    EXPECT_TRUE(managers->GetComponent<GameStateManager>());
    EXPECT_TRUE(managers->GetComponent<game::FileExtend>());
    DataManager* data = managers->GetComponent<DataManager>();
    ASSERT_TRUE(data);
    EXPECT_EQ(DataManager::instance.get(), data);
    ASSERT_TRUE(DataManager::GameConfig());
    EXPECT_EQ(DataManager::GameConfig()->easyStage(), 20);
    ASSERT_TRUE(DataManager::StagesAsset);
    // The static list must match the one on the component's own field, so code that reads either
    // sees the same stages.
    EXPECT_EQ(DataManager::StagesAsset->list.size(), data->stagesAsset->list.size());
    EXPECT_GE(DataManager::StagesAsset->list.size(), 20u);
    EXPECT_TRUE(DataManager::gameData) << "it started and loaded in that frame";
    EXPECT_EQ(log->Count(LogLevel::Info, "CreateData in "), 1);
    EXPECT_EQ(log->Count(LogLevel::Error, ""), 0) << log->Dump();

    // Three more frames would show an installer that repeats its check and adds a manager each
    // time; the count has to stay at one.
    world->Step(3);
    EXPECT_EQ(
        CountInWorld(*world, [](engine::GameObject& g) { return g.GetComponent<DataManager>() != nullptr; }),
        1)
        << "only once";
}

TEST_F(InstallGame, AStartUpSceneThatPlacesADataManagerKeepsItsOwn) {
    game::InstallGame(*world);
    // The scene's own, with its designer fields read from the file.
    engine::Scene& startup = world->startupScene();
    std::string error;
    // Two flags are switched off and saveOnPause is left out, so the checks below tell a value
    // read from the file from a default that stays true.
    const engine::Json scene = engine::Json::parse(R"({"objects": [
        {"name": "Data", "components": [
            {"type": "DataManager", "fields": {"stagesAsset": "data/StagesAsset.json",
                                               "configAsset": "data/ConfigAsset.json",
                                               "loadOnStart": false, "saveOnQuit": false}},
            {"type": "FileExtend"}]}]})");
    ASSERT_TRUE(engine::LoadSceneJson(scene, "Main.json", startup, error)) << error;
    world->Step();

    // The scene's object is called "Data", so finding no "Managers" means that the installer made
    // nothing beside it.
    EXPECT_FALSE(engine::GameObject::Find("Managers"));
    DataManager* data = engine::GameObject::Find("Data")->GetComponent<DataManager>();
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->loadOnStart);
    EXPECT_TRUE(data->saveOnPause);
    EXPECT_FALSE(data->saveOnQuit);
    ASSERT_TRUE(data->stagesAsset);
    EXPECT_EQ(data->stagesAsset.path(), "data/StagesAsset.json");
    ASSERT_TRUE(data->configAsset);
    EXPECT_FALSE(DataManager::gameData) << "loadOnStart false";

    const auto* info = engine::ComponentRegistry::FindComponent("DataManager");
    ASSERT_TRUE(info);
    // The scene's JSON names its fields by these strings. A field missing from the registry could
    // not be looked up under the name that scenes use.
    for (const char* field : {"configAsset", "stagesAsset", "loadOnStart", "saveOnPause", "saveOnQuit"})
        EXPECT_TRUE(info->FindField(field)) << field;
    EXPECT_TRUE(engine::ComponentRegistry::Check().empty());
}

}  // namespace
