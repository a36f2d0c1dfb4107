// The UI manager: its registry of screens and popups, the scale ratio, the size and orientation
// watchers, addresses and the feedback mail (through a spawner that never starts a browser),
// screenshots and the main-thread queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/services/PublisherSdk.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "tests/game/ui/framework/UiFrameworkFixture.h"
#include "tests/support/ScratchForThisTest.h"

namespace uitest {
namespace {

using S = UIAnimStatus;
using Nav = UIAnimation::NavigationType;
using O = UIManager::Orientation;
using D = UIManager::DeviceOrientation;

using ManagerTest = FrameworkWorld;

// The bands are steps, not a slope, so the rows sit at and close to their ends. The factor does
// not fall all the way: it goes down from 1.22 to 0.95 at 2.06 and is back at 1.0 for 2.2, so a
// change to one band should not assume an order between neighbours.
TEST(UIManagerScale, RatioFollowsTheAspectBands) {
    struct Case {
        float r, expected;
    };
    const Case cases[] = {
        {0.5f, 1.22f}, {1.0f, 1.22f},  {1.2f, 1.12f},  {1.34f, 1.02f},  // 1.34f widened is a hair above 1.34
        {1.5f, 1.02f}, {1.67f, 1.02f}, {1.78f, 1.0f},  {1.9f, 0.96f},
        {2.0f, 0.96f}, {2.05f, 0.95f}, {2.06f, 0.95f}, {2.2f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(UIManager::ScaleRatioFor(c.r), c.expected) << "r = " << c.r;
}

TEST_F(ManagerTest, ScreensRegisterOnceAndTheLastOnePlayedIsCurrent) {
    AddManager();
    UIAnimation& a = Element("A", nullptr, Nav::Screen);
    UIAnimation& b = Element("B", nullptr, Nav::Screen);
    UIAnimation& p = Element("P", nullptr, Nav::Popup);
    world.Step(1);
    a.Show();
    EXPECT_TRUE(UIAnimation::CheckScreenExist(Nav::Screen)) << "true while it shows, itself included";
    // The wait is needed: while A is still sliding in, a show of B, a screen too, would be
    // dropped.
    world.RunFor(0.4);
    EXPECT_FALSE(UIAnimation::CheckScreenExist(Nav::Screen));
    b.Show();
    world.RunFor(0.4);
    a.Hide();
    world.RunFor(0.4);
    // Showing A a second time neither adds it again nor moves it, so the list keeps the order of
    // the first shows: A, then B.
    a.Show();
    world.RunFor(0.4);
    p.Show();
    world.RunFor(0.4);
    ASSERT_EQ(UIManager::listScreen().size(), 2u);
    EXPECT_EQ(UIManager::listScreen()[0].get(), &a);
    EXPECT_EQ(UIManager::listScreen()[1].get(), &b);
    EXPECT_EQ(UIManager::listPopup().size(), 1u);
    // A was the last screen shown, so only this hide can make B the current one. Popups have a
    // current element of their own, which the screen does not disturb.
    b.Hide();
    world.RunFor(0.4);
    EXPECT_EQ(UIManager::CurScreen(), &b) << "hiding makes it current too";
    EXPECT_EQ(UIManager::CurPopup(), &p);
}

TEST_F(ManagerTest, ResetAllHidesPopupsThenScreensAndCallsBackAtOnce) {
    AddManager();
    UIAnimation& s = Element("S", nullptr, Nav::Screen);
    UIAnimation& p = Element("P", nullptr, Nav::Popup);
    world.Step(1);
    s.Show();
    // Can start while the screen slides in, because only elements of the same kind block each
    // other.
    p.Show();
    world.RunFor(0.4);
    std::vector<S> atCallback;
    // The statuses are copied inside the callback, since it runs before the hides are over. Code
    // that needs the elements to be gone cannot rely on this callback and has to wait for the
    // animations as well.
    UIManager::ResetAllUIAnimaion([&] { atCallback = {p.Status(), s.Status()}; });
    EXPECT_EQ(atCallback, (std::vector<S>{S::IsAnimationHide, S::IsAnimationHide}));
    world.RunFor(0.4);
    EXPECT_EQ(p.Status(), S::IsHide);
    EXPECT_EQ(s.Status(), S::IsHide);
}

TEST_F(ManagerTest, SizeWatcherFiresOnTheFirstFrameAndThenOnlyOnChange) {
    auto& m = AddManager();
    engine::GameObject& scaled = world.Spawn("Scaled");
    // Transforms listed here get the scale ratio as their local scale when the size changes.
    m.scaleRatioTransform.emplace_back(scaled.transform());
    int changes = 0;
    UIManager::OnSizeChanged.Add([&] { ++changes; });
    world.Step(1);
    // The first frame counts as a change although nothing was resized, so listeners get their
    // first layout without asking for it.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(UIManager::firstPass);
    EXPECT_NEAR(UIManager::screenRatio, 1920.0f / 1080.0f, 1e-5);
    world.Step(5);
    EXPECT_EQ(changes, 1);
    // 2400 / 1080 = 2.22 lies above the narrow bands and gives 1.0. The next size, 2160 / 1080 =
    // 2.0, gives 0.96, so the scale read at the end must come from the latest change.
    engine::Screen::SetSize(1080, 2400);  // a taller phone: ratio 2.22
    world.Step(1);
    EXPECT_EQ(changes, 2);
    EXPECT_FLOAT_EQ(UIManager::scaleRatio(), 1.0f);
    engine::Screen::SetSize(1080, 2160);  // ratio 2.0
    world.Step(1);
    EXPECT_EQ(changes, 3);
    EXPECT_FLOAT_EQ(scaled.transform()->localScale().x, 0.96f);
}

TEST_F(ManagerTest, OrientationFollowsTheDeviceReadingOrTheWindowShape) {
    struct Case {
        bool useReader;
        D reading;
        int width, height;
        O expected;
    };
    // Without a reader the window's shape decides. With one, the shape is ignored: a face-up
    // device in a tall window gives landscape, and an upside-down one in a wide window gives
    // portrait.
    const Case cases[] = {
        {false, D::Unknown, 1080, 1920, O::Portrait},
        {false, D::Unknown, 1920, 1080, O::Landscape},
        {true, D::FaceUp, 1080, 1920, O::Landscape},
        {true, D::PortraitUpsideDown, 1920, 1080, O::Portrait},
        {true, D::LandscapeRight, 1080, 1920, O::Landscape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UIManager::DeviceOrientationName(c.reading));
        // Set back to Unknown so that the result comes from this case's call and not from the case
        // before.
        UIManager::currentOrientation = O::Unknown;
        engine::Screen::SetSize(c.width, c.height);
        UIManager::readDeviceOrientation = nullptr;
        // The reading is copied into the function, which stays in a static after the loop has
        // moved on.
        if (c.useReader) UIManager::readDeviceOrientation = [r = c.reading] { return r; };
        UIManager::CheckDeviceOrientation();
        EXPECT_EQ(UIManager::currentOrientation, c.expected);
    }
}

TEST_F(ManagerTest, ChangeOrientationLogsEveryCallAndNotifiesOnlyChanges) {
    AddManager();
    world.Step(1);
    std::vector<O> seen;
    UIManager::OnOrientationChanged.Add([&](O o) { seen.push_back(o); });
    // The first frame already logged a change of its own, which would spoil the count of three
    // below.
    log->Clear();
    UIManager::ChangeOrientation(O::Portrait);  // already portrait from the first frame
    UIManager::ChangeOrientation(O::Landscape);
    UIManager::ChangeOrientation(O::Landscape);
    EXPECT_EQ(seen, (std::vector<O>{O::Landscape}));
    // Three calls give three log lines but only one notification: the first and the last ask for
    // the orientation already in place. The line names the old orientation first and then the new
    // one.
    EXPECT_EQ(log->Count("OnOrientationChanged: "), 3);
    EXPECT_TRUE(log->Contains("OnOrientationChanged: Portrait Landscape"));
}

TEST_F(ManagerTest, StartWritesTheVersionLineAndTheLandscapeToggleSaysWhereTheDeviceIs) {
    auto& m = AddManager();
    auto& version = Box("Version", manager->gameObject()).Add<engine::Text>();
    // Texts have to be in the list before the first frame, because the version line is written at
    // start.
    m.versionBuildTexts.emplace_back(&version);
    auto& toast = Box("Toast", manager->gameObject()).Add<game::UIToast>();
    toast.message = &Box("Message", toast.gameObject()).Add<engine::Text>();
    world.Step(1);
    EXPECT_EQ(version.text(), "ver " + engine::DeviceInfo::version() + " build 100000");
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);

    UIManager::readDeviceOrientation = [] { return D::LandscapeRight; };
    // Turning support on sets the flag and reads the device at once, so the orientation is right
    // before any frame has run. The toast's text is checked only after 0.3 s.
    m.SupportLandScape(true);
    EXPECT_TRUE(UIManager::autorotateToLandscape);
    EXPECT_EQ(UIManager::currentOrientation, O::Landscape);
    world.RunFor(0.3);
    EXPECT_EQ(toast.message->text(), "Support LandScape: LandscapeRight");
    m.SupportLandScape(false);
    EXPECT_FALSE(UIManager::autorotateToLandscape);
}

// Form encoding would turn a space into a plus, which a mail program may show as it stands. The
// plus in the input has to become %2B, so no plus at all may be left in the result.
TEST(UIManagerText, EscapeUrlUsesPercentTwentyForSpaces) {
    const std::string e = UIManager::escapeURL("Feedback from Throng 1+1 & more/?");
    EXPECT_EQ(e, "Feedback%20from%20Throng%201%2B1%20%26%20more%2F%3F");
    EXPECT_EQ(e.find('+'), std::string::npos);
}

TEST(UIManagerText, VersionLineAndScreenshotName) {
    const std::string version = engine::DeviceInfo::version();
    const std::string product = engine::DeviceInfo::productName();
    // The device info is static, so the old values are saved above and put back at the end; other
    // tests build their expected text from them.
    engine::DeviceInfo::version("1.2");
    engine::DeviceInfo::productName("My Crowd Game");
    EXPECT_EQ(UIManager::appVerstionDetail(), "ver 1.2 build 100000");
    // The name is the product name in lower case with underscores for spaces, so renaming the
    // product changes where the screenshot is looked for.
    EXPECT_EQ(UIManager::screenshotFileName(), "my_crowd_game.png");
    engine::DeviceInfo::version(version);
    engine::DeviceInfo::productName(product);
}

// Every launch the opener would make, kept instead of run.
struct Launches {
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    bool succeed = true;
    // The returned function holds a pointer to this object, so the object must outlive every
    // address opened through it. A launch is recorded before the outcome is decided, so a refused
    // one is kept too.
    engine::UrlOpener::Spawner Spawner() {
        return [this](const std::string& program, const std::vector<std::string>& args, std::string* error) {
            calls.emplace_back(program, args);
            if (!succeed && error) *error = "spawn refused";
            return succeed;
        };
    }
};

TEST_F(ManagerTest, OpenUrlHandsOnlyWebAndMailAddressesToTheOpenerAsOneArgument) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The scheme is matched without regard to case, and mail addresses pass along with web ones.
    // Other schemes, text with spaces or shell signs, a leading dash, a scheme with nothing after
    // it and the empty string are all turned down before the spawner is called.
    const Case cases[] = {
        {"https://example.com/store?id=1&x=2", true},
        {"http://example.com", true},
        {"HTTPS://example.com/", true},
        {"mailto:team@example.com?subject=Hi%20there", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"; rm -rf /", false},
        {"https://example.com/; rm -rf ~", false},
        {"https://example.com/$(reboot)\n", false},
        {"-o ProxyCommand=evil", false},
        {"http://", false},
        {"", false},
    };
    auto& m = AddManager();
    Launches launches;
    engine::UrlOpener::SetSpawner(launches.Spawner());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Launches and log are emptied for each row, so that one row's result cannot satisfy the
        // next.
        launches.calls.clear();
        log->Clear();
        m.OpenUrl(c.url);
        if (c.opened) {
            ASSERT_EQ(launches.calls.size(), 1u);
            EXPECT_EQ(launches.calls[0].first, engine::UrlOpener::OpenerProgram());
            // The address arrives as a single argument, unchanged, so nothing on the way splits it
            // or quotes it again.
            ASSERT_EQ(launches.calls[0].second.size(), 1u);
            EXPECT_EQ(launches.calls[0].second[0], c.url);
            EXPECT_FALSE(log->Contains("Unable to open URL: "));
        } else {
            EXPECT_TRUE(launches.calls.empty());
            EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Unable to open URL: ")) << log->Dump();
        }
    }
    // The address is fine this time and the launch itself fails, so the spawner's own error text
    // has to reach the log.
    launches.succeed = false;
    log->Clear();
    m.OpenUrl("https://example.com/");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Unable to open URL: spawn refused"));
}

TEST(UrlOpenerSpawn, TheRealSpawnerStartsAProgramWithoutAShellAndReportsAMissingOne) {
    std::string error;
    const engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    const auto marker = dir / "spawn_marker";
    // `touch` gets the whole text as one file name; a shell would have split it at the ';'.
    const std::string name = marker.string() + ";true";
    ASSERT_TRUE(engine::UrlOpener::SpawnDetached("touch", {name}, &error)) << error;
    // The program runs detached and cannot be waited for, so the test polls for its file: at most
    // 200 times 10 ms, about 2 s.
    for (int i = 0; i < 200 && !std::filesystem::exists(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(name));
    // A shell would have cut the text at the semicolon and made a file with this shorter name.
    EXPECT_FALSE(std::filesystem::exists(marker));
    // A missing program is reported by the call itself, although a program that does start runs on
    // its own.
    EXPECT_FALSE(engine::UrlOpener::SpawnDetached("throng-no-such-program", {"x"}, &error));
    EXPECT_NE(error.find("throng-no-such-program"), std::string::npos);
}

TEST_F(ManagerTest, FeedbackOpensAMailLinkWithTheDeviceDetails) {
    auto& m = AddManager();
    Launches launches;
    engine::UrlOpener::SetSpawner(launches.Spawner());
    m.email = "team@example.com";
    UIManager::Feedback("level 3 ");
    ASSERT_EQ(launches.calls.size(), 1u);
    ASSERT_EQ(launches.calls[0].second.size(), 1u);
    const std::string link = launches.calls[0].second[0];
    // rfind with position 0 can only match at the very start, so this is a test for the beginning
    // of the link.
    EXPECT_EQ(link.rfind("mailto:team@example.com?subject=Feedback%20from%20", 0), 0u) << link;
    // The prompt is followed by five line breaks and then by the caller's text, escaped like the
    // rest: the space after "level 3" arrives as %20.
    EXPECT_NE(link.find("&body=Please%20enter%20your%20message%20here%0A%0A%0A%0A%0Alevel%203%20"),
              std::string::npos);
    EXPECT_NE(link.find("Device%20Model%3A%20"), std::string::npos);
    EXPECT_NE(link.find("Graphics%20Version%3A%20"), std::string::npos);
    // A single raw space would mean that some part, such as a device name, was added without being
    // escaped.
    EXPECT_EQ(link.find(' '), std::string::npos);

    // The copy address becomes the first parameter, so the subject now follows an ampersand where
    // it followed the question mark before.
    m.emailCC = "lead@example.com";
    EXPECT_EQ(UIManager::FeedbackLink("").rfind("mailto:team@example.com?cc=lead@example.com&subject=", 0),
              0u);
}

TEST_F(ManagerTest, HeadlessScreenshotReportsFalseAndASavedOneIsARealPng) {
    AddManager();
    const engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    engine::Paths::SetPersistentDataPath(dir);
    world.Step(1);

    std::vector<bool> results;
    // A capture that fails still calls back, with false, so a caller waiting for the result is
    // never left hanging.
    UIManager::TakeScreenShot(
        0.0f, true, [&](bool ok) { results.push_back(ok); }, false);
    world.Step(3);
    EXPECT_EQ(results, (std::vector<bool>{false})) << "nothing is drawn headless";

    // Nothing can be captured here, so a capture of 2 x 2 pixels, 16 bytes, is put in by hand to
    // test the saving.
    game::Screenshot shot;
    shot.width = 2;
    shot.height = 2;
    shot.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    UIManager::screenshotTexture(shot);
    UIManager::SaveScreenShot([&](bool ok) { results.push_back(ok); }, true);
    world.Step(2);
    ASSERT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(UIManager::screenshotTexture().empty()) << "destroyed when asked";
    std::ifstream png(UIManager::screenshotPath(), std::ios::binary);
    char sig[8] = {};
    png.read(sig, 8);
    // A PNG file starts with a signature of eight bytes, and the second to fourth of them spell
    // the letters.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_TRUE(log->Contains("DOSaveScreenShot: " + UIManager::screenshotPath()));

    // Deleting only queues the work, so the file is still there when the call returns and is gone
    // after one frame. Code that saves again right away must allow for that.
    UIManager::DelScreenShot();
    EXPECT_TRUE(std::filesystem::exists(UIManager::screenshotPath())) << "queued for the main thread";
    world.Step(1);
    EXPECT_FALSE(std::filesystem::exists(UIManager::screenshotPath()));
    engine::Paths::Reset();
}

TEST_F(ManagerTest, SharingOnlySaysItIsNotSetUp) {
    AddManager();
    UIManager::Share("t", "s", "m", "/nowhere.png", "image/png", "");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "No sharing set up for this platform."));
}

TEST_F(ManagerTest, TheMainThreadQueueRunsWorkFromOtherThreadsOnTheNextFrame) {
    const auto mainId = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            engine::MainThreadDispatcher::Enqueue([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    // Joining first means the worker has queued all three actions and is gone. An empty list after
    // it proves that queueing ran none of them, and there is no race on the list.
    worker.join();
    EXPECT_TRUE(ranOn.empty());
    world.Step(1);
    ASSERT_EQ(ranOn.size(), 3u);
    for (auto id : ranOn) EXPECT_EQ(id, mainId);
    // An action that queues another leaves it for the next frame, and a throwing one is logged.
    int later = 0;
    // Work queued while the queue is being run waits for the next frame. Otherwise an action that
    // queues itself again would keep one frame going forever.
    engine::MainThreadDispatcher::Enqueue([&] { engine::MainThreadDispatcher::Enqueue([&] { ++later; }); });
    // The exception is caught and logged instead of leaving the frame, and the action queued just
    // before it still runs one frame later.
    engine::MainThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
    world.Step(1);
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "boom"));
    world.Step(1);
    EXPECT_EQ(later, 1);
}

TEST_F(ManagerTest, TheGameManagerStartsThePublisherServiceOnceWithItsListener) {
    // The service's state is static, so it is cleared first; a start by another test would
    // otherwise make these checks pass without the game manager.
    engine::PublisherSdk::Reset();
    world.Spawn("GameManager").Add<game::GameManager>();
    EXPECT_TRUE(engine::PublisherSdk::initialized());
    EXPECT_EQ(engine::PublisherSdk::listenerCount(), 1);
    int ready = 0;
    // The service is already running, so the listener is called as it is added. Had the second
    // Initialize started it again, the count would be 2.
    engine::PublisherSdk::AddReadyListener([&] { ++ready; });
    engine::PublisherSdk::Initialize();
    EXPECT_EQ(ready, 1) << "a late listener hears it at once, and a second start is ignored";
    engine::PublisherSdk::Reset();
}

}  // namespace
}  // namespace uitest
