// The pause against the lead-ins to the result screens and against effects that bend time, over
// the real start-up scene: the pause button, the back key and its prompt, a touch to resume.
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Key.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameCoreManager.h"
#include "game/core/GameUIManager.h"
#include "game/data/UserData.h"
#include "game/ui/screens/UIMainScreen.h"
#include "game/ui/screens/UISettingsPopup.h"
#include "tests/game/core/FlowFixture.h"
#include "tests/support/CaseNames.h"

namespace flow {
namespace {

using game::GameCoreManager;
using game::GameUIManager;
using game::UIAnimStatus;

const std::string kUI = "Canvas/UIRoot";
const std::string kPlay = kUI + "/MainScreen/PlayButton";
const std::string kPauseButton = kUI + "/InGameScreen/PauseButton";
const std::string kExit = kUI + "/PopupExit";
const std::string kPanel = kUI + "/ResultScreen/Panel";

struct PauseFlow : FlowWorld {
    StateRecord states;

    void ToPlay() {
        ASSERT_NE(LoadMain(), nullptr);
        ASSERT_TRUE(UntilState(GameState::Idle)) << log->Dump();
        ASSERT_TRUE(Until([] { return GameUIManager::MainScreen()->Status() == UIAnimStatus::IsShow; }, 3.0));
        ASSERT_TRUE(Click(kPlay));
        ASSERT_TRUE(UntilState(GameState::Play, 3.0));
        world.RunFor(0.5);  // the in-game screen is in, its pause button up
    }
    // A finger on the touch panel, the way a paused player resumes.
    void Touch() {
        engine::SyntheticInput::Tap({100, 1000});  // clear of the resume and menu buttons
        world.Step(3);
    }
    void BackKeyThenKeepPlaying() {
        engine::SyntheticInput::PressKey(engine::Key::Escape);
        world.Step(2);
        EXPECT_TRUE(Find(kExit)->activeSelf()) << "the back key opens the prompt";
        EXPECT_TRUE(Click(kExit + "/Box/NoButton"));
        world.Step(1);
    }
};

enum class Way { PauseButtonThenTouch, PauseButtonThenBackKey, BackKey };
struct LeadInCase {
    const char* name;
    bool win;
    Way way;
};
void PrintTo(const LeadInCase& c, std::ostream* os) { *os << c.name; }
struct PauseInLeadIn : PauseFlow, ::testing::WithParamInterface<LeadInCase> {};

// The result is decided when a lead-in starts; a pause then would resume into Play and the result
// screen would never come. Whatever the player presses, the result comes on time, once.
TEST_P(PauseInLeadIn, TheResultScreenStillComesOnTime) {
    const LeadInCase c = GetParam();
    ToPlay();
    const int plays = states.Count(GameState::Play);
    const double start = engine::Time::timeAsDouble();
    if (c.win)
        GameStateManager::WaitComplete();
    else
        GameStateManager::WaitGameOver();
    world.RunFor(0.4);  // a loss is inside its slow motion by now
    switch (c.way) {
        case Way::PauseButtonThenTouch:
            Click(kPauseButton);
            world.Step(1);
            Touch();
            break;
        case Way::PauseButtonThenBackKey:
            Click(kPauseButton);
            world.Step(1);
            BackKeyThenKeepPlaying();
            break;
        case Way::BackKey:
            BackKeyThenKeepPlaying();
            break;
    }
    EXPECT_EQ(states.Count(GameState::Pause), 0) << c.name << ": the lead-in refuses the pause";
    EXPECT_GT(engine::Time::timeScale(), 0.0f) << c.name;

    const GameState result = c.win ? GameState::Complete : GameState::GameOver;
    ASSERT_TRUE(UntilState(result, 4.0)) << c.name;
    EXPECT_NEAR(states.Last(result)->gameTime - start, c.win ? 2.0 : 1.0, 2.0 / 60) << c.name;
    world.RunFor(1.0);
    EXPECT_TRUE(Find(kPanel + (c.win ? "/Outcome/Win" : "/Outcome/Lose"))->activeSelf()) << c.name;
    EXPECT_EQ(states.Count(GameState::Play), plays) << c.name << ": the run never went on";
    EXPECT_EQ(game::DataManager::UserData()->level, c.win ? 1 : 0) << c.name << ": counted once";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << c.name;
    EXPECT_FALSE(Find(kExit)->activeSelf()) << c.name;
    EXPECT_EQ(Errors(), 0) << log->Dump();
}
INSTANTIATE_TEST_SUITE_P(
    Ways, PauseInLeadIn,
    ::testing::Values(
        LeadInCase{"win, pause button, touch", true, Way::PauseButtonThenTouch},
        LeadInCase{"win, pause button, back key, keep playing", true, Way::PauseButtonThenBackKey},
        LeadInCase{"win, back key, keep playing", true, Way::BackKey},
        LeadInCase{"loss, pause button, touch", false, Way::PauseButtonThenTouch},
        LeadInCase{"loss, pause button, back key, keep playing", false, Way::PauseButtonThenBackKey},
        LeadInCase{"loss, back key, keep playing", false, Way::BackKey}),
    testnames::ByName());

struct BendCase {
    const char* name;
    float scaleBefore;       // the run's time scale when the effect starts
    bool slowDown;           // DOSlowMotion to 0.25, else DOStopSlowMotion back to 1
    float scaleAfterResume;  // where the effect has got to when the player comes back
};
void PrintTo(const BendCase& c, std::ostream* os) { *os << c.name; }
struct PauseInSlowMotion : PauseFlow, ::testing::WithParamInterface<BendCase> {};

// The effects bending time run on the real clock, so they carry on through a pause: the game must
// still stand still, and the resume must give the time the effect has reached meanwhile.
TEST_P(PauseInSlowMotion, TimeStandsStillAndTheResumeGivesWhatTheEffectReached) {
    const BendCase c = GetParam();
    ToPlay();
    GameCoreManager::TimeScale(c.scaleBefore);
    if (c.slowDown)
        GameCoreManager::DOSlowMotion(0.25f, 1.0f);
    else
        GameCoreManager::DOStopSlowMotion(1.0f, 0.2f);
    world.RunFor(0.1);
    ASSERT_TRUE(Click(kPauseButton));
    world.Step(1);
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Pause) << c.name;
    const double pausedAt = engine::Time::timeAsDouble();
    float highest = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        world.Step(1);
        highest = std::max(highest, engine::Time::timeScale());
    }
    EXPECT_EQ(highest, 0.0f) << c.name << ": time stands still while paused";
    EXPECT_EQ(engine::Time::timeAsDouble(), pausedAt) << c.name;

    Touch();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play) << c.name;
    EXPECT_EQ(states.entries.back().last, GameState::Pause) << c.name << ": a resume";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scaleAfterResume) << c.name;
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scaleAfterResume) << c.name << ": and stays there";
}
INSTANTIATE_TEST_SUITE_P(Effects, PauseInSlowMotion,
                         ::testing::Values(BendCase{"slowing down", 1.0f, true, 0.25f},
                                           BendCase{"coming back", 0.5f, false, 1.0f}),
                         testnames::ByName());

// A paused player presses RESUME, or touches anywhere else: either way the run goes on. The button
// takes its press for itself, so it must resume on its own.
TEST_F(PauseFlow, ThePausedRunGoesOnFromTheResumeButtonOrATouchElsewhere) {
    for (const bool onTheButton : {true, false}) {
        SCOPED_TRACE(onTheButton ? "resume button" : "touch panel");
        ToPlay();
        ASSERT_TRUE(Click(kPauseButton));
        world.Step(2);
        ASSERT_EQ(GameStateManager::CurrentState(), GameState::Pause);
        engine::GameObject* resume = Find(kUI + "/InGameScreen/ResumeButton");
        ASSERT_NE(resume, nullptr);
        ASSERT_TRUE(resume->activeInHierarchy()) << "the pause shows the resume button";
        const glm::vec2 at = onTheButton
                                 ? resume->GetComponent<engine::RectTransform>()->screenRect().center()
                                 : glm::vec2(100, 1000);
        engine::SyntheticInput::Tap(at);
        world.Step(3);
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
        EXPECT_FALSE(resume->activeInHierarchy());
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "time runs again";
        GameStateManager::LoadGame();
        ASSERT_TRUE(UntilState(GameState::Idle)) << log->Dump();
        world.Step(2);
    }
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

// On the main screen with the settings open, the back key closes the settings; only the next
// press asks whether to quit.
TEST_F(PauseFlow, TheBackKeyClosesTheSettingsBeforeItAsksToQuit) {
    ASSERT_NE(LoadMain(), nullptr);
    ASSERT_TRUE(UntilState(GameState::Idle)) << log->Dump();
    ASSERT_TRUE(Until([] { return GameUIManager::MainScreen()->Status() == UIAnimStatus::IsShow; }, 3.0));
    ASSERT_TRUE(Click(kUI + "/MainScreen/SettingsButton"));
    world.RunFor(1.0);
    auto* settings = game::UISettingsPopup::instance.get();
    ASSERT_NE(settings, nullptr) << "the start-up scene has its settings popup";
    ASSERT_TRUE(settings->isOpen());
    engine::SyntheticInput::PressKey(engine::Key::Escape);
    world.RunFor(1.0);
    EXPECT_FALSE(settings->isOpen());
    EXPECT_FALSE(Find(kExit)->activeSelf()) << "no quit prompt over the settings";
    engine::SyntheticInput::PressKey(engine::Key::Escape);
    world.Step(2);
    EXPECT_TRUE(Find(kExit)->activeSelf()) << "the next press asks";
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

}  // namespace
}  // namespace flow
