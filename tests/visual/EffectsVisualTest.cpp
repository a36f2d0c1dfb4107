// The boss's effects drawn for real on a stage, seen from the crowd's camera on a phone-sized
// screen: each one, at its brightest, changes a good part of the screen and is gone once it has
// played. Skips where no GL context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Content.h"
#include "engine/content/Resources.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/InstallUI.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/level/LevelTypes.h"
#include "tests/visual/OffscreenBackend.h"

namespace {

// The share of pixels that differ clearly between two frames of one size.
double Changed(const engine::PixelImage& a, const engine::PixelImage& b) {
    if (a.width != b.width || a.height != b.height || a.empty()) return 0.0;
    int changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const glm::vec3 d = glm::vec3(a.At(x, y)) - glm::vec3(b.At(x, y));
            if (std::abs(d.r) + std::abs(d.g) + std::abs(d.b) > 0.3f) ++changed;
        }
    return static_cast<double>(changed) / (a.width * a.height);
}

class EffectsVisual : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!visualtest::OpenOffscreen(backend, &error)) GTEST_SKIP() << "no GL context here: " << error;
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        game::RegisterLevelTypes();
        engine::RenderSettings::Reset();
        engine::InstallContent(world, THRONG_CONTENT_DIR);
        engine::InstallUI(world);
        engine::InstallTweens(world);
        engine::InstallRenderer(world);
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        engine::Screen::Reset();
        engine::RenderSettings::Reset();
        engine::Resources::UnloadAll();
    }
    engine::PixelImage Frame() {
        world.Step(1);
        return engine::ScreenCapture::CaptureToImage().value_or(engine::PixelImage{});
    }

    engine::ScopedLogCapture log;
    engine::testing::World world;
    std::unique_ptr<engine::SdlBackend> backend;
};

TEST_F(EffectsVisual, EachBossEffectFillsPartOfTheScreenAndThenClears) {
    struct Case {
        const char* name;
        game::EventID event;
        glm::vec3 at;  // from the crowd
    };
    const Case cases[] = {
        {"reveal", game::EventID::OnVisibleBoss2, glm::vec3(0.0f, 0.0f, 10.0f)},
        {"impact", game::EventID::OnShowFxImpact, glm::vec3(0.0f, 0.0f, 10.0f)},
        {"hammer", game::EventID::OnShowFxHammer, glm::vec3(1.5f, 0.0f, 5.0f)},
    };
    engine::Scene* stage = engine::SceneManager::LoadScene("Stage1", engine::LoadSceneMode::Single);
    ASSERT_NE(stage, nullptr) << log->Dump();
    engine::Transform* crowd = nullptr;
    for (engine::GameObject* root : stage->GetRootGameObjects())
        if (root->name() == "Crowd") crowd = root->transform()->Find("AgentsContainer");
    ASSERT_NE(crowd, nullptr);
    crowd->position(glm::vec3(0.0f, 0.0f, 2.0f));  // the open road before the first pick-ups
    world.RunFor(3.0);                             // the camera settles behind the crowd
    ASSERT_STREQ(engine::RenderSystem::Current()->lastRenderer(), "gl");

    // The boss faces the crowd, as it does in a fight.
    engine::GameObject& boss = world.Spawn("Boss");
    boss.transform()->rotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boss.transform()->position(crowd->position() + c.at);
        const engine::PixelImage before = Frame();
        ASSERT_FALSE(before.empty());
        game::PostEvent(c.event, &boss);
        double most = 0.0;
        for (int f = 0; f < 20; ++f) most = std::max(most, Changed(before, Frame()));
        EXPECT_GT(most, 0.03) << "too faint or too small to catch at a glance";
        world.RunFor(2.5);
        EXPECT_LT(Changed(before, Frame()), 0.002) << "it cleared away";
    }
    EXPECT_EQ(log->Count(engine::LogLevel::Error, ""), 0) << log->Dump();
}

}  // namespace
