// Scenes loaded beside the start-up scene, asynchronously, and unloaded again.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "tests/support/CaseNames.h"

using namespace coretest;
using engine::SceneManager;
using engine::testing::World;

namespace {

// A builder that knows "Stage1".."Stage3" and fails "Broken" halfway through.
void InstallBuilder() {
    // The first function builds, the second says whether a name can be loaded at all; it accepts
    // names that begin with "Stage" as well as "Broken". The Probe takes the scene's name as its
    // label, so CallsOf("Stage1") finds the calls made in that scene.
    SceneManager::SetBuilder(
        [](const std::string& name, engine::Scene& scene, std::string& error) {
            auto* road = engine::GameObject::Create("Road", &scene);
            road->Add<Probe>(name);
            // Fails after the object and its Probe exist, so there is something to clean up.
            if (name == "Broken") {
                error = "Broken.json: object \"Road\": field \"speed\": expected a number";
                return false;
            }
            return true;
        },
        [](const std::string& name) { return name.rfind("Stage", 0) == 0 || name == "Broken"; });
}

TEST(Scenes, AsyncLoadReportsProgressThenBuildsTheSceneBeside) {
    Journal().clear();
    World world;
    InstallBuilder();
    std::vector<std::string> loaded;
    SceneManager::sceneLoaded.Add(
        [&](engine::Scene* s, engine::LoadSceneMode) { loaded.push_back(s->name()); });

    auto op = SceneManager::LoadSceneAsync("Stage1");
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->isDone());
    float last = -1.0f;
    int frames = 0;
    // The limit of 100 frames turns a load that never ends into a failed check below instead of a
    // hang.
    while (!op->isDone() && frames < 100) {
        EXPECT_GE(op->progress(), last);
        last = op->progress();
        EXPECT_TRUE(CallsOf("Stage1").empty()) << "nothing is built before the load ends";
        world.Step(1);
        ++frames;
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(0)->name(), "Main");
    EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "Stage1");
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main") << "an additive load leaves the active scene";
    EXPECT_EQ(loaded, (std::vector<std::string>{"Stage1"}));
    // Its objects woke up in the frame the load ended and run from then on.
    EXPECT_EQ(Joined(CallsOf("Stage1")).substr(0, 24), "Awake OnEnable Start Upd");
}

TEST(Scenes, UnloadDestroysTheSceneObjectsAndTellsTheListeners) {
    Journal().clear();
    World world;
    InstallBuilder();
    auto* stage = SceneManager::LoadScene("Stage2");
    ASSERT_NE(stage, nullptr);
    // Taken while the object is alive. The handle turns false once the object is destroyed, which
    // a plain pointer could not show.
    engine::Handle<engine::GameObject> road(stage->GetRootGameObjects().at(0));
    std::vector<std::string> unloaded;
    SceneManager::sceneUnloaded.Add([&](engine::Scene* s) { unloaded.push_back(s->name()); });
    auto op = SceneManager::UnloadSceneAsync("Stage2");
    ASSERT_NE(op, nullptr);
    world.Step(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(road);
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Stage2"}));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // The last entry must be OnDestroy: nothing may be called on the component after it.
    EXPECT_EQ(CallsOf("Stage2").back(), "OnDestroy");
}

TEST(Scenes, TheStartupSceneCannotBeUnloaded) {
    engine::ScopedLogCapture log;
    World world;
    // The scene a World starts with is called Main. The refusal is a null operation plus a logged
    // error, so a caller has to check the result before using it.
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Main"), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "cannot be unloaded"));
}

// opReturned tells the two failures apart: an unknown name is refused at once with a null
// operation, while a build error shows up later, through an operation that ends as done and
// failed.
struct BadLoad {
    const char* name;
    const char* logFragment;
    bool opReturned;
};
void PrintTo(const BadLoad& c, std::ostream* os) { *os << "scene " << c.name << ": " << c.logFragment; }

class BadLoads : public ::testing::TestWithParam<BadLoad> {};

TEST_P(BadLoads, FailWithAMessageAndLeaveNothingBehind) {
    engine::ScopedLogCapture log;
    World world;
    InstallBuilder();
    std::size_t before = world.objectCount();
    int unloads = 0;
    SceneManager::sceneUnloaded.Add([&](engine::Scene*) { ++unloads; });
    auto op = SceneManager::LoadSceneAsync(GetParam().name);
    EXPECT_EQ(op != nullptr, GetParam().opReturned);
    world.Step(5);
    if (op) {
        EXPECT_TRUE(op->isDone());
        EXPECT_TRUE(op->failed());
    }
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(world.objectCount(), before) << "no half-built objects stay";
    EXPECT_EQ(unloads, 0) << "a scene that never loaded is not reported unloaded";
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, GetParam().logFragment)) << log->Dump();
}

INSTANTIATE_TEST_SUITE_P(Table, BadLoads,
                         ::testing::Values(BadLoad{"Nowhere", "no such scene", false},
                                           BadLoad{"Broken", "field \"speed\": expected a number", true}),
                         testnames::ByName());

TEST(Scenes, FindLooksThroughEveryLoadedScene) {
    World world;
    InstallBuilder();
    SceneManager::LoadScene("Stage3");
    // Stage3 is the one place where a Road exists, so finding it means the search went beyond the
    // start-up scene.
    ASSERT_NE(engine::GameObject::Find("Road"), nullptr);
    auto& tagged = world.Spawn("Hero");
    tagged.tag("Player");
    EXPECT_EQ(engine::GameObject::FindWithTag("Player"), &tagged);
    tagged.SetActive(false);
    EXPECT_EQ(engine::GameObject::FindWithTag("Player"), nullptr) << "inactive objects are not found";
}

}  // namespace
