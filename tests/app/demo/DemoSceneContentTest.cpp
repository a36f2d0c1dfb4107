// The demo stage as content: it loads through the content layer with every engine type it
// names, its UI is drawn (counted headless), and its button answers a click.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/demo/DemoClickLog.h"
#include "app/demo/DemoContentTypes.h"
#include "app/demo/DemoRunner.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/content_types/HumanoidBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Humanoid.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Loads the "Demo" scene through the content layer into a headless test world, then checks what
// was built, what was drawn and how it behaves over time. SetUp registers the component types and
// installs content, UI and renderer in the world; Load brings the scene in, and Find fetches
// objects from it by path. Screen, RenderSettings and Resources are reached through static calls
// and outlive a test, so SetUp and TearDown set and clear them around it. Each fixture test has to
// call Load itself, since SetUp loads no scene.
class DemoSceneContent : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineContentTypes();
        demo::RegisterDemoContentTypes();
        // A fixed portrait size makes the UI layout, and so the rectangles the click test taps,
        // the same on every run.
        Screen::SetSize(540, 960);
        // Clears what an earlier test may have left, so the fog checked after loading comes from
        // this scene.
        RenderSettings::Reset();
        InstallContent(world, THRONG_CONTENT_DIR);
        InstallUI(world);
        InstallRenderer(world);
    }
    // The world is a member and is destroyed only after TearDown returns, so resources are
    // unloaded while its objects still exist.
    void TearDown() override {
        Screen::Reset();
        RenderSettings::Reset();
        Resources::UnloadAll();
    }
    // Two frames run before the scene is handed back. The UI count test depends on this: it reads
    // the last frame's statistics without stepping the world again.
    Scene* Load() {
        Scene* scene = SceneManager::LoadScene("Demo", LoadSceneMode::Single);
        world.Step(2);
        return scene;
    }
    // Walks the path one name at a time: the first is matched against the scene's roots, later
    // ones against direct children only. "Canvas/Panel/Title" looks for root Canvas, then its
    // child Panel, then Title. A missing step or an empty path gives null, and among siblings with
    // the same name the last one wins because the loops don't break.
    static GameObject* Find(Scene& scene, const std::string& path) {
        std::string rest = path;
        GameObject* at = nullptr;
        while (!rest.empty()) {
            const std::size_t slash = rest.find('/');
            // Without a slash left, find returns npos and substr takes the whole remainder as the
            // last name; rest then becomes empty and ends the loop.
            const std::string name = rest.substr(0, slash);
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
            GameObject* next = nullptr;
            if (!at) {
                for (GameObject* root : scene.GetRootGameObjects())
                    if (root->name() == name) next = root;
            } else {
                for (Transform* child : at->transform()->children())
                    if (child->gameObject()->name() == name) next = child->gameObject();
            }
            if (!next) return nullptr;
            at = next;
        }
        return at;
    }

    testing::World world;
};

// This registration runs here and again in the fixture's SetUp, so when tests share a process it
// must stand being repeated.
TEST(EngineContentTypes, RegistrationsAreComplete) {
    RegisterEngineContentTypes();
    EXPECT_TRUE(ComponentRegistry::Check().empty()) << ::testing::PrintToString(ComponentRegistry::Check());
    for (const char* type : {"Camera",
                             "Light",
                             "MeshRenderer",
                             "HumanoidBuilder",
                             "ParticleSystem",
                             "TrailRenderer",
                             "TextMesh",
                             "SceneRenderSettings",
                             "Canvas",
                             "RectTransform",
                             "CanvasGroup",
                             "Image",
                             "Text",
                             "Button",
                             "Toggle",
                             "Slider",
                             "HorizontalLayoutGroup",
                             "VerticalLayoutGroup",
                             "ContentSizeFitter",
                             "AudioSource",
                             "AudioListener"})
        EXPECT_NE(ComponentRegistry::FindComponent(type), nullptr) << type;
}

TEST_F(DemoSceneContent, LoadsWithoutErrorsAndBuildsWhatItNames) {
    // The capture starts before Load, so messages logged while the scene is built and during its
    // first two frames are counted too.
    ScopedLogCapture log;
    Scene* scene = Load();
    ASSERT_NE(scene, nullptr) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Error, ""), 0) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Warning, ""), 0) << log->Dump();

    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_TRUE(RenderSettings::fog) << "the scene's settings object applied its fog";

    GameObject* crowd = Find(*scene, "Crowd");
    ASSERT_NE(crowd, nullptr);
    int runners = 0;
    for (Transform* t : crowd->transform()->children()) {
        GameObject* g = t->gameObject();
        // The && binds tighter than the ?:, so a child adds 1 only when it has both components.
        runners += g->GetComponent<demo::DemoRunner>() && g->GetComponent<Humanoid>() ? 1 : 0;
    }
    EXPECT_GE(runners, 24) << "a few dozen bodies, built from the runner prefab";

    GameObject* leader = Find(*scene, "Crowd/Leader");
    ASSERT_NE(leader, nullptr);
    EXPECT_NE(leader->GetComponent<TrailRenderer>(), nullptr);
    // Child 1 has to be an ordinary runner. If Leader were moved to second place under Crowd, its
    // colour would be compared with itself and this would fail.
    EXPECT_NE(leader->GetComponent<HumanoidBuilder>()->color,
              crowd->transform()->children()[1]->gameObject()->GetComponent<HumanoidBuilder>()->color);

    GameObject* road = Find(*scene, "Road");
    ASSERT_NE(road, nullptr);
    auto* roadRenderer = road->GetComponent<MeshRenderer>();
    ASSERT_NE(roadRenderer, nullptr);
    EXPECT_EQ(roadRenderer->mesh(), Mesh::Builtin(PrimitiveType::Plane));
    // Checked first because two missing materials would also compare equal below.
    ASSERT_NE(roadRenderer->sharedMaterial(), nullptr);
    EXPECT_EQ(roadRenderer->sharedMaterial(),
              Find(*scene, "Ground")->GetComponent<MeshRenderer>()->sharedMaterial())
        << "one material file, one material: the ground and the road batch together";

    EXPECT_NE(Find(*scene, "Sparks")->GetComponent<ParticleSystem>(), nullptr);
    EXPECT_EQ(Find(*scene, "Gate Times/Label")->GetComponent<TextMesh>()->text, "x2") << "prefab override";

    auto* panel = Find(*scene, "Canvas/Panel")->GetComponent<Image>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->sprite(), nullptr);
    EXPECT_EQ(panel->sprite()->texture, "builtin/rounded");
    // The single value fills all four sides, so the border is 30 on each; together with the Sliced
    // type this gives the nine pieces counted for the panel in the UI test.
    EXPECT_EQ(panel->sprite()->border, glm::vec4(30.0f));
    EXPECT_EQ(panel->type(), Image::Type::Sliced);
    EXPECT_EQ(Find(*scene, "Canvas/Panel/Title")->GetComponent<Text>()->fontStyle(), FontStyle::Bold);
}

TEST_F(DemoSceneContent, ItsUiIsCountedByTheNullRenderer) {
    Load();
    const RenderStats& s = RenderStats::last();
    EXPECT_STREQ(RenderSystem::Current()->lastRenderer(), "null");
    EXPECT_GT(s.cameras, 0);
    // Panel (nine slices), title, two subtitle runs (a rich-text colour), button (nine), its label.
    EXPECT_EQ(s.uiItems, 9 + 1 + 2 + 9 + 1);
    // The rounded panel, the bold title, the regular subtitle, the button (rounded again) and
    // its bold label all draw from the UI atlas: one call.
    EXPECT_EQ(s.uiDrawCalls, 1);
    // With the one UI call expected above, the total has to be at least 2, so a scene that drew
    // only its UI would fail here.
    EXPECT_GT(s.drawCalls, s.uiDrawCalls);
}

TEST_F(DemoSceneContent, ThePlayButtonLogsAClick) {
    Scene* scene = Load();
    GameObject* button = Find(*scene, "Canvas/Panel/PlayButton");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetComponent<Button>(), nullptr);
    // Taken after Load has run its frames; the taps below are placed from this rectangle, so
    // moving the button in the scene doesn't break the test.
    const Rect r = button->GetComponent<RectTransform>()->screenRect();
    // Opened after loading, so only messages from the taps onwards are counted.
    ScopedLogCapture log;
    // Beside the button first: nothing happens.
    SyntheticInput::Tap({r.xMin() - 20.0f, r.center().y});
    world.Step(3);
    EXPECT_EQ(log->Count("Demo: Play pressed"), 0);
    SyntheticInput::Tap(r.center());
    world.Step(3);
    EXPECT_EQ(log->Count(LogLevel::Info, "Demo: Play pressed"), 1) << log->Dump();
    // Read after both taps, so 1 also shows that the tap beside the button was not counted by the
    // component.
    EXPECT_EQ(button->GetComponent<demo::DemoClickLog>()->clicks(), 1);
}

TEST_F(DemoSceneContent, RunnersRunForwardAndStartOverAtTheEnd) {
    Scene* scene = Load();
    GameObject* runner = Find(*scene, "Crowd/Runner (2)");
    ASSERT_NE(runner, nullptr);
    auto* run = runner->GetComponent<demo::DemoRunner>();
    const float z0 = runner->transform()->localPosition().z;
    // Half a second must not take this runner past loopTo, or z1 would fall behind z0 and the
    // distance check would fail.
    world.RunFor(0.5);
    const float z1 = runner->transform()->localPosition().z;
    EXPECT_NEAR(z1 - z0, run->speed * 0.5f, 0.2f);
    // Runs for the time left to loopTo plus half a second. With speed 4, loopTo 20 and z1 at 8,
    // that is 12 / 4 + 0.5 = 3.5 s, which should leave the runner about 2 past loopFrom, inside
    // the limit of 4 checked next. The speed must not be zero.
    world.RunFor((run->loopTo - z1) / run->speed + 0.5);
    EXPECT_LT(runner->transform()->localPosition().z, run->loopFrom + run->speed);
}

}  // namespace
}  // namespace engine
