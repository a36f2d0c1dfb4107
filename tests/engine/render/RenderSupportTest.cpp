// Textures and images and captures without a GPU.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/PixelImage.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureLibrary.h"
#include "tests/support/ScratchForThisTest.h"

namespace engine {
namespace {

TEST(Texture2D, PngWrittenFromAnImageLoadsBackPixelForPixel) {
    PixelImage img;
    img.width = 3;
    img.height = 2;
    // Four bytes a pixel, top row first: red, green and blue, then three partly transparent
    // pixels. The second row would come back altered if alpha were dropped or multiplied into the
    // colours.
    img.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,   255, 255,
                10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
    const auto dir = testing::ScratchForThisTest();
    const auto path = dir / "round.png";
    std::string error;
    ASSERT_TRUE(img.WritePng(path.string(), &error)) << error;
    auto tex = Texture2D::Load(path.string(), &error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->width(), 3);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(tex->pixels(), img.rgba);
    EXPECT_EQ(tex->GetPixel(2, 0), colors::blue) << "row 0 is the top row";
    EXPECT_EQ(tex->name(), path.stem().string());
}

TEST(Texture2D, UnreadableFilesSayWhichAndWhy) {
    std::string error;
    EXPECT_EQ(Texture2D::Load("/nonexistent/sky.png", &error), nullptr);
    // The message must name the file, not just report a failure.
    EXPECT_NE(error.find("/nonexistent/sky.png"), std::string::npos);
    const auto dir = testing::ScratchForThisTest();
    const auto path = dir / "junk.png";
    { std::ofstream(path) << "not an image"; }
    // The stream above is a temporary that closes at the end of its statement, so the text is on
    // disk before this load.
    EXPECT_EQ(Texture2D::Load(path.string(), &error), nullptr);
    EXPECT_NE(error.find("cannot decode"), std::string::npos) << error;
    PixelImage empty;
    // An image with no pixels must be refused, not written as an empty file.
    EXPECT_FALSE(empty.WritePng((dir / "empty.png").string(), &error));
}

TEST(Texture2D, SolidTexturesChangeVersionWhenApplied) {
    auto t = Texture2D::Solid({0.2f, 0.4f, 0.6f, 1.0f}, 4);
    EXPECT_EQ(t->width(), 4);
    // Channels are stored in 8 bits, so a colour may come back up to one step of 1/255 away.
    EXPECT_NEAR(t->GetPixel(3, 3).g, 0.4f, 1.0f / 255.0f);
    const auto v = t->version();
    t->SetPixel(0, 0, colors::red);
    t->Apply();
    EXPECT_GT(t->version(), v);
    EXPECT_EQ(t->GetPixel(0, 0), colors::red);
}

TEST(TextureLibrary, FindsRegisteredIdsThenFilesAndReportsAMissingOneOnce) {
    ScopedLogCapture log;
    // The library is shared by the whole program. It is emptied here and again at the end so that
    // entries neither leak in nor out.
    TextureLibrary::Clear();
    auto made = Texture2D::Solid(colors::green);
    TextureLibrary::Register("ui/white", made);
    EXPECT_EQ(TextureLibrary::Get("ui/white"), made);

    PixelImage img;
    img.width = img.height = 1;
    img.rgba = {1, 2, 3, 4};
    const auto dir = testing::ScratchForThisTest();
    const auto path = dir / "lib.png";
    ASSERT_TRUE(img.WritePng(path.string()));
    auto loaded = TextureLibrary::Get(path.string());
    // With the file gone, the second Get can only succeed from the copy the library kept.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(TextureLibrary::Get(path.string()), loaded) << "read once, then kept";

    EXPECT_EQ(TextureLibrary::Get("Textures/none.png"), nullptr);
    EXPECT_EQ(TextureLibrary::Get("Textures/none.png"), nullptr);
    // Both lookups above fail, yet only the first may log an error; otherwise a missing texture
    // asked for every frame would flood the log.
    EXPECT_EQ(log->Count(LogLevel::Error, "Textures/none.png"), 1) << log->Dump();
    TextureLibrary::Clear();
}

class HeadlessCapture : public testing::RenderFixture {};

TEST_F(HeadlessCapture, ASreenshotWithoutGlSaysSoAndWritesNothing) {
    ScopedLogCapture log;
    const auto dir = testing::ScratchForThisTest();
    const auto path = dir / "shot.png";
    ScreenCapture::CaptureToFile(path.string());
    // The request only queues. The frame that follows takes it off the queue even though no
    // picture can be made.
    EXPECT_EQ(ScreenCapture::pendingCount(), 1);
    Frame();
    EXPECT_EQ(ScreenCapture::pendingCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(log->Count(LogLevel::Error, "no screenshot written to " + path.string()), 1) << log->Dump();
    // The direct route has no file or queue and reports the same lack by an empty optional.
    EXPECT_FALSE(ScreenCapture::CaptureToImage().has_value());
}

}  // namespace
}  // namespace engine
