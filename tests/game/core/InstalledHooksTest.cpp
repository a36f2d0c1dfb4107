// What the game's installation wires between its layers, seen in the real start-up scene: the debug
// panel's streak line, the screenshot dropped when a stage starts over, and the screenshot button
// that debug mode brings up.
#include <fstream>

#include "engine/core/Prefs.h"
#include "engine/ui/Text.h"
#include "game/core/GameUIManager.h"
#include "game/core/InstallGame.h"
#include "game/data/DataManager.h"
#include "game/data/DataUi.h"
#include "game/data/GameStatisticsManager.h"
#include "game/data/UserData.h"
#include "game/ui/framework/UIToast.h"
#include "game/ui/screens/UIMainScreen.h"
#include "tests/game/core/FlowFixture.h"
#include "tests/support/CaseNames.h"

namespace flow {
namespace {

using game::GameUIManager;
using game::UIAnimStatus;

const std::string kUI = "Canvas/UIRoot";
const std::string kDebug = kUI + "/DebugMode";
const std::string kWinLose = kDebug + "/DebugGroup/WinLose";
const std::string kShot = kDebug + "/DebugGroup/Screenshot";

struct Installed : FlowWorld {
    Installed() { game::InstallGame(world); }
    ~Installed() override {
        // The hooks are the game's for the whole process; later tests start without them.
        game::GameStatisticsManager::updateWinLose = nullptr;
        game::GameStatisticsManager::delScreenShot = nullptr;
        game::UIManager::debugModeChanged = nullptr;
        game::DataUi::Install(nullptr);
    }
    void ToIdle() {
        ASSERT_NE(LoadMain(), nullptr);
        ASSERT_TRUE(UntilState(GameState::Idle)) << log->Dump();
        ASSERT_TRUE(Until([] { return GameUIManager::MainScreen()->Status() == UIAnimStatus::IsShow; }, 3.0));
    }
    void ToPlay() {
        ToIdle();
        ASSERT_TRUE(Click(kUI + "/MainScreen/PlayButton"));
        ASSERT_TRUE(UntilState(GameState::Play, 3.0));
    }
    std::string StreakLine() { return Find(kWinLose)->GetComponent<engine::Text>()->text(); }
};

enum class Moment { StageLoaded, Won, Lost };
struct StreakCase {
    const char* name;
    Moment moment;
    const char* line;
};
void PrintTo(const StreakCase& c, std::ostream* os) { *os << c.name; }
struct Streaks : Installed, ::testing::WithParamInterface<StreakCase> {};

TEST_P(Streaks, TheDebugPanelShowsTheStreaksAsTheyChange) {
    const StreakCase c = GetParam();
    if (c.moment == Moment::StageLoaded) {
        // Streaks from earlier runs, read from the save before the first stage is up.
        ASSERT_NE(LoadMain(), nullptr);
        ASSERT_TRUE(Until([] { return game::DataManager::UserData() != nullptr; }));
        ASSERT_NE(GameStateManager::CurrentState(), GameState::Idle);
        game::DataManager::UserData()->WinStreak(3);
        game::DataManager::UserData()->LoseStreak(0);
        ASSERT_TRUE(UntilState(GameState::Idle)) << log->Dump();
    } else {
        ToPlay();
        if (c.moment == Moment::Won)
            GameStateManager::WaitComplete();
        else
            GameStateManager::WaitGameOver();
    }
    world.Step(1);
    EXPECT_EQ(StreakLine(), c.line) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Moments, Streaks,
                         ::testing::Values(StreakCase{"a stage is loaded", Moment::StageLoaded, "WS:3  LS:0"},
                                           StreakCase{"a win", Moment::Won, "WS:1  LS:0"},
                                           StreakCase{"a loss", Moment::Lost, "WS:0  LS:1"}),
                         testnames::ByName());

TEST_F(Installed, StartingTheStageOverDropsTheKeptScreenshot) {
    ToPlay();
    const std::string path = game::UIManager::screenshotPath();
    { std::ofstream(path, std::ios::binary) << "PNG"; }
    game::UIManager::screenshotTexture(game::Screenshot{2, 2, std::vector<std::uint8_t>(16, 255)});
    ASSERT_TRUE(fs::exists(path));
    GameStateManager::Init();
    world.Step(2);
    EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(game::UIManager::screenshotTexture().empty());
}

TEST_F(Installed, TheDataManagerSpeaksThroughTheUIManagerAndTheToast) {
    ToIdle();
    // A save read back takes the build number the UI manager ships with.
    game::DataManager::Save(false);
    game::UIManager::instance->bundleVersion = 4242;
    game::DataManager::Load();
    EXPECT_EQ(game::DataManager::UserData()->versionCurrent, 4242);

    // A wallet past its ceiling is refused on the toast.
    game::DataManager::UserData()->coin = 1'000'000;
    game::DataManager::UserData()->totalCoin(5);
    world.Step(1);
    ASSERT_TRUE(game::UIToast::instance);
    EXPECT_EQ(game::UIToast::instance->message->text(), "Don't do that!");
    EXPECT_EQ(game::UIToast::toastType, game::UIToast::ToastType::Error);
}

struct DebugOnCase {
    const char* name;
    bool keptFromLastLaunch;  // else the tester taps the secret button ten times
};
void PrintTo(const DebugOnCase& c, std::ostream* os) { *os << c.name; }
struct ScreenshotButton : Installed, ::testing::WithParamInterface<DebugOnCase> {};

TEST_P(ScreenshotButton, DebugModeBringsUpTheScreenshotButton) {
    const DebugOnCase c = GetParam();
    if (c.keptFromLastLaunch) engine::Prefs::SetInt("DebugMode", 1);
    ToIdle();
    engine::GameObject* shot = Find(kShot);
    ASSERT_NE(shot, nullptr);
    if (!c.keptFromLastLaunch) {
        EXPECT_FALSE(shot->activeSelf()) << "hidden until debug mode";
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(Click(kDebug + "/SecretButton"));
        world.Step(1);
    }
    ASSERT_TRUE(game::DebugMode::IsDebugMode()) << c.name;
    EXPECT_TRUE(shot->activeInHierarchy()) << c.name;

    // Off hides the debug group with the button in it; the button itself stays up for next time.
    game::DebugMode::IsDebugMode(false);
    EXPECT_FALSE(shot->activeInHierarchy()) << c.name;
    EXPECT_TRUE(shot->activeSelf()) << c.name;
    EXPECT_EQ(Errors(), 0) << log->Dump();
}
INSTANTIATE_TEST_SUITE_P(Ways, ScreenshotButton,
                         ::testing::Values(DebugOnCase{"ten taps", false}, DebugOnCase{"kept on", true}),
                         testnames::ByName());

}  // namespace
}  // namespace flow
