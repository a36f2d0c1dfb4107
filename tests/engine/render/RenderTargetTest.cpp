// Cameras that draw into a texture, and sprites in the world, as the null renderer counts them.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureLibrary.h"

namespace engine::testing {
namespace {

class RenderTarget : public RenderFixture {};

TEST_F(RenderTarget, ATextureCameraMeasuresItsTextureAndIsNeverTheFallbackMain) {
    // Without the tag no camera is marked as main, so main() has to fall back on choosing one
    // itself.
    camera->gameObject()->tag("Untagged");
    GameObject& g = world.Spawn("Studio");
    Camera& studio = g.Add<Camera>();
    studio.targetTexture = RenderTexture::Create(200, 100);
    // The rect is a share of the target: half of 200 across and all of 100 down gives 100 by 100,
    // so the aspect is 1.
    studio.rect = {0.0f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(studio.pixelWidth(), 100) << "half of the texture, not of the screen";
    EXPECT_EQ(studio.pixelHeight(), 100);
    EXPECT_FLOAT_EQ(studio.aspect(), 1.0f);
    EXPECT_EQ(camera->pixelWidth(), 540) << "a screen camera still measures the screen";
    EXPECT_EQ(Camera::main(), camera) << "the screen camera, though the studio came later";
    // Leaves the texture camera as the only enabled one, so a null result shows that it was passed
    // over.
    camera->enabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << "a camera drawing into a texture is no main camera";
    g.tag("MainCamera");
    EXPECT_EQ(Camera::main(), &studio) << "unless it is tagged so";
}

TEST_F(RenderTarget, HeadlessTheTextureCameraIsCountedAndNothingCanBeRead) {
    auto cube = Mesh::Builtin(PrimitiveType::Box);
    GameObject& thing = world.Spawn("Cube");
    // Both cameras look from the origin down +z, so a cube 5 ahead is seen by each and counted
    // twice.
    thing.transform()->position({0, 0, 5});
    thing.Add<MeshRenderer>(cube, Material::Create("Red", colors::red));
    GameObject& g = world.Spawn("Studio");
    Camera& studio = g.Add<Camera>();
    auto target = RenderTexture::Create(64, 64);
    studio.targetTexture = target;
    const RenderStats& s = Frame();
    EXPECT_EQ(s.cameras, 2);
    EXPECT_EQ(s.drawCalls, 2) << "the cube once for each camera";
    // The null renderer counts the work but fills no pixels, so the target stays undrawn and each
    // way of reading it gives an empty result.
    EXPECT_FALSE(target->drawn());
    EXPECT_TRUE(target->ReadPixels().empty());
    EXPECT_EQ(target->ToTexture2D(), nullptr);
    EXPECT_TRUE(target->isRenderTarget());
    EXPECT_TRUE(target->pixels().empty()) << "no CPU copy is kept";
    EXPECT_EQ(target->GetPixel(3, 3), colors::clear);
    EXPECT_TRUE(studio.Render()) << "drawn on its own, outside the frame";
}

class Sprites : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The size matters: the expected uvs below are sprite rects divided by 200 and 100.
        auto texture = std::make_shared<Texture2D>(200, 100);
        TextureLibrary::Register("test/sheet", texture);
    }
    void TearDown() override {
        // The library outlives the test, so the id is taken out again before the base class tears
        // down.
        TextureLibrary::Unregister("test/sheet");
        RenderFixture::TearDown();
    }
    // The sprite names its texture by library id, not by pointer, so a test can pass an id that
    // leads nowhere.
    static SpriteRef Sheet(Rect rect, glm::vec2 pivot, float ppu = 100.0f,
                           std::string texture = "test/sheet") {
        auto s = std::make_shared<Sprite>();
        s->name = "Sheet";
        s->texture = std::move(texture);
        s->rect = rect;
        s->pivot = pivot;
        s->pixelsPerUnit = ppu;
        return s;
    }
    SpriteRenderer& Place(SpriteRef sprite, glm::vec3 at) {
        GameObject& g = world.Spawn("Sprite");
        g.transform()->position(at);
        auto& r = g.Add<SpriteRenderer>();
        r.sprite(std::move(sprite));
        // The object belongs to the world, so the reference is good only until it is destroyed.
        return r;
    }
};

TEST_F(Sprites, TheQuadIsTheRectOverPixelsPerUnitHeldAtThePivotWithTheRectsUvs) {
    struct Case {
        const char* what;
        Rect rect;
        glm::vec2 pivot;
        float ppu;
        bool flipX, flipY;
        glm::vec2 lo, hi;  // the quad's corners
        glm::vec4 uv;      // u at lo.x, v at lo.y, u at hi.x, v at hi.y
    };
    // The cell shows the sums: 50 pixels at 50 per unit make a quad 1 by 1, a pivot of 0, 0 puts
    // its low corner at the origin, and the rect from 100, 50 covers u 0.5 to 0.75 and v 0.5 to 1.
    // Centred, 200 pixels at 100 per unit run from -1 to 1. Flipping swaps the uvs and leaves the
    // corners where they are.
    const Case cases[] = {
        {"centred", {0, 0, 200, 100}, {0.5f, 0.5f}, 100, false, false, {-1, -0.5f}, {1, 0.5f}, {0, 0, 1, 1}},
        {"at its feet", {0, 0, 200, 100}, {0.5f, 0.0f}, 100, false, false, {-1, 0}, {1, 1}, {0, 0, 1, 1}},
        {"a cell of the sheet",
         {100, 50, 50, 50},
         {0, 0},
         50,
         false,
         false,
         {0, 0},
         {1, 1},
         {0.5f, 0.5f, 0.75f, 1}},
        {"mirrored", {0, 0, 200, 100}, {0.5f, 0.5f}, 100, true, false, {-1, -0.5f}, {1, 0.5f}, {1, 0, 0, 1}},
        {"upside down",
         {0, 0, 200, 100},
         {0.5f, 0.5f},
         100,
         false,
         true,
         {-1, -0.5f},
         {1, 0.5f},
         {0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SpriteRenderer& r = Place(Sheet(c.rect, c.pivot, c.ppu), {0, 0, 10});
        r.flipX = c.flipX;
        r.flipY = c.flipY;
        const Mesh* m = r.DrawMesh();
        ASSERT_NE(m, nullptr) << c.what;
        ASSERT_EQ(m->vertexCount(), 4) << c.what;
        // Vertices 0 and 2 are opposite corners, so these two fix both the size and the place of
        // the quad.
        EXPECT_EQ(glm::vec2(m->vertices[0]), c.lo) << c.what;
        EXPECT_EQ(glm::vec2(m->vertices[2]), c.hi) << c.what;
        EXPECT_EQ(m->uv[0], glm::vec2(c.uv.x, c.uv.y)) << c.what;
        EXPECT_EQ(m->uv[2], glm::vec2(c.uv.z, c.uv.w)) << c.what;
        const auto& material = r.DrawMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_TRUE(material->transparent()) << "sprites blend";
        EXPECT_FALSE(material->lit);
        EXPECT_EQ(material->mainTexture, TextureLibrary::Get("test/sheet"));
        Destroy(r.gameObject());
        world.Step(1);
    }
}

TEST_F(Sprites, RenderersOfOneSpriteDrawTogetherAndEachKeepsItsTint) {
    SpriteRef one = Sheet({0, 0, 100, 100}, {0.5f, 0.5f});
    SpriteRef other = Sheet({100, 0, 100, 100}, {0.5f, 0.5f});
    // The tints differ only in alpha, from 0 to 0.8. They must not split the batch, and the fully
    // clear one still counts as an instance.
    for (int i = 0; i < 5; ++i)
        Place(one, {static_cast<float>(i) - 2.0f, 0, 10}).color =
            Color(1, 1, 1, 0.2f * static_cast<float>(i));
    Place(other, {0, 2, 10});
    SpriteRenderer& flipped = Place(one, {0, -2, 10});
    // Mirroring changes the uvs and so needs another mesh, which costs a draw call of its own.
    flipped.flipX = true;
    const RenderStats& s = Frame();
    EXPECT_EQ(s.drawCalls, 3) << "five of one sprite, one of another, one mirrored";
    EXPECT_EQ(s.instances, 7);
    // Seven quads of two triangles each.
    EXPECT_EQ(s.triangles, 14);
}

TEST_F(Sprites, NothingIsDrawnWithoutASpriteOrItsPicture) {
    ScopedLogCapture log;
    SpriteRenderer& empty = Place(nullptr, {0, 0, 10});
    // Unlike the first, this renderer has a sprite, but its texture id leads to nothing.
    SpriteRenderer& lost = Place(Sheet({0, 0, 10, 10}, {0.5f, 0.5f}, 100, "nowhere/missing.png"), {0, 0, 10});
    const RenderStats& s = Frame();
    EXPECT_EQ(s.drawCalls, 0);
    EXPECT_EQ(empty.DrawMesh(), nullptr);
    EXPECT_EQ(lost.DrawMesh(), nullptr);
    // Given a sprite later, it draws.
    empty.sprite(Sheet({0, 0, 10, 10}, {0.5f, 0.5f}));
    // Only the renderer that was given a sprite joins in; the one with the lost picture still
    // draws nothing.
    EXPECT_EQ(Frame().drawCalls, 1);
}

TEST_F(Sprites, ASpriteBehindTheCameraIsCulled) {
    // The camera looks down +z from the origin, so z -10 is behind it. The sprite must show up in
    // the culled count, not merely be absent from the draw calls.
    Place(Sheet({0, 0, 100, 100}, {0.5f, 0.5f}), {0, 0, -10});
    const RenderStats& s = Frame();
    EXPECT_EQ(s.drawCalls, 0);
    EXPECT_EQ(s.culled, 1);
}

}  // namespace
}  // namespace engine::testing
