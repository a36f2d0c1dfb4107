// Writing a built scene back: what comes out loads into the same scene again.
#include "ContentTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace contenttest {
namespace {

using engine::Json;

class SceneSaver : public ContentTest {};

TEST_F(SceneSaver, ASavedSceneLoadsBackToTheSameScene) {
    engine::Scene* main = engine::SceneManager::LoadScene("Main");
    ASSERT_NE(main, nullptr) << capture_->Dump();
    const Json first = engine::SaveSceneJson(*main);

    engine::Scene* copy = world.NewScene("Copy");
    std::string error;
    ASSERT_TRUE(engine::LoadSceneJson(first, "copy", *copy, error)) << error << "\n" << first.dump(2);
    EXPECT_EQ(engine::SaveSceneJson(*copy), first);

    // What it wrote is what a designer would: paths for references, only what differs from
    // the defaults.
    const Json& road = first["objects"][1];
    ASSERT_EQ(road["name"], "Road");
    const Json& fields = road["components"][0]["fields"];
    EXPECT_EQ(fields["target"], "Canvas/MainScreen/PlayButton");
    EXPECT_EQ(fields["buddy"], "Road/Finish");
    EXPECT_EQ(fields["group"], Json::array({"Canvas", nullptr, "Road/Finish"}));
    EXPECT_EQ(fields["prefab"], "prefabs/Ally.json");
    EXPECT_EQ(fields["config"], "data/GameConfig");
    EXPECT_FALSE(fields.contains("f")) << "a default value is left out";
    EXPECT_EQ(road["transform"]["rotation"], Json::array({0, 90, 0}));
    EXPECT_EQ(first["objects"][0]["layer"], "UI");
    // The inactive prefab instance comes out expanded, still inactive, pointing into itself.
    const Json& ally = first["objects"][3];
    EXPECT_EQ(ally["active"], false);
    EXPECT_EQ(ally["components"][0]["fields"]["target"], "Ally/Model");
}

TEST_F(SceneSaver, DisabledComponentsAndObjectsKeepTheirFlags) {
    engine::Scene* s = engine::SceneManager::LoadScene("Sleepers");
    ASSERT_NE(s, nullptr);
    const Json out = engine::SaveSceneJson(*s);
    EXPECT_EQ(out["objects"][1]["active"], false);
    EXPECT_EQ(out["objects"][2]["children"][1]["components"][0]["enabled"], false);
    EXPECT_FALSE(out["objects"][0]["components"][0].contains("enabled"));
}

}  // namespace
}  // namespace contenttest
