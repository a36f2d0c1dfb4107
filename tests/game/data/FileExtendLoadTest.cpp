// Loading through the file helper: packed resources by type, pictures from local files and
// addresses (no network here), stalled downloads, sprites, and the small path helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "game/data/FileExtend.h"
#include "game/util/FileUtils.h"
#include "tests/support/ScratchForThisTest.h"

namespace fs = std::filesystem;
using game::FileExtend;
using game::FileStatus;

namespace {

// Something to run routines on.
class Runner : public engine::Component {};

// Runs the loader routines on a component in a test world. Nothing moves until a test steps that
// world, so each test starts a routine, steps, and then looks at what the callback recorded. The
// request factory, the time scale and the console switch are static and outlive a test, which is
// why TearDown puts all three back.
class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::ConsoleEnabled(false);
        runner_ = &world_.Spawn("Runner").Add<Runner>();
    }
    void TearDown() override {
        // Tests install factories that capture their own locals by reference. Those locals are
        // gone once the test body ends, so the factory must not stay installed for a later load.
        FileExtend::SetTextureRequestFactory({});
        // A test that ended early while the game was paused would otherwise hand a stopped clock
        // to the next one.
        engine::Time::timeScale(1.0f);
        engine::Log::ConsoleEnabled(true);
    }
    // A 3 x 2 picture: red top-left pixel, the rest blue.
    fs::path Png(const std::string& name) {
        std::vector<std::uint8_t> rgba(3 * 2 * 4, 0);
        // Six pixels of four bytes each: the loop sets blue (+2) and alpha (+3), so pixel 5
        // touches bytes 22 and 23. Pixel 0 is then turned red by setting byte 0 and clearing byte
        // 2, and it keeps the alpha written here.
        for (std::size_t i = 0; i < 6; ++i) {
            rgba[i * 4 + 2] = 255;
            rgba[i * 4 + 3] = 255;
        }
        rgba[0] = 255;
        rgba[2] = 0;
        const fs::path p = dir_ / name;
        // The last argument is the row stride in bytes, 3 * 4 = 12. The writer returns 0 on
        // failure, so a picture that could not be made is reported here and not as a puzzling load
        // error.
        EXPECT_NE(stbi_write_png(p.c_str(), 3, 2, 4, rgba.data(), 3 * 4), 0) << p;
        return p;
    }

    // Declared before the world, so it is destroyed after it.
    engine::ScopedLogCapture log_;
    engine::testing::World world_;
    Runner* runner_ = nullptr;
    const engine::testing::ScratchDir dir_ = engine::testing::ScratchForThisTest();
};

// Collects what a load reports. Callback() hands out a lambda that holds this object's address, so
// an Outcome must stay where it is and outlive the routine that was given the callback.
template <class T>
struct Outcome {
    int calls = 0;
    std::shared_ptr<T> asset;
    // No test expects Download, so a callback that never ran cannot pass for a real result.
    FileStatus status = FileStatus::Download;
    std::function<void(std::shared_ptr<T>, FileStatus)> Callback() {
        return [this](std::shared_ptr<T> a, FileStatus s) {
            ++calls;
            asset = std::move(a);
            status = s;
        };
    }
};

TEST_F(Loading, PackedResourcesByType) {
    Outcome<engine::TextAsset> text, noText;
    Outcome<engine::AudioClip> track, noTrack;
    Outcome<engine::Texture2D> noPicture;
    Outcome<int> other;
    runner_->StartRoutine(FileExtend::DOLoadRes<engine::TextAsset>(text.Callback(), "localization/en"));
    runner_->StartRoutine(FileExtend::DOLoadRes<engine::TextAsset>(noText.Callback(), "localization/xx"));
    runner_->StartRoutine(FileExtend::DOLoadRes<engine::AudioClip>(track.Callback(), "tracks/theme_run"));
    runner_->StartRoutine(FileExtend::DOLoadRes<engine::AudioClip>(noTrack.Callback(), "tracks/theme_none"));
    runner_->StartRoutine(FileExtend::DOLoadRes<engine::Texture2D>(noPicture.Callback(), "textures/none"));
    runner_->StartRoutine(FileExtend::DOLoadRes<int>(other.Callback(), "tracks/theme_run"));

    // Only a type there is no loader for answers at once; the others load in the background.
    EXPECT_EQ(other.calls, 1);
    // No frame has been stepped yet, so this answer came from inside StartRoutine itself: a
    // routine runs at once up to its first wait.
    EXPECT_EQ(other.status, FileStatus::Fail);
    EXPECT_EQ(text.calls + noText.calls + track.calls + noTrack.calls + noPicture.calls, 0);

    // The condition only asks that each count is nonzero, so it would also accept a load that
    // reported twice. The sum of six at the end of the test rules that out.
    ASSERT_TRUE(world_.RunUntil(
        [&] { return text.calls && noText.calls && track.calls && noTrack.calls && noPicture.calls; }, 1.0));
    EXPECT_EQ(text.status, FileStatus::Success);
    ASSERT_TRUE(text.asset);
    EXPECT_NE(text.asset->text.find("base_Loading"), std::string::npos);
    EXPECT_EQ(track.status, FileStatus::Success);
    ASSERT_TRUE(track.asset);
    EXPECT_GT(track.asset->length(), 1.0f);
    // The three assets have different types, so each is reduced to a status and a presence flag to
    // share one loop.
    for (auto [what, status, present] : {std::tuple{"text", noText.status, bool(noText.asset)},
                                         std::tuple{"track", noTrack.status, bool(noTrack.asset)},
                                         std::tuple{"picture", noPicture.status, bool(noPicture.asset)}}) {
        EXPECT_EQ(status, FileStatus::NotFound) << what;
        EXPECT_FALSE(present) << what;
    }
    EXPECT_EQ(text.calls + noText.calls + track.calls + noTrack.calls + noPicture.calls + other.calls, 6)
        << "each load reports once";
}

TEST_F(Loading, PicturesFromFilesAndAddresses) {
    const fs::path png = Png("shot.png");
    // The file exists and has a picture's extension but holds text, which separates Fail (found
    // but not decodable) from NotFound. The temporary stream closes at the end of the statement,
    // so the text is on disk before any load starts.
    std::ofstream(dir_ / "notes.png") << "not a picture";
    struct Case {
        std::string url;
        FileStatus expected;
    };
    const Case cases[] = {
        {"file://" + png.string(), FileStatus::Success},
        {png.string(), FileStatus::Success},
        {(dir_ / "missing.png").string(), FileStatus::NotFound},
        {"file://" + (dir_ / "missing.png").string(), FileStatus::NotFound},
        {(dir_ / "notes.png").string(), FileStatus::Fail},
        {"https://cdn.example.com/shots/today/shot.png", FileStatus::NoInternet},
        {"HTTP://cdn.example.com/shot.png", FileStatus::NoInternet},
    };
    for (const Case& c : cases) {
        // The log checks below are about a single load, so lines from the case before must go
        // first.
        log_->Clear();
        Outcome<engine::Texture2D> got;
        runner_->StartRoutine(FileExtend::DOLoadTexture(got.Callback(), c.url));
        ASSERT_TRUE(world_.RunUntil([&] { return got.calls > 0; }, 1.0)) << c.url;
        // Three more frames give a routine that wrongly reports twice the chance to do so before
        // the count is checked.
        world_.Step(3);
        EXPECT_EQ(got.calls, 1) << c.url;
        EXPECT_EQ(got.status, c.expected) << c.url << "\n" << log_->Dump();
        if (c.expected == FileStatus::Success) {
            ASSERT_TRUE(got.asset) << c.url;
            EXPECT_EQ(got.asset->width(), 3);
            EXPECT_EQ(got.asset->height(), 2);
            // Row 0 is the top of the picture. An image loaded upside down would have its red
            // pixel at (0, 1) and fail here.
            EXPECT_EQ(got.asset->GetPixel(0, 0), engine::ColorFromBytes(255, 0, 0, 255));
            EXPECT_EQ(got.asset->GetPixel(2, 1), engine::ColorFromBytes(0, 0, 255, 255));
            EXPECT_TRUE(log_->Contains(engine::LogLevel::Info, "[FileHelper] DOLoadTexture:  " + c.url));
        } else {
            EXPECT_FALSE(got.asset) << c.url;
            EXPECT_EQ(log_->Count(engine::LogLevel::Error, ""), 1) << c.url << "\n" << log_->Dump();
        }
    }
}

// A download whose progress the test sets, frame by frame.
class ScriptedRequest : public FileExtend::TextureRequest {
public:
    float progress = 0.0f;
    bool done = false;
    // Set by Abort() alone, so a test can tell that the loader gave the request up and did not
    // merely stop watching it.
    bool aborted = false;
    bool isDone() override { return done; }
    float downloadProgress() override { return progress; }
    void Abort() override { aborted = true; }
    // The request claims Success even when it is stuck, so a TimeOut seen by a test must come from
    // the loader's own stall check.
    FileStatus status() override { return FileStatus::Success; }
    std::shared_ptr<engine::Texture2D> texture() override {
        return std::make_shared<engine::Texture2D>(4, 4);
    }
    std::string error() override { return ""; }
};

TEST_F(Loading, AStalledDownloadTimesOutOnTheGameClock) {
    auto request = std::make_shared<ScriptedRequest>();
    request->progress = 0.3f;
    // The factory returns the same shared request the test holds, so the test can steer it and
    // inspect it while the loader is using it.
    FileExtend::SetTextureRequestFactory([&](const std::string&) { return request; });
    std::vector<float> progress;
    // Kept in a variable because Remove at the end needs the same delegate. It writes to a local
    // vector, so it must be off the static event before the test returns.
    auto listener = engine::Delegate<void(float)>([&](float p) { progress.push_back(p); });
    FileExtend::OnProcessChanged.Add(listener);

    Outcome<engine::Texture2D> got;
    runner_->StartRoutine(FileExtend::DOLoadTexture(got.Callback(), "https://a.b/c/d.png"));
    // The two runs stand on either side of the 5 s limit: 4.8 s is still short of it, and 4.8 +
    // 0.5 = 5.3 s is past it, with some frames to spare.
    world_.RunFor(4.8);
    EXPECT_EQ(got.calls, 0) << "still waiting before 5 s";
    EXPECT_FALSE(request->aborted);
    world_.RunFor(0.5);
    EXPECT_EQ(got.calls, 1);
    EXPECT_EQ(got.status, FileStatus::TimeOut);
    EXPECT_FALSE(got.asset);
    EXPECT_TRUE(request->aborted);
    EXPECT_TRUE(
        log_->Contains(engine::LogLevel::Error, "[FileHelper] DOLoadTexture: https://a.b/c/d.png TimeOut"));
    // Stops the test here if no progress was heard, since back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 0.3f);
    FileExtend::OnProcessChanged.Remove(listener);
}

TEST_F(Loading, SlowButMovingDownloadsAndPausedOnesNeverTimeOut) {
    auto request = std::make_shared<ScriptedRequest>();
    FileExtend::SetTextureRequestFactory([&](const std::string&) { return request; });

    Outcome<engine::Texture2D> slow;
    runner_->StartRoutine(FileExtend::DOLoadTexture(slow.Callback(), "https://a.b/slow.png"));
    // 12 * 60 frames at 60 per second make 12 s, more than twice the stall limit, while progress
    // only creeps up to 720 * 0.0001 = 0.072. What counts is the time since progress last changed,
    // not the length of the download.
    for (int frame = 0; frame < 12 * 60; ++frame) {
        request->progress += 0.0001f;
        world_.Step();
    }
    EXPECT_EQ(slow.calls, 0) << "12 s of slow progress is no stall";
    request->done = true;
    world_.Step();
    EXPECT_EQ(slow.calls, 1);
    EXPECT_EQ(slow.status, FileStatus::Success);

    auto stuck = std::make_shared<ScriptedRequest>();
    FileExtend::SetTextureRequestFactory([&](const std::string&) { return stuck; });
    Outcome<engine::Texture2D> paused;
    // Set before the routine starts, so no game time at all passes during the 8 s run. If the
    // stall were measured in real time, that run would be over the limit.
    engine::Time::timeScale(0.0f);
    runner_->StartRoutine(FileExtend::DOLoadTexture(paused.Callback(), "https://a.b/paused.png"));
    world_.RunFor(8.0);
    EXPECT_EQ(paused.calls, 0) << "a paused game does not count the stall";
    engine::Time::timeScale(1.0f);
    // The stall starts counting from zero once the game moves again, so 5.2 s is just enough to
    // pass the limit of 5 s.
    world_.RunFor(5.2);
    EXPECT_EQ(paused.status, FileStatus::TimeOut);
}

TEST_F(Loading, SpritesOfTheWholePictureOrNothing) {
    const fs::path png = Png("icon.png");
    struct Case {
        std::string url;
        bool sprite;
    };
    // DOLoadSprite passes on no status: a missing file and an unreachable address look the same to
    // its caller, one call with a null sprite.
    for (const Case& c : {Case{png.string(), true}, Case{(dir_ / "gone.png").string(), false},
                          Case{"https://a.b/c/icon.png", false}}) {
        int calls = 0;
        engine::SpriteRef sprite;
        runner_->StartRoutine(FileExtend::DOLoadSprite(c.url, [&](engine::SpriteRef s) {
            ++calls;
            sprite = std::move(s);
        }));
        ASSERT_TRUE(world_.RunUntil([&] { return calls > 0; }, 1.0)) << c.url;
        EXPECT_EQ(bool(sprite), c.sprite) << c.url;
        if (sprite) {
            EXPECT_EQ(sprite->rect.x, 0.0f);
            EXPECT_EQ(sprite->rect.y, 0.0f);
            EXPECT_EQ(sprite->rect.width, 3.0f);
            EXPECT_EQ(sprite->rect.height, 2.0f);
            // The sprite refers to its picture by absolute path, hence the comparison with
            // fs::absolute.
            EXPECT_EQ(fs::path(sprite->texture), fs::absolute(png)) << "the renderer can find its texture";
            EXPECT_EQ(sprite->name, "icon");
        }
    }
    // A download that stalls gives no sprite either.
    auto stuck = std::make_shared<ScriptedRequest>();
    FileExtend::SetTextureRequestFactory([&](const std::string&) { return stuck; });
    int calls = 0;
    // Starts as a real sprite, so the final check proves that the callback replaced it with null.
    // An empty start would pass even if nothing had been delivered.
    engine::SpriteRef sprite = std::make_shared<engine::Sprite>();
    runner_->StartRoutine(FileExtend::DOLoadSprite("https://a.b/x.png", [&](engine::SpriteRef s) {
        ++calls;
        sprite = std::move(s);
    }));
    world_.RunFor(5.5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sprite);
}

TEST(FileHelperNames, AddressesAndPaths) {
    struct Case {
        std::string in, hidden, name, id;
    };
    // A name ends at the first dot, so "boss-fight.v2.json" loses both endings, and a path without
    // a dot has no name. Outer spaces are trimmed. In an id, a run such as " - " becomes one
    // underscore: "Stage - 1 boss-fight" gives "Stage_1_boss_fight".
    const Case cases[] = {
        {"https://cdn.example.com/shots/my shot.png", "cdn.example.com/shots/my shot.png", "my shot",
         "my_shot"},
        {"a/b", "", "", ""},
        {"/data/Sounds/sfx click.ogg", "data/Sounds/sfx click.ogg", "sfx click", "sfx_click"},
        {"Stage - 1 boss-fight.v2.json", "", "Stage - 1 boss-fight", "Stage_1_boss_fight"},
        {"folder/no_extension", "", "", ""},
        {"", "", "", ""},
        {"a/b/  padded .png", "a/b/  padded .png", "padded", "padded"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExtend::HideUrl(c.in), c.hidden) << c.in;
        EXPECT_EQ(game::FileUtils::GetNameByPath(c.in), c.name) << c.in;
        EXPECT_EQ(game::FileUtils::GetIdByPath(c.in), c.id) << c.in;
    }
}

TEST(FileHelperNetwork, ThisBuildIsOffline) {
    // Starts out wrong on purpose: the field reading false afterwards shows that IsConnected()
    // stores its answer as well as returning it.
    FileExtend::isConnected = true;
    EXPECT_FALSE(FileExtend::IsConnected());
    EXPECT_FALSE(FileExtend::isConnected);
    EXPECT_EQ(FileExtend::network, 0);
    EXPECT_EQ(FileExtend::NetworkType(), "Unknow");
}

}  // namespace
