// The boss's stand-in body drawn for real, whole and then cut by one swipe with its upper
// halves lifted off: the cut faces show in the cut-face colour along the swipe, and only
// after the cut. Skips where no GL context can be made. With THRONG_KEEP_PICTURES naming a
// folder, the two pictures are kept there to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/slice/MeshSlicer.h"
#include "tests/visual/OffscreenBackend.h"

namespace engine {
namespace {

// The cut-face pink under the light: red well above green and blue, and not the body's purple.
bool CutPink(Color c) { return c.r > 0.45f && c.r > 1.6f * c.g && c.r > 1.3f * c.b && c.g > 0.1f; }

class SlicedBodyVisual : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!visualtest::OpenOffscreen(backend, &error, 270, 480))
            GTEST_SKIP() << "no GL context here: " << error;
        RenderSettings::Reset();
        InstallRenderer(world);
        RegisterEngineContentTypes();
        InstallContent(world, THRONG_CONTENT_DIR);
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        Screen::Reset();
        RenderSettings::Reset();
    }
    PixelImage Draw(const char* keepAs) {
        for (int i = 0; i < 3; ++i) world.Step(1);
        auto img = ScreenCapture::CaptureToImage();
        EXPECT_TRUE(img.has_value());
        if (const char* dir = std::getenv("THRONG_KEEP_PICTURES"); dir && img)
            img->WritePng(std::string(dir) + "/" + keepAs);
        return img.value_or(PixelImage{});
    }

    testing::World world;
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(SlicedBodyVisual, TheCutFacesShowAlongTheSwipe) {
    auto prefab = Resources::LoadPrefab("prefabs/Boss1Swipe");
    auto cutFace = Resources::Load<Material>("prefabs/materials/CutFace");
    ASSERT_TRUE(prefab && cutFace);
    GameObject* body =
        Instantiate(*prefab, glm::vec3(0, 0, 30), glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));

    GameObject& sun = *GameObject::Create("Sun");
    sun.transform()->eulerAngles({50, 20, 0});
    sun.Add<Light>().intensity = 1.0f;
    GameObject& eye = *GameObject::Create("Camera");
    eye.transform()->position({0, 4.5f, 22});
    eye.transform()->LookAt(glm::vec3(0, 2.2f, 30));
    eye.Add<Camera>().backgroundColor = Color(0.55f, 0.75f, 0.95f, 1);

    const PixelImage whole = Draw("sliced-body-whole.png");
    int pinkBefore = 0;
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x) pinkBefore += CutPink(whole.At(x, y));

    // A swipe rising to the left across the chest; the upper halves are lifted off the cut.
    const glm::vec3 point(0, 2.4f, 30), normal = glm::normalize(glm::vec3(0.6f, 1.0f, -0.1f));
    std::vector<Transform*> parts = body->transform()->children();
    int cut = 0;
    for (Transform* t : parts) {
        auto halves = SliceIntoHalves(*t->gameObject(), point, normal, cutFace, false);
        if (!halves) continue;
        ++cut;
        halves->upper->transform()->position(halves->upper->transform()->position() + normal * 0.9f);
    }
    ASSERT_GE(cut, 3);
    const PixelImage sliced = Draw("sliced-body-cut.png");

    int pink = 0, top = sliced.height, bottom = -1;
    for (int y = 0; y < sliced.height; ++y)
        for (int x = 0; x < sliced.width; ++x)
            if (CutPink(sliced.At(x, y))) {
                ++pink;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(pinkBefore, 0);
    EXPECT_GT(pink, 400) << "the cut faces show";
    // Around the chest, not at the feet or above the head (rows run from the top).
    EXPECT_GT(top, sliced.height / 8);
    EXPECT_LT(bottom, sliced.height * 7 / 8);
}

}  // namespace
}  // namespace engine
