// The scrolling background and the colour helpers on materials and renderers.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/util/BackgroundLoop.h"
#include "game/util/ColorExtend.h"

using game::BackgroundLoop;
using game::ColorExtend;

namespace {

// Checks that the background scrolls by writing a texture offset into a shared material, and that
// colour changes reach either that material or a renderer's own copy. The fixture sets the
// material's offset before adding the loop, because the loop remembers the offset it finds and
// writes it back when disabled. The tests then set speeds or offsets and compare what the material
// holds.
class Background : public ::testing::Test {
protected:
    Background() {
        material->mainTextureOffset = kOrganic;
        auto& sky = world.Spawn("Sky");
        renderer = &sky.Add<engine::MeshRenderer>(engine::Mesh::CreateBox(), material);
        loop = &sky.Add<BackgroundLoop>();
    }
    // Neither part is zero, so putting this offset back cannot be mistaken for a reset to zero.
    static constexpr glm::vec2 kOrganic{0.3f, 0.7f};
    engine::testing::World world;
    std::shared_ptr<engine::Material> material = engine::Material::Create("Sky");
    engine::MeshRenderer* renderer = nullptr;
    BackgroundLoop* loop = nullptr;
};

TEST_F(Background, ScrollsTheSharedTextureWithGameTimeAndPutsItBackWhenDisabled) {
    EXPECT_EQ(loop->meshRenderer.get(), renderer);
    EXPECT_EQ(loop->organicOffset, kOrganic);
    loop->scrollXSpeed = 0.5f;
    loop->scrollYSpeed = 0.25f;
    world.RunFor(2.0);
    // The offset follows from the absolute game time, not from a sum of steps: at t = 2 it is
    // (1.0, 0.5). Reading the clock spares the test from assuming exactly where the run stopped.
    const float t = engine::Time::time();
    ASSERT_GT(t, 1.9f);
    EXPECT_FLOAT_EQ(loop->Offset().x, t * 0.5f);
    EXPECT_FLOAT_EQ(loop->Offset().y, t * 0.25f);
    EXPECT_EQ(material->mainTextureOffset, loop->Offset()) << "the shared material scrolls";
    loop->enabled(false);
    EXPECT_EQ(material->mainTextureOffset, kOrganic);
}

TEST_F(Background, SpeedsOfZeroOrLessNeverTouchTheMaterial) {
    struct Case {
        float x, y;
    };
    for (Case c : {Case{0, 0}, Case{-1, 0}, Case{0, -0.5f}}) {
        loop->scrollXSpeed = c.x;
        loop->scrollYSpeed = c.y;
        material->mainTextureOffset = glm::vec2(9, 9);  // would be overwritten by any scroll
        world.RunFor(0.5);
        EXPECT_EQ(material->mainTextureOffset, glm::vec2(9, 9)) << c.x << ", " << c.y;
    }
    // The material still holds (9, 9) here, so the restore happens even though no scroll was
    // written.
    loop->enabled(false);
    EXPECT_EQ(material->mainTextureOffset, kOrganic) << "disabling still restores the remembered offset";
}

TEST_F(Background, SettingAnOffsetThatBarelyDiffersDoesNothing) {
    loop->scrollYSpeed = 0;
    loop->Offset(glm::vec2(1, 1));
    // Changed behind the loop's back so that a skipped write shows. The next offset is far from
    // (5, 5) but within 1e-6 of the last one set, and it is the last one set that decides.
    material->mainTextureOffset = glm::vec2(5, 5);
    loop->Offset(glm::vec2(1.0f + 1e-6f, 1.0f));
    EXPECT_EQ(material->mainTextureOffset, glm::vec2(5, 5));
    loop->Offset(glm::vec2(1.001f, 1.0f));
    EXPECT_EQ(material->mainTextureOffset, glm::vec2(1.001f, 1.0f));
}

TEST_F(Background, RendererColoursGoToTheSharedMaterialAndFadesToAnInstance) {
    auto& other = world.Spawn("OtherSky").Add<engine::MeshRenderer>(engine::Mesh::CreateBox(), material);
    const ColorExtend::Color blue(0.1f, 0.2f, 0.9f, 1.0f);
    EXPECT_EQ(ColorExtend::SetColor(*renderer, blue), blue);
    EXPECT_EQ(ColorExtend::GetColor(*other.sharedMaterial()), blue) << "shared by both renderers";

    // The fade first gives the renderer its own instance. From then on its sharedMaterial()
    // returns that instance, which is why the fixture's material keeps an alpha of 1.
    const ColorExtend::Color faded = ColorExtend::SetAlpha(*renderer, 0.25f);
    EXPECT_EQ(faded, ColorExtend::Color(0.1f, 0.2f, 0.9f, 0.25f));
    EXPECT_TRUE(renderer->hasMaterialInstance());
    EXPECT_EQ(renderer->sharedMaterial()->color, faded);
    EXPECT_EQ(material->color.a, 1.0f) << "the other renderer does not fade";

    engine::Material plain("Plain", ColorExtend::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(ColorExtend::SetAlpha(plain, 0.0f), ColorExtend::Color(1, 0.5f, 0, 0));
}

}  // namespace
