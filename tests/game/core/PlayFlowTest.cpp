// The play flow over the real start-up scene: from launch to a loaded stage, the play button, the
// pause, the defeat and victory lead-ins, the result buttons, the back key and the exit prompt.
#include <cmath>
#include <memory>

#include "engine/content/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/input/Key.h"
#include "game/audio/MusicManager.h"
#include "game/core/GameCoreManager.h"
#include "game/core/GameUIManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameStatisticsManager.h"
#include "game/data/UserData.h"
#include "game/localization/LocalizedManager.h"
#include "game/state/MessageGSReady.h"
#include "game/ui/framework/PopupMes.h"
#include "game/ui/screens/UIGameOver.h"
#include "game/ui/screens/UIInGame.h"
#include "game/ui/screens/UIMainScreen.h"
#include "tests/game/core/FlowFixture.h"
#include "tests/support/CaseNames.h"

namespace flow {
namespace {

using game::GameUIManager;
using game::UIAnimStatus;

// This one is a plain character pointer, so a path built on it has to start with std::string(kUI);
// adding two literals would not compile. The others are already strings and can be extended
// directly.
constexpr const char* kUI = "Canvas/UIRoot";
const std::string kPlay = std::string(kUI) + "/MainScreen/PlayButton";
const std::string kExit = std::string(kUI) + "/PopupExit";
const std::string kPanel = std::string(kUI) + "/ResultScreen/Panel";

// The record is a member, so it exists before a test body calls LoadMain and can hold the very
// first state change. Its entries keep the state, the state before it, both clocks and the data
// sent along, which the tests below read back.
struct PlayFlow : FlowWorld {
    StateRecord states;

    // Launch and wait for the main screen over the first stage.
    void ToIdle() {
        // A failed ASSERT leaves only this helper, not the test that called it. The failure is
        // still recorded, but the test's next lines run, so read the first failure in the output.
        ASSERT_NE(LoadMain(), nullptr);
        ASSERT_TRUE(UntilState(GameState::Idle)) << log->Dump();
        // The main screen slides in; the play button works once it is in.
        ASSERT_TRUE(Until([] { return GameUIManager::MainScreen()->Status() == UIAnimStatus::IsShow; }, 3.0));
    }
    void ToPlay() {
        ToIdle();
        ASSERT_TRUE(Click(kPlay));
        ASSERT_TRUE(UntilState(GameState::Play, 3.0));
    }
    // Gives the stage's name by position: with three scenes loaded the stage is at index 2. With
    // only the boot and start-up scenes it gives an empty string, so a comparison fails plainly
    // instead of naming the start-up scene.
    static std::string StageScene() {
        // The last scene loaded beside the start-up scene (the engine keeps its own boot scene first).
        const int n = engine::SceneManager::sceneCount();
        return n > 2 ? engine::SceneManager::GetSceneAt(n - 1)->name() : "";
    }
};

TEST_F(PlayFlow, LaunchWaitsAWholeSecondThenLoadsTheFirstStageAndShowsTheMainScreen) {
    ToIdle();
    const auto main = states.First(GameState::LoadMain);
    const auto load = states.First(GameState::LoadGame);
    const auto idle = states.First(GameState::Idle);
    // These are optionals, empty when the state was not reached, and have to be checked before the
    // arrows below read them.
    ASSERT_TRUE(main && load && idle);
    EXPECT_GE(main->realtime, 1.0 - 1e-6) << "no sooner than one whole second after launch";
    EXPECT_LT(main->realtime, 1.0 + 2.0 / 60) << "and no later than the frame it is reached";
    // Exact equality is meant: both changes carry the time of the same frame, so a single frame
    // between them would fail this.
    EXPECT_EQ(load->realtime, main->realtime) << "LoadGame follows LoadMain at once";
    EXPECT_EQ(states.entries.front().state, GameState::LoadMain) << "nothing before LoadMain";
    EXPECT_EQ(StageScene(), "Stage1");
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Stage1") << "the stage's lighting counts";
    EXPECT_TRUE(game::GameCoreManager::isLoaded());
    EXPECT_GE(game::UILoadGame::currentProcess, 1.0f) << "the bar ran to full before Idle";
    EXPECT_EQ(game::DataManager::CurrentStage()->id.value_or(""), "Stage1");
    EXPECT_FALSE(Find(std::string(kUI) + "/Splash")->activeSelf()) << "the splash has gone";
    EXPECT_TRUE(log->Contains("loadGameIn: 1s"));
    EXPECT_FALSE(log->Contains("unloaded: ")) << "the first stage has nothing to unload";
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

// One launch: the length of its first frame and the real time at which LoadMain is due. The due
// time is the longer of the load and one second, so 0.4 gives 1.0 and 2.5 gives 2.5.
struct LoadTiming {
    float firstFrame;  // how long the first frame (the data load) takes
    double loadMainAt;
};
void PrintTo(const LoadTiming& c, std::ostream* os) {
    *os << "first frame " << c.firstFrame << " s, LoadMain at " << c.loadMainAt << " s";
}
struct PlayFlowLoadTime : PlayFlow, ::testing::WithParamInterface<LoadTiming> {};

TEST_P(PlayFlowLoadTime, TheFirstStageWaitsForTheAdvertisementTimeOnlyWhenTheLoadWasQuick) {
    const LoadTiming c = GetParam();
    ASSERT_NE(LoadMain(), nullptr);
    // The data load is played as one long frame. At 2.5 s the minimum wait is already over when
    // the frame ends, so LoadMain is due at once and not a second later.
    world.StepFrame(c.firstFrame);
    ASSERT_TRUE(UntilState(GameState::LoadGame, 3.0));
    const auto main = states.First(GameState::LoadMain);
    ASSERT_TRUE(main.has_value());
    EXPECT_NEAR(main->realtime, c.loadMainAt, 1.0 / 60 + 1e-6);
}
INSTANTIATE_TEST_SUITE_P(Loads, PlayFlowLoadTime,
                         ::testing::Values(LoadTiming{0.4f, 1.0}, LoadTiming{1.0f, 1.0},
                                           LoadTiming{2.5f, 2.5}),
                         [](const auto& p) {
                             // Test names may hold only letters, digits and underscores, so the
                             // number goes through a helper instead of being printed with its
                             // decimal point.
                             return "FirstFrame" + testnames::NumberName(p.param.firstFrame) + "s";
                         });

// The two build numbers a save held and the install number expected afterwards. The current number
// needs no field, since it ends as the running build in both cases.
struct SavedVersions {
    int installed, current;  // what the save held
    int wantInstall;
};
void PrintTo(const SavedVersions& c, std::ostream* os) {
    *os << "saved install " << c.installed << ", current " << c.current;
}
struct PlayFlowVersion : PlayFlow, ::testing::WithParamInterface<SavedVersions> {};

// An install number of 0 counts as a fresh install and takes the build, 100000. A saved 90 stays
// 90, and only its current number moves, from 95 to 100000.
TEST_P(PlayFlowVersion, TheBuildNumberIsRecordedOnAFreshInstallAndOnlyAsCurrentLater) {
    const SavedVersions c = GetParam();
    const int build = 100000;  // the UI manager's build number in the scene
    ASSERT_NE(LoadMain(), nullptr);
    // The data as the data manager loads it when it starts, then changed to what the save held.
    game::DataManager::instance->loadOnStart = false;
    // Loading by hand before the first frame gives a user to edit. With loadOnStart off, the
    // manager's own start does not load over the edited numbers.
    game::DataManager::Load();
    game::UserData* user = game::DataManager::UserData();
    ASSERT_NE(user, nullptr);
    user->versionInstall = c.installed;
    user->versionCurrent = c.current;
    world.Step(2);
    EXPECT_EQ(user->versionInstall, c.wantInstall);
    EXPECT_EQ(user->versionCurrent, build);
}
INSTANTIATE_TEST_SUITE_P(Saves, PlayFlowVersion,
                         ::testing::Values(SavedVersions{0, 0, 100000}, SavedVersions{90, 95, 90}),
                         [](const auto& p) {
                             return p.param.installed == 0 ? std::string("FreshInstall")
                                                           : "Installed" + std::to_string(p.param.installed) +
                                                                 "Current" + std::to_string(p.param.current);
                         });

// Puts the shared configuration back whatever the test did to it.
struct ConfigGuard {
    // The destructor also runs when a failed ASSERT leaves the test early, so a changed version
    // cannot reach later tests. A null config is accepted because the guard is built before the
    // test checks it.
    game::GameConfig* config;
    int saved;
    explicit ConfigGuard(game::GameConfig* c) : config(c), saved(c ? c->suggestUpdateVersion : 0) {}
    ~ConfigGuard() {
        if (config) config->suggestUpdateVersion = saved;
    }
};

// The button's object name inside the prompt's box, and whether pressing it lets the first stage
// load.
struct UpdateAnswer {
    const char* button;
    bool loadsStage;
};
void PrintTo(const UpdateAnswer& c, std::ostream* os) { *os << c.button; }
struct PlayFlowUpdate : PlayFlow, ::testing::WithParamInterface<UpdateAnswer> {};

TEST_P(PlayFlowUpdate, AnOutdatedBuildAsksForTheUpdateAndOnlyLaterGoesOn) {
    const UpdateAnswer c = GetParam();
    ASSERT_NE(LoadMain(), nullptr);
    game::DataManager::instance->loadOnStart = false;
    game::DataManager::Load();
    ConfigGuard guard(game::DataManager::GameConfig());
    ASSERT_NE(guard.config, nullptr);
    // The scene's build is 100000, so a suggested 100001 is the smallest value that makes it
    // outdated.
    guard.config->suggestUpdateVersion = 100001;  // one above the scene's build
    // Three seconds is well past the one-second wait of a normal launch, so a state still at
    // LoadMain is held by the prompt and not by the timer.
    world.RunFor(3.0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadMain) << "the prompt holds the game";
    ASSERT_TRUE(game::PopupMes::instance && game::PopupMes::instance->isOpen());
    EXPECT_EQ(game::PopupMes::instance->title->text(), "New version avaiable!");
    EXPECT_EQ(game::PopupMes::instance->message->text(), game::LocalizedManager::Key("popup_UpdateMessage"));
    EXPECT_EQ(game::PopupMes::instance->confirmLabel->text(), "Update");
    EXPECT_EQ(game::PopupMes::instance->cancelLabel->text(), "Later");
    EXPECT_TRUE(Find(std::string(kUI) + "/Splash")->activeSelf());

    ASSERT_TRUE(Click(std::string(kUI) + "/PopupMes/Box/" + c.button));
    world.RunFor(4.0);
    EXPECT_EQ(states.Count(GameState::LoadGame), c.loadsStage ? 1 : 0);
    EXPECT_EQ(GameStateManager::CurrentState(), c.loadsStage ? GameState::Idle : GameState::LoadMain);
    // A fatal check, because the line below reads the last entry, which would be invalid on an
    // empty list.
    ASSERT_EQ(opened.size(), c.loadsStage ? 0u : 1u) << "Update opens the store page, nothing more";
    if (!c.loadsStage) {
        EXPECT_EQ(opened.back(), game::UIManager::shareUrl);
    }
    // The splash covers the game for as long as no stage may load, so it stays after Update and
    // goes after Later.
    EXPECT_EQ(Find(std::string(kUI) + "/Splash")->activeSelf(), !c.loadsStage);
}
INSTANTIATE_TEST_SUITE_P(Answers, PlayFlowUpdate,
                         ::testing::Values(UpdateAnswer{"Confirm", false}, UpdateAnswer{"Cancel", true}),
                         [](const auto& p) { return std::string(p.param.button); });

TEST_F(PlayFlow, ThePlayButtonStartsTheRunHalfASecondAfterReady) {
    ToIdle();
    ASSERT_TRUE(Click(kPlay));
    // Ready is looked up straight after the click, with no frames stepped here in between. Its
    // time is the start from which the half second is measured.
    const auto ready = states.Last(GameState::Ready);
    ASSERT_TRUE(ready.has_value());
    // Casting through a pointer gives null when the data has another type, so the next line
    // reports it; casting the value would throw.
    const auto* message = std::any_cast<game::MessageGSReady>(&ready->data);
    ASSERT_NE(message, nullptr) << "the main screen says which stage is ready";
    // The two waits bracket the half second: still Ready after 0.45 s, then Play within another
    // 0.2 s. The recorded times then narrow it to one and a half frames, 0.025 s.
    world.RunFor(0.45);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready);
    ASSERT_TRUE(UntilState(GameState::Play, 0.2));
    EXPECT_NEAR(states.Last(GameState::Play)->gameTime - ready->gameTime, 0.5, 1.5 / 60);
    world.RunFor(0.5);
    EXPECT_EQ(GameUIManager::MainScreen()->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(GameUIManager::instance->inGameScreen->Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

TEST_F(PlayFlow, AResumeBringsTheMusicBackAfterAPause) {
    ToPlay();
    ASSERT_TRUE(Until([] { return game::MusicManager::IsPlaying(); }, 3.0)) << "music plays in a run";
    // The state is changed directly, without the pause button, so the music must follow the state
    // itself and not the button's handler.
    GameStateManager::Pause();
    world.Step(2);
    EXPECT_FALSE(game::MusicManager::IsPlaying()) << "the pause holds the music";
    GameStateManager::Play();  // a resume: last state is Pause
    EXPECT_EQ(GameStateManager::LastState(), GameState::Pause);
    EXPECT_TRUE(Until([] { return game::MusicManager::IsPlaying(); }, 2.0)) << "the resume brings it back";
}

// Where the key is pressed and the state expected after it. In a run the prompt comes with a
// pause; on the main screen the state stays Idle.
struct BackKeyCase {
    bool inPlay;
    GameState after;
};
void PrintTo(const BackKeyCase& c, std::ostream* os) {
    *os << (c.inPlay ? "in a run" : "on the main screen") << ", then " << ToString(c.after);
}
struct PlayFlowBackKey : PlayFlow, ::testing::WithParamInterface<BackKeyCase> {};

// One key press and one refusal are followed in both places. The prompt opens either way, but only
// a run has its time stopped, and closing the prompt must bring back both the state and a time
// scale of 1.
TEST_P(PlayFlowBackKey, TheBackKeyPausesARunningStageAndElsewhereOnlyOpensThePrompt) {
    const BackKeyCase c = GetParam();
    if (c.inPlay)
        ToPlay();
    else
        ToIdle();
    engine::SyntheticInput::PressKey(engine::Key::Escape);
    world.Step(2);
    EXPECT_TRUE(Find(kExit)->activeSelf());
    EXPECT_EQ(GameStateManager::CurrentState(), c.after);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.inPlay ? 0.0f : 1.0f);
    // "Keep playing": the run goes on where it was, with the time it had.
    ASSERT_TRUE(Click(kExit + "/Box/NoButton"));
    world.Step(1);
    EXPECT_FALSE(Find(kExit)->activeSelf());
    EXPECT_EQ(GameStateManager::CurrentState(), c.inPlay ? GameState::Play : GameState::Idle);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    if (c.inPlay) {
        // The state alone cannot tell a resume from a new start, since both end in Play. The state
        // before it can: a resume comes from Pause.
        EXPECT_EQ(states.entries.back().last, GameState::Pause) << "a resume, not a new run";
    }
}
INSTANTIATE_TEST_SUITE_P(States, PlayFlowBackKey,
                         ::testing::Values(BackKeyCase{true, GameState::Pause},
                                           BackKeyCase{false, GameState::Idle}),
                         [](const auto& p) { return p.param.inPlay ? "InARun" : "OnTheMainScreen"; });

TEST_F(PlayFlow, QuittingFromAPausedRunWaitsTwoRealSeconds) {
    ToPlay();
    engine::SyntheticInput::PressKey(engine::Key::Escape);
    world.Step(2);
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(Click(kExit + "/Box/YesButton"));
    EXPECT_TRUE(Find(std::string(kUI) + "/BgThankyou")->activeSelf());
    // RunFor goes on in real time although the time scale is 0. After 1.9 s the quit must still be
    // waiting, and after 2.05 s in all it must have come; a wait on game time would not end here.
    world.RunFor(1.9);
    EXPECT_FALSE(world.quitRequested());
    world.RunFor(0.15);
    EXPECT_TRUE(world.quitRequested()) << "game time stands still, the quit still comes";
}

struct PlayFlowDefeat : PlayFlow, ::testing::WithParamInterface<bool> {};

// Both cases share the lead-in up to 0.75 s. One then calls Init, which must cancel the result but
// not the return to normal speed; the other runs on to the lose screen.
TEST_P(PlayFlowDefeat, DefeatSlowsTimeBrieflyThenShowsTheLoseScreenUnlessTheStateMovesOn) {
    const bool interrupted = GetParam();  // Init within the second of the lead-in
    ToPlay();
    const double start = engine::Time::timeAsDouble();
    // The text is wrapped in std::string because the any_cast further down asks for exactly that
    // type; a bare literal would be held as a character pointer and the cast would throw.
    GameStateManager::WaitGameOver(std::string("last ally"));
    float lowest = 1.0f;
    double scaleDropAt = -1;
    // The limit is in game time, which slows with the effect. At a scale of 0.25 a frame of 1/60 s
    // adds only about 0.004 s, so the loop takes more than the 45 frames that 0.75 s needs at full
    // speed.
    while (engine::Time::timeAsDouble() - start < 0.75) {
        world.Step(1);
        lowest = std::min(lowest, engine::Time::timeScale());
        // The value -1 means that no drop has been seen, so only the first slowed frame sets the
        // time and later ones leave it alone.
        if (scaleDropAt < 0 && engine::Time::timeScale() < 1.0f)
            scaleDropAt = engine::Time::timeAsDouble() - start;
    }
    EXPECT_NEAR(scaleDropAt, 0.25, 2.0 / 60) << "the slow motion starts after a quarter second";
    EXPECT_NEAR(lowest, 0.25f, 0.05f);
    // About 0.75 s into a lead-in of one second: the slow motion is under way and the result has
    // not been sent.
    if (interrupted) GameStateManager::Init();
    world.RunFor(2.0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "always back to normal speed";
    if (interrupted) {
        EXPECT_EQ(states.Count(GameState::GameOver), 0) << "no result after the state moved on";
        return;
    }
    const auto over = states.Last(GameState::GameOver);
    ASSERT_TRUE(over.has_value());
    EXPECT_NEAR(over->gameTime - start, 1.0, 2.0 / 60) << "one second of game time";
    EXPECT_EQ(std::any_cast<std::string>(over->data), "last ally") << "the data travels on";
    world.RunFor(1.0);
    EXPECT_TRUE(Find(kPanel + "/Outcome/Lose")->activeSelf());
    EXPECT_FALSE(Find(kPanel + "/Outcome/Win")->activeSelf());
    EXPECT_EQ(GameUIManager::instance->inGameScreen->Status(), UIAnimStatus::IsHide);
}
INSTANTIATE_TEST_SUITE_P(Leads, PlayFlowDefeat, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "InterruptedByInit" : "RunsToTheLoseScreen"; });

// Unlike a defeat, the win's lead-in lasts two seconds of game time. The outcome panels are
// checked a second after the state, when the result screen has had time to come in.
TEST_F(PlayFlow, VictoryShowsTheWinScreenTwoGameSecondsLater) {
    ToPlay();
    const double start = engine::Time::timeAsDouble();
    GameStateManager::WaitComplete();
    ASSERT_TRUE(UntilState(GameState::Complete, 3.0));
    EXPECT_NEAR(states.Last(GameState::Complete)->gameTime - start, 2.0, 2.0 / 60);
    world.RunFor(1.0);
    EXPECT_TRUE(Find(kPanel + "/Outcome/Win")->activeSelf());
    EXPECT_FALSE(Find(kPanel + "/Outcome/Lose")->activeSelf());
    EXPECT_TRUE(Find(kPanel + "/NextButton")->activeSelf());
    EXPECT_EQ(GameUIManager::instance->inGameScreen->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

// The coins a win pays are counted on the main screen's purse where the player sees them: not
// while the screen waits behind the result, but once it is back in view.
TEST_F(PlayFlow, TheMainScreensPurseCountsTheWinsCoinsWhenItIsBackInView) {
    ToPlay();
    engine::Text* purse = Find(std::string(kUI) + "/MainScreen/Coins/Amount")->GetComponent<engine::Text>();
    ASSERT_NE(purse, nullptr);
    const int before = game::DataManager::UserData()->totalCoin();
    ASSERT_EQ(purse->text(), std::to_string(before));
    // The run's earnings are set by hand, as no coins are picked up here. The win has to add
    // exactly these 200 to the purse.
    game::GameStatisticsManager::goldEarn = 200;
    GameStateManager::WaitComplete();
    ASSERT_TRUE(UntilState(GameState::Complete, 4.0));
    // Two seconds let the result pay out. The saved total has then risen while the label on the
    // hidden main screen must still show the old one.
    world.RunFor(2.0);
    const int after = game::DataManager::UserData()->totalCoin();
    ASSERT_EQ(after, before + 200) << "the result paid the coins";
    EXPECT_EQ(purse->text(), std::to_string(before)) << "nobody saw that count";

    ASSERT_TRUE(Click(kPanel + "/BackButton"));
    // Waits for the first frame in which the screen's object is active, not for the end of its
    // slide. Waiting for IsShow could miss the start of the count.
    ASSERT_TRUE(
        Until([] { return GameUIManager::MainScreen()->anim->gameObject()->activeInHierarchy(); }, 10.0))
        << log->Dump();
    std::vector<int> seen;
    // The label is read before each step, so the first sample is what the player sees as the
    // screen comes back. Repeated values are dropped: 0, 0, 40, 40, 90 would be kept as 0, 40, 90.
    for (int f = 0; f < 120; ++f) {
        const int v = std::stoi(purse->text());
        if (seen.empty() || seen.back() != v) seen.push_back(v);
        world.Step(1);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), before) << "it starts from what it showed";
    EXPECT_EQ(seen.back(), after) << "and ends at the purse";
    EXPECT_GE(seen.size(), 5u) << "counting up in view, not jumping";
    // Neighbours in the list already differ, so this fails only when the number goes down on its
    // way to the total.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

// The loading screen has the stage's file read and parsed on a worker while it comes up: the
// stage's load finds the document ready and only builds it.
TEST_F(PlayFlow, TheLoadingScreenHasTheStageParsedAheadOfItsBuilding) {
    ToIdle();
    // Taken after the first stage is up, because that load may have raised the counter too. Only
    // the difference made by the second load is checked.
    const int before = engine::ScenesParsedAhead();
    // Levels count from 0, so level 1 picks Stage2. Stage1 is already loaded and would not show a
    // fresh read.
    game::DataManager::gameData->user->level = 1;  // a stage not loaded yet in this run
    GameStateManager::LoadGame();
    ASSERT_TRUE(UntilState(GameState::Idle, 10.0)) << log->Dump();
    EXPECT_EQ(StageScene(), "Stage2");
    EXPECT_EQ(engine::ScenesParsedAhead(), before + 1) << "the stage was parsed on the main thread";
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

// The stage's name on the in-game strip is in the player's language.
TEST_F(PlayFlow, TheStripNamesTheStageInThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* name;
    };
    const Case cases[] = {{"fr", "Étape 1"}, {"es", "Etapa 1"}, {"en", "Stage 1"}};
    ToIdle();
    engine::Text* label =
        Find(std::string(kUI) + "/InGameScreen/LevelStrip/StageName")->GetComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(game::LocalizedManager::language(c.language));
        // The first round begins in Idle, straight from the launch. Later rounds begin in the run
        // that the previous one started, so the stage is loaded again to bring the play button
        // back.
        if (GameStateManager::CurrentState() != GameState::Idle) {
            GameStateManager::LoadGame();
            ASSERT_TRUE(UntilState(GameState::Idle, 10.0)) << log->Dump();
        }
        // Idle comes before the main screen has finished sliding in, and the play button works
        // only once it is in, so each round waits here again.
        ASSERT_TRUE(Until([] { return GameUIManager::MainScreen()->Status() == UIAnimStatus::IsShow; }, 3.0));
        ASSERT_TRUE(Click(kPlay));
        ASSERT_TRUE(UntilState(GameState::Play, 3.0));
        EXPECT_EQ(label->text(), c.name);
    }
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

// One way out of the result screen. The level starts at 0: a win makes it 1 and loads Stage2,
// while a defeat leaves it at 0 and loads Stage1 again, from either button.
struct ResultExit {
    bool win;
    const char* button;
    const char* stage;  // the stage that loads next: a win raises the level, which picks the next one
};
void PrintTo(const ResultExit& c, std::ostream* os) {
    *os << (c.win ? "win, " : "defeat, ") << c.button << " loads " << c.stage;
}
struct PlayFlowResultExit : PlayFlow, ::testing::WithParamInterface<ResultExit> {};

TEST_P(PlayFlowResultExit, EveryWayOutOfTheResultScreenLoadsAStageAfresh) {
    const ResultExit c = GetParam();
    ToPlay();
    if (c.win)
        GameStateManager::WaitComplete();
    else
        GameStateManager::WaitGameOver();
    ASSERT_TRUE(UntilState(c.win ? GameState::Complete : GameState::GameOver, 4.0));
    world.RunFor(1.0);
    // The launch has already made one LoadGame, so the count is taken before the click and must
    // rise by exactly one.
    const int loads = states.Count(GameState::LoadGame);
    ASSERT_TRUE(Click(kPanel + "/" + c.button)) << "the button is up";
    ASSERT_TRUE(UntilState(GameState::Idle, 10.0)) << log->Dump();
    EXPECT_EQ(states.Count(GameState::LoadGame), loads + 1);
    EXPECT_TRUE(log->Contains("unloaded: Stage")) << "the previous stage scene went";
    EXPECT_EQ(StageScene(), c.stage);
    EXPECT_EQ(game::DataManager::UserData()->level, c.win ? 1 : 0);
    // A previous stage that was not unloaded would make this four, even with the right stage on
    // top.
    EXPECT_EQ(engine::SceneManager::sceneCount(), 3) << "the boot scene, the start-up scene and one stage";
    EXPECT_EQ(Errors(), 0) << log->Dump();
}
INSTANTIATE_TEST_SUITE_P(Buttons, PlayFlowResultExit,
                         ::testing::Values(ResultExit{true, "NextButton", "Stage2"},
                                           ResultExit{false, "RestartButton", "Stage1"},
                                           ResultExit{false, "BackButton", "Stage1"}),
                         [](const auto& p) {
                             return (p.param.win ? "Win" : "Defeat") + std::string(p.param.button);
                         });

TEST_F(PlayFlow, ADefaultSceneReplacesEveryStagesOwnScene) {
    ASSERT_NE(LoadMain(), nullptr);
    // Set after the scene is loaded, since the instance comes from it, and before any frame is
    // run, so the first stage load already uses it. The catalog's current stage remains Stage1;
    // only the scene differs.
    game::GameCoreManager::instance->defaultScene = "Stage7";
    ASSERT_TRUE(UntilState(GameState::Idle));
    EXPECT_EQ(game::DataManager::CurrentStage()->id.value_or(""), "Stage1");
    EXPECT_EQ(StageScene(), "Stage7");
}

// The default scene stands in for every stage, so when it is missing no other stage can help.
TEST_F(PlayFlow, AMissingDefaultSceneTakesTheGameOffTheLoadingScreenToAChoice) {
    ASSERT_NE(LoadMain(), nullptr);
    game::GameCoreManager::instance->defaultScene = "NoSuchStage";
    // Five seconds is enough for a normal launch to reach Idle, so a state still at LoadGame means
    // that the flow has stopped there and handed over to the popup.
    world.RunFor(5.0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    EXPECT_EQ(states.Count(GameState::Idle), 0);
    EXPECT_FALSE(Find(std::string(kUI) + "/LoadingScreen")->activeSelf()) << "the loading screen went";
    game::PopupMes* popup = game::PopupMes::instance.get();
    ASSERT_TRUE(popup && popup->isOpen());
    EXPECT_EQ(popup->message->text(), "Stage 1 could not be loaded, and no other stage can be played.");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "there is no scene \"NoSuchStage\" in the content"));
}

TEST_F(PlayFlow, TheWholeStartUpSceneRunsTenSecondsWithoutErrors) {
    ASSERT_NE(LoadMain(), nullptr);
    world.RunFor(10.0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

// No save data ever: the flow waits, saying so, and loads nothing.
TEST(PlayFlowAlone, WithoutDataTheStartUpWaitsAndSaysSo) {
    engine::ScopedLogCapture log;
    // The waiting line is logged every frame, so the console is silenced while the capture goes on
    // counting. It is switched on again after the inner block has destroyed the world.
    engine::Log::ConsoleEnabled(false);
    ResetStatics();
    {
        engine::testing::World world;
        engine::InstallTweens(world);
        world.Spawn("GameStateManager").Add<GameStateManager>();
        auto& flow = world.Spawn("GameUIManager").Add<GameUIManager>();
        world.RunFor(3.0);
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
        // Three seconds at 60 frames a second is about 180 lines, so more than 100 shows a check
        // repeated frame by frame and leaves room for the first frames.
        EXPECT_GT(log->Count("Load game data..."), 100) << "every frame";
        EXPECT_FALSE(flow.quitting());
    }
    engine::Log::ConsoleEnabled(true);
}

}  // namespace
}  // namespace flow
