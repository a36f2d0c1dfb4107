// The demo stage loaded from content and drawn offscreen: sky, road, bodies and the UI panel
// with its text and button, checked by coarse pixel facts. Skips without a GL context.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/demo/DemoContentTypes.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"
#include "tests/visual/OffscreenBackend.h"

namespace engine {
namespace {

class DemoSceneVisual : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!visualtest::OpenOffscreen(backend, &error)) GTEST_SKIP() << "no GL context here: " << error;
        RegisterEngineContentTypes();
        demo::RegisterDemoContentTypes();
        RenderSettings::Reset();
        InstallContent(world, THRONG_CONTENT_DIR);
        InstallUI(world);
        InstallRenderer(world);
        scene = SceneManager::LoadScene("Demo", LoadSceneMode::Single);
        ASSERT_NE(scene, nullptr);
        for (int i = 0; i < 20; ++i) world.Step(1);
        img = ScreenCapture::CaptureToImage().value_or(PixelImage{});
        ASSERT_FALSE(img.empty());
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        Screen::Reset();
        RenderSettings::Reset();
        Resources::UnloadAll();
    }
    // A UI element's screen rectangle in image rows (top first): x0, y0, x1, y1.
    glm::ivec4 ImageRect(const std::string& path) {
        GameObject* at = nullptr;
        std::string rest = path;
        while (!rest.empty()) {
            const std::size_t slash = rest.find('/');
            const std::string name = rest.substr(0, slash);
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
            GameObject* next = nullptr;
            if (!at) {
                for (GameObject* g : scene->GetRootGameObjects())
                    if (g->name() == name) next = g;
            } else {
                for (Transform* t : at->transform()->children())
                    if (t->gameObject()->name() == name) next = t->gameObject();
            }
            EXPECT_NE(next, nullptr) << path;
            if (!next) return glm::ivec4(0);
            at = next;
        }
        const Rect r = at->GetComponent<RectTransform>()->screenRect();
        return {static_cast<int>(r.xMin()), img.height - static_cast<int>(r.yMax()),
                static_cast<int>(r.xMax()), img.height - static_cast<int>(r.yMin())};
    }
    int Count(glm::ivec4 box, const std::function<bool(Color)>& match) const {
        int n = 0;
        for (int y = std::max(box.y, 0); y < std::min(box.w, img.height); ++y)
            for (int x = std::max(box.x, 0); x < std::min(box.z, img.width); ++x)
                n += match(img.At(x, y)) ? 1 : 0;
        return n;
    }
    static bool Near(Color a, Color b, float tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    testing::World world;
    std::unique_ptr<SdlBackend> backend;
    Scene* scene = nullptr;
    PixelImage img;
};

const Color kSky = ColorFromBytes(0x9f, 0xd3, 0xf5);
const Color kPanel = ColorFromBytes(0x1b, 0x25, 0x40);
const Color kButton = ColorFromBytes(0xff, 0x6b, 0x4a);
const Color kGold = ColorFromBytes(0xff, 0xd4, 0x5c);

TEST_F(DemoSceneVisual, SkyAtTheTopRoadInTheMiddleAndTheCrowdOnIt) {
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    for (int x : {4, 100, 440, 535}) EXPECT_TRUE(Near(img.At(x, 3), kSky, 3.0f / 255)) << "x " << x;
    // The road: a blue-grey band down the middle of the screen, green grass beside it.
    const int y = img.height * 58 / 100;
    const auto roadGrey = [](Color c) { return c.b > c.r + 0.05f && c.b > c.g && c.r > 0.2f && c.r < 0.6f; };
    const auto grass = [](Color c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; };
    EXPECT_GT(Count({img.width / 2 - 60, y, img.width / 2 + 60, y + 4}, roadGrey), 120 * 4 * 8 / 10);
    EXPECT_GT(Count({0, img.height * 30 / 100, 40, img.height * 40 / 100}, grass), 0)
        << "grass beside the road";
    // Blue bodies (the crowd) and the gold leader between the road's top and the panel.
    const auto crowdBlue = [](Color c) { return c.b > 0.6f && c.r < 0.35f && c.b > c.g + 0.2f; };
    const auto leaderGold = [](Color c) { return c.r > 0.7f && c.g > 0.55f && c.b < 0.35f; };
    const glm::ivec4 field{0, img.height * 25 / 100, img.width, img.height * 55 / 100};
    EXPECT_GT(Count(field, crowdBlue), 3000);
    EXPECT_GT(Count(field, leaderGold), 40);
    EXPECT_GT(RenderStats::last().uiDrawCalls, 0);
}

TEST_F(DemoSceneVisual, ThePanelIsRoundedItsTitleReadsGoldAndItsButtonIsDrawn) {
    const glm::ivec4 panel = ImageRect("Canvas/Panel");
    ASSERT_GT(panel.z - panel.x, 300);
    // Panel colour over the road, inside; the very corner pixel is outside the rounding.
    const Color inside = img.At(panel.x + 30, (panel.y + panel.w) / 2);
    EXPECT_TRUE(Near(inside, kPanel, 0.08f)) << inside.r << " " << inside.g << " " << inside.b;
    EXPECT_FALSE(Near(img.At(panel.x + 1, panel.y + 1), kPanel, 0.08f)) << "rounded corner";

    // The title: gold glyph pixels inside its rectangle, on the panel colour around them.
    const glm::ivec4 title = ImageRect("Canvas/Panel/Title");
    const int gold = Count(title, [](Color c) { return Near(c, kGold, 0.08f); });
    const int area = (title.z - title.x) * (title.w - title.y);
    EXPECT_GT(gold, 500);
    EXPECT_LT(gold, area / 2) << "glyphs, not a filled box";
    EXPECT_GT(Count(title, [](Color c) { return Near(c, kPanel, 0.08f); }), area / 3);
    // None of the title's gold leaks above the panel.
    EXPECT_EQ(
        Count({title.x, panel.y - 40, title.z, panel.y - 2}, [](Color c) { return Near(c, kGold, 0.05f); }),
        0);

    // The button: coral around a white label.
    const glm::ivec4 button = ImageRect("Canvas/Panel/PlayButton");
    const int coral = Count(button, [](Color c) { return Near(c, kButton, 0.06f); });
    const int white = Count(button, [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; });
    const int buttonArea = (button.z - button.x) * (button.w - button.y);
    EXPECT_GT(coral, buttonArea * 6 / 10);
    EXPECT_GT(white, 200) << "the PLAY label";
}

}  // namespace
}  // namespace engine
