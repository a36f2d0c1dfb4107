// The two hand-fought finishes drawn for real: the invisible boss first as nothing but footprints
// on the road and then revealed in its violet puff on an attack point; the slicing finish's body
// cut by a stroke, its halves falling apart. Skips where no GL context can be made. With
// THRONG_KEEP_PICTURES naming a folder, the pictures are kept there to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/bosses/BladeModeScript.h"
#include "game/gameplay/bosses/BossInvisibleManController.h"
#include "game/gameplay/bosses/SliceData.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/level/EffectManager.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"
#include "tests/visual/OffscreenBackend.h"

namespace {

using engine::Color;

// The boss's violet body under the light: blue and red well above green.
bool Violet(Color c) { return c.b > 0.35f && c.r > 0.2f && c.b > 1.5f * c.g && c.r > 1.2f * c.g; }
// A footprint's near-black sole on the grey road.
bool Sole(Color c) { return c.r < 0.2f && c.g < 0.2f && c.b < 0.28f; }
// The cut-face pink: red well above green and blue.
bool CutPink(Color c) { return c.r > 0.45f && c.r > 1.6f * c.g && c.r > 1.3f * c.b && c.g > 0.1f; }

class BossFinishVisual : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!visualtest::OpenOffscreen(backend, &error, 270, 480))
            GTEST_SKIP() << "no GL context here: " << error;
        engine::RenderSettings::Reset();
        engine::Time::timeScale(1.0f);
        engine::InstallRenderer(world);
        engine::InstallPhysics(world);
        engine::InstallTweens(world);
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        engine::InstallContent(world, THRONG_CONTENT_DIR);
        world.Spawn("GameState").Add<game::GameStateManager>();
        game::GameStateManager::OnStateChanged.Clear();

        engine::GameObject& sun = world.Spawn("Sun");
        sun.transform()->eulerAngles({50, 20, 0});
        sun.Add<engine::Light>().intensity = 1.0f;
        engine::GameObject& road = world.Spawn("Road");
        road.transform()->position({0, -0.25f, 20});
        road.transform()->localScale({12, 0.5f, 80});
        auto& look = road.Add<engine::MeshRenderer>();
        look.mesh(engine::Mesh::CreateBox());
        look.sharedMaterial(engine::Resources::Load<engine::Material>("builtin/lit"));
        look.color = Color(0.45f, 0.48f, 0.55f, 1);
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        engine::Screen::Reset();
        engine::RenderSettings::Reset();
        engine::Physics::ResetSettings();
        engine::Time::timeScale(1.0f);
    }
    void Eye(glm::vec3 at, glm::vec3 lookAt) {
        engine::GameObject& eye = world.Spawn("Camera");
        eye.transform()->position(at);
        eye.transform()->LookAt(lookAt);
        eye.Add<engine::Camera>().backgroundColor = Color(0.55f, 0.75f, 0.95f, 1);
    }
    engine::PixelImage Draw(const char* keepAs) {
        world.Step(1);
        auto img = engine::ScreenCapture::CaptureToImage();
        EXPECT_TRUE(img.has_value());
        if (const char* dir = std::getenv("THRONG_KEEP_PICTURES"); dir && img)
            img->WritePng(std::string(dir) + "/" + keepAs);
        return img.value_or(engine::PixelImage{});
    }
    template <class F>
    static int Count(const engine::PixelImage& img, F&& is) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += is(img.At(x, y));
        return n;
    }

    engine::testing::World world;
    std::unique_ptr<engine::SdlBackend> backend;
};

TEST_F(BossFinishVisual, TheInvisibleBossShowsOnlyItsFootprintsUntilItStrikes) {
    auto prefab = engine::Resources::LoadPrefab("prefabs/BossInvisibleMan");
    auto reveal = engine::Resources::LoadPrefab("prefabs/EfxVisibleBoss2");
    ASSERT_TRUE(prefab && reveal);
    // The stage's effect manager answers the reveal with its violet puff.
    auto& effects = world.Spawn("Effects").Add<game::EffectManager>();
    effects.efxVisibleBoss2 = reveal;
    engine::GameObject* g = prefab->Instantiate();
    g->transform()->position({0, 0, 14});
    auto* boss = g->GetComponent<game::BossInvisibleManController>();
    ASSERT_NE(boss, nullptr);
    Eye({0, 7, 0}, {0, 0.5f, 14});
    boss->Move(nullptr);
    world.RunFor(1.0);  // wandering: a few prints behind it
    const engine::PixelImage hidden = Draw("invisible-boss-wandering.png");

    engine::GameObject& point = world.Spawn("PointAttack");
    point.transform()->position({1.5f, 0, 15});
    game::PostEvent(game::EventID::OnBossAttack, &point);
    world.Step(8);  // the puff spreads
    const engine::PixelImage shown = Draw("invisible-boss-revealed.png");

    EXPECT_LT(Count(hidden, Violet), 20) << "nothing of the body shows while it wanders";
    EXPECT_GT(Count(hidden, Sole), 40) << "its footprints do";
    EXPECT_GT(Count(shown, Violet), 1500) << "the body and its puff show on the strike";
}

TEST_F(BossFinishVisual, AStrokeCutsTheBodyAndItsHalvesFallApart) {
    // As the slicing stages set their layers: halves touch only each other and their floor.
    engine::Physics::IgnoreLayerCollision(game::BladeModeScript::kHullLayer, 0);
    engine::Physics::IgnoreLayerCollision(game::BladeModeScript::kHullLayer, 18);
    auto prefab = engine::Resources::LoadPrefab("prefabs/Boss1Swipe");
    ASSERT_TRUE(prefab);
    engine::GameObject* body = engine::Instantiate(*prefab, glm::vec3(0, 0, 20),
                                                   glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    ASSERT_NE(body, nullptr);
    // The floor the halves land on, as the slicing stages lay it.
    engine::GameObject& floor = world.Spawn("HullFloor");
    floor.layer(game::BladeModeScript::kHullLayer);
    floor.transform()->position({0, -0.5f, 20});
    floor.Add<engine::BoxCollider>().size = glm::vec3(14, 1, 40);

    engine::GameObject& owner = world.Spawn("Bosses");
    engine::GameObject& cut = world.Spawn("Blade", owner);
    engine::GameObject& plane = world.Spawn("CutPlane", cut);
    plane.transform()->localPosition({3, 0, 0});
    plane.transform()->localScale({6, 1, 14});
    auto& blade = *owner.AddComponent<game::BladeModeScript>();
    blade.cutObject = cut.transform();
    blade.cutPlane = plane.transform();
    blade.crossMaterial = engine::Resources::Load<engine::Material>("prefabs/materials/CutFace");
    blade.layerMask = (1 << 18) | (1 << game::BladeModeScript::kHullLayer);
    game::GameStateManager::Finishing(game::InteractType::FinishBoss);
    Eye({2.5f, 5, 9}, {0, 2, 20});
    const engine::PixelImage whole = Draw("sliced-body-before.png");

    world.RunFor(0.5);
    // A stroke down the screen a little left of the middle, in front of the body.
    game::PostEvent(game::EventID::OnSlideDetected,
                    game::SliceData{glm::vec3(-0.2f, 6.5f, 14), glm::vec3(-0.2f, 0.5f, 14)});
    EXPECT_EQ(blade.countSwipe, 1.0f);
    world.RunFor(0.35);  // the halves fly apart and begin to fall
    const engine::PixelImage falling = Draw("sliced-body-falling.png");

    EXPECT_EQ(Count(whole, CutPink), 0);
    EXPECT_GT(Count(falling, CutPink), 100) << "the cut faces show on the halves";
}

}  // namespace
