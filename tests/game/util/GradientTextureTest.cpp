// A gradient texture asset read from content and baked into its strip of pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Content.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "game/core/GameContentTypes.h"
#include "game/util/GradientTexture.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a content root of its own under the temp directory, so it can write a JSON
// asset, load it through engine::Resources and look at the result. The constructor remembers the
// previous root, and the destructor unloads the assets before it puts that root back and deletes
// the directory. The captured log explains a failed load, and the malformed-asset test also checks
// it for the error text.
class GradientTextureAsset : public ::testing::Test {
protected:
    GradientTextureAsset() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir =
            fs::temp_directory_path() / ("throng_gradient_" + std::to_string(getpid()) + "_" + info->name());
        // A directory left by an earlier process with the same id would otherwise leak its files
        // into this test.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(dir);
        game::RegisterGameContentTypes();
    }
    ~GradientTextureAsset() override {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(previousRoot);
        // With an error_code remove_all reports failure instead of throwing; an exception leaving
        // a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a Load reads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(dir / path) << text; }

    engine::ScopedLogCapture log;
    fs::path dir, previousRoot;
};

TEST_F(GradientTextureAsset, BakesEachPixelFromTheGradientAcrossItsWidth) {
    Write("data/Heat.json", R"({"type": "GradientTexture", "fields": {
        "width": 5,
        "gradient": {"colorKeys": [{"color": "#ff0000", "time": 0}, {"color": "#0000ff", "time": 1}],
                     "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}}})");
    auto asset = engine::Resources::Load<game::GradientTexture>("data/Heat");
    ASSERT_NE(asset, nullptr) << log->Dump();
    EXPECT_EQ(asset->width, 5);
    EXPECT_EQ(asset->texture, nullptr) << "nothing is baked until asked";

    const auto& texture = asset->Bake();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 5);
    EXPECT_EQ(texture->height(), 1);
    for (int x = 0; x < 5; ++x) {
        // Pixel x samples the gradient at x / (width - 1), here 0, 0.25, 0.5, 0.75 and 1, so both
        // end keys are hit exactly.
        const float t = static_cast<float>(x) / 4.0f;
        const engine::Color want = asset->gradient.Evaluate(t);
        const engine::Color got = texture->GetPixel(x, 0);
        // The tolerance is one step of an 8-bit channel, which leaves room for rounding in
        // storage.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], want[i], 1.0f / 255) << "pixel " << x << " channel " << i;
    }
    EXPECT_NEAR(texture->GetPixel(0, 0).r, 1.0f, 1e-6f) << "the first pixel is the start";
    EXPECT_NEAR(texture->GetPixel(4, 0).b, 1.0f, 1e-6f) << "the last pixel is the end";
    EXPECT_NEAR(texture->GetPixel(2, 0).a, 0.5f, 1.0f / 255);

    // A new width and gradient remake the strip; the same width refills it in place.
    const std::uint32_t before = texture->version();
    // With a single key the gradient is the same opaque green at any time, so one pixel from the
    // middle is enough to show the refill.
    asset->gradient = engine::Gradient({{engine::colors::green, 0.0f}}, {{1.0f, 0.0f}});
    EXPECT_EQ(asset->Bake().get(), texture.get());
    EXPECT_GT(texture->version(), before) << "marked for upload again";
    EXPECT_EQ(texture->GetPixel(3, 0), engine::colors::green);
    asset->width = 64;
    EXPECT_EQ(asset->Bake()->width(), 64);
}

TEST_F(GradientTextureAsset, AMalformedGradientNamesTheFileAndField) {
    // The colour is the number 3 where the other asset has a hex string, so the load must give
    // null and log both the file and the field.
    Write("data/Bad.json",
          R"({"type": "GradientTexture", "fields": {"gradient": {"colorKeys": [{"color": 3}]}}})");
    EXPECT_EQ(engine::Resources::Load<game::GradientTexture>("data/Bad"), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Bad.json")) << log->Dump();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "color")) << log->Dump();
}

}  // namespace
