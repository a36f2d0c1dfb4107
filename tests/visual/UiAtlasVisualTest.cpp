// The UI atlas on the GPU: it goes up with only the rows that hold pictures, so a picture copied in
// after the first frame, below everything uploaded so far, must still show once drawn.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/BuiltinSprites.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/UiAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"
#include "tests/visual/OffscreenBackend.h"

namespace engine {
namespace {

// Fixture for one UI canvas drawn off screen. SetUp builds the world, tests add elements with
// Element, and Draw steps the world and returns the frame for Centre to read.
class UiAtlasVisual : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!visualtest::OpenOffscreen(backend, &error, 270, 480))
            GTEST_SKIP() << "no GL context here: " << error;
        // The atlas is reached through static calls and so outlives a single test. Emptying it
        // first keeps a circle packed earlier from hiding the growth in usedRows that the test
        // waits for.
        UiAtlas::Clear();
        InstallUI(world);
        InstallRenderer(world);
        GameObject& root = world.Spawn("Canvas");
        RectTransform::Of(&root);
        root.Add<Canvas>();
        canvas = &root;
    }
    void TearDown() override {
        // TearDown also runs after SetUp has skipped, when there may be no backend to shut down.
        if (backend) backend->Shutdown();
        Screen::Reset();
    }
    Image& Element(const char* name, glm::vec2 at, glm::vec2 size, glm::vec4 color) {
        GameObject& g = world.Spawn(name, *canvas);
        RectTransform* rt = RectTransform::Of(&g);
        rt->anchoredPosition(at);
        rt->sizeDelta(size);
        Image& image = g.Add<Image>();
        image.color(color);
        return image;
    }
    PixelImage Draw() {
        world.Step(1);
        return ScreenCapture::CaptureToImage().value_or(PixelImage{});
    }
    // The pixel at the centre of an element, in image rows (top first).
    static Color Centre(const PixelImage& img, const Image& element) {
        // Screen y runs up from the bottom and image rows run down from the top, so y is flipped:
        // in a picture 480 high, a centre at y 340 is read from row 139.
        const Rect r = element.gameObject()->GetComponent<RectTransform>()->screenRect();
        return img.At(static_cast<int>(r.center().x), img.height - 1 - static_cast<int>(r.center().y));
    }

    testing::World world;
    std::unique_ptr<SdlBackend> backend;
    GameObject* canvas = nullptr;
};

TEST_F(UiAtlasVisual, APictureAddedAfterTheFirstFrameShowsWhereItIsDrawn) {
    const Image& plain = Element("Plain", {0, 100}, {60, 60}, {1.0f, 0.0f, 0.0f, 1.0f});
    const PixelImage first = Draw();
    ASSERT_FALSE(first.empty());
    EXPECT_GT(Centre(first, plain).r, 0.95f) << "a plain quad reads the atlas's white";
    // Taken after the first Draw, so it counts the rows in use once that frame was drawn.
    const int rowsBefore = UiAtlas::usedRows();

    auto circle = std::make_shared<Sprite>();
    circle->texture = "builtin/circle";
    const auto pixels = BuiltinSprites::Find("builtin/circle");
    ASSERT_NE(pixels, nullptr);
    // The rect spans the whole picture in pixels, which puts the circle's solid middle at the
    // element's centre, where Centre reads.
    circle->rect = {0, 0, static_cast<float>(pixels->width()), static_cast<float>(pixels->height())};
    // The two elements sit 200 units apart and are 60 and 80 tall, so neither can cover the
    // other's centre.
    Image& dot = Element("Dot", {0, -100}, {80, 80}, {0.0f, 1.0f, 0.0f, 1.0f});
    dot.sprite(circle);
    const PixelImage second = Draw();
    // An assertion, because the colour checks below prove something about late rows only if the
    // circle really made the atlas grow.
    ASSERT_GT(UiAtlas::usedRows(), rowsBefore) << "the circle went below what the first frame uploaded";
    const Color centre = Centre(second, dot);
    EXPECT_GT(centre.g, 0.95f) << "the circle's middle is solid";
    EXPECT_LT(centre.r, 0.05f);
    EXPECT_GT(Centre(second, plain).r, 0.95f) << "what was there before still reads the same";
}

}  // namespace
}  // namespace engine
