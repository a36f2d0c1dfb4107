// The main screen's play button and the in-game screen: its buttons through the game states,
// the boss hints, health bar and countdown from the event bus, and the back confirmation.
#include <gtest/gtest.h>

#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageHP.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/state/MessageGSReady.h"
#include "game/ui/screens/UIInGame.h"
#include "game/ui/screens/UILevelLabel.h"
#include "game/ui/screens/UIMainScreen.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace screens {
namespace {

using game::GameState;
using game::GameStateManager;
using game::UIAnimStatus;

// Two fixtures each wire one screen, and the tests drive it from outside: by button presses, by
// static calls that change the game state, or by events posted on the bus. What comes back is read
// from the widgets that are shown and from the state reached. The in-game screen brings up its
// play hint and touch panel only when its show has ended, so most tests wait for that before they
// change the state. A StateLog records changes from its creation on, so where it is created
// decides what it counts.
struct MainScreen : ScreensWorld {
    game::UIMainScreen* screen = nullptr;
    engine::Button* play = nullptr;

    MainScreen() {
        engine::GameObject& g = Inactive("MainScreen", nullptr, {1080, 1920});
        Anim(g);
        screen = &g.Add<game::UIMainScreen>();
        play = &Btn("Play", &g);
        screen->playBtn = play;
        g.SetActive(true);
        world.Step(1);
    }
};

TEST_F(MainScreen, PlayAsksForReadyOnceWithTheCurrentStageUntilShownAgain) {
    // The stage is picked before the press, because the Ready message carries the index of the
    // current stage.
    game::DataManager::CurrentStage(catalog->list[2]);
    screen->Show();
    ASSERT_TRUE(Until([&] { return screen->Status() == UIAnimStatus::IsShow; }));
    // Created after the show, so the entries come from the presses alone.
    StateLog states;
    Click(*play);
    // The first press turns the button off, so this one must add no second Ready.
    Click(*play);
    ASSERT_EQ(states.entries.size(), 1u);
    EXPECT_EQ(states.entries[0].state, GameState::Ready);
    EXPECT_EQ(states.entries[0].stageIndex, 2);
    EXPECT_FALSE(play->interactable());

    // Back on the main screen for the next stage: one press again, one Ready.
    GameStateManager::Idle();
    // The screen goes through a whole hide, since it is the next show that makes the button
    // pressable again.
    screen->Hide();
    ASSERT_TRUE(Until([&] { return screen->Status() == UIAnimStatus::IsHide; }));
    game::DataManager::CurrentStage(catalog->list[3]);
    screen->Show();
    // Checked without a step: Show turns the button on at once, before its animation has ended.
    EXPECT_TRUE(play->interactable());
    Click(*play);
    Click(*play);
    // The log has run since before the first press, so two means one Ready for each show.
    EXPECT_EQ(states.Count(GameState::Ready), 2);
    EXPECT_EQ(states.entries.back().stageIndex, 3);
}

// The constructor starts the show but doesn't wait for it, so a test begins with the screen still
// coming in. That lets the first test look at the screen mid-show; the others call ShownNow when
// they need it fully in.
struct InGame : ScreensWorld {
    game::UIInGame* screen = nullptr;
    engine::GameObject *touch = nullptr, *tap = nullptr, *swipe = nullptr, *countDown = nullptr,
                       *hp = nullptr;
    engine::Button *pause = nullptr, *resume = nullptr, *back = nullptr, *playBtn = nullptr,
                   *complete = nullptr;
    engine::Text *stageName = nullptr, *countText = nullptr;
    engine::Image* fill = nullptr;

    InGame() {
        // The screen stays inactive until its fields are set, so its first enabling meets complete
        // wiring.
        engine::GameObject& g = Inactive("InGame", nullptr, {1080, 1920});
        Anim(g);
        screen = &g.Add<game::UIInGame>();
        screen->touchPanel = touch = &Box("TouchPanel", &g);
        screen->pauseButton = pause = &Btn("Pause", &g);
        screen->resumeButton = resume = &Btn("Resume", &g);
        screen->backButton = back = &Btn("Back", &g);
        screen->playButton = playBtn = &Btn("PlayHint", &g);
        screen->completeButton = complete = &Btn("Complete", &g);
        screen->stageName = stageName = &Label("StageName", &g);
        screen->tapKillBoss = tap = &Box("TapKillBoss", &g);
        screen->swipeKillBoss = swipe = &Box("SwipeKillBoss", &g);
        screen->countDownBoss = countDown = &Box("CountDownBoss", &g);
        // The text sits under the countdown box, as the fill sits under the health box, so hiding
        // the box hides both.
        screen->txtCountDownBoss = countText = &Label("CountDownText", countDown);
        screen->healthPoints = hp = &Box("HealthPoints", &g);
        screen->fillHp = fill = &Fill("FillHp", hp);
        g.SetActive(true);
        world.Step(1);
        // Picked before Show, whose start step writes the stage name; list[1] reads "Stage 2"
        // because the name counts from one.
        game::DataManager::CurrentStage(catalog->list[1]);
        screen->Show();
    }
    // Steps the world until the show has ended, so it is a wait and not a plain query. It returns
    // false on a timeout, and callers assert on it because later checks would mean nothing then.
    bool ShownNow() {
        return Until([&] { return screen->Status() == UIAnimStatus::IsShow; });
    }
    // Goes through the event bus as a real pick-up would, so it reaches the screen only while the
    // screen listens. Only the type is set; the other fields keep their defaults.
    static void PickUp(game::InteractType type) {
        game::MessageInteractItem item;
        item.interactType = type;
        game::PostEvent(game::EventID::OnItemPickUp, item);
    }
};

TEST_F(InGame, ShowNamesTheStageAndBringsThePlayHintAndTouchPanelWhenIn) {
    // The short limit makes the name come early, while the show is still running, so the checks
    // below see the screen before it is in.
    ASSERT_TRUE(Until([&] { return stageName->text() == "Stage 2"; }, 0.1));  // the show's start step
    EXPECT_FALSE(Shown(pause));
    EXPECT_FALSE(Shown(resume));
    EXPECT_FALSE(Shown(back));
    EXPECT_FALSE(Shown(playBtn));
    EXPECT_FALSE(Shown(touch));
    // Proves the show is still running; without it, the hidden hint and panel would say nothing
    // about waiting for the end.
    EXPECT_NE(screen->Status(), UIAnimStatus::IsShow);
    ASSERT_TRUE(ShownNow());
    EXPECT_TRUE(Shown(playBtn));
    EXPECT_TRUE(Shown(touch));
}

TEST_F(InGame, ButtonsFollowTheGameState) {
    ASSERT_TRUE(ShownNow());
    struct Case {
        // Stored as a function so that the state changes when its row is reached, not when the
        // table is built.
        std::function<void()> set;
        bool play, pause, resume, back;
    };
    // The table is walked in order, as a stage goes: play, pause, resume, the end.
    const Case cases[] = {
        {[] { GameStateManager::Play(); }, false, true, false, false},
        {[] { GameStateManager::Pause(); }, false, false, true, true},
        {[] { GameStateManager::Play(); }, false, true, false, false},
        {[] { GameStateManager::Finishing(); }, false, false, false, false},
        {[] { GameStateManager::Play(); }, false, true, false, false},
        {[] { GameStateManager::GameOver(); }, false, false, false, false},
    };
    // Each row starts from the state the row before left. The second Play, for instance, comes out
    // of Pause and so checks that resume and back go away again; a new order would test other
    // changes.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cases[i].set();
        // Built after the change, so a failure names the state that was reached.
        SCOPED_TRACE(std::string("step ") + std::to_string(i) + " " +
                     game::ToString(GameStateManager::CurrentState()));
        EXPECT_EQ(Shown(playBtn), cases[i].play);
        EXPECT_EQ(Shown(pause), cases[i].pause);
        EXPECT_EQ(Shown(resume), cases[i].resume);
        EXPECT_EQ(Shown(back), cases[i].back);
    }
    // The touch panel has no column in the table because none of these states takes it away.
    EXPECT_TRUE(Shown(touch));
}

TEST_F(InGame, PauseAndCompleteButtonsSetTheirStates) {
    ASSERT_TRUE(ShownNow());
    GameStateManager::Play();
    Click(*pause);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    Click(*resume);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play)
        << "the button takes the press, so it resumes";
    Click(*complete);
    // The button leads to WaitComplete, not straight to Complete.
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
}

TEST_F(ScreensWorld, TheMainScreenShowsTheLevelAndUpdatesItOnIdle) {
    engine::Text& text = Label("Level", nullptr);
    text.gameObject()->Add<game::UILevelLabel>();
    // Read without a step: the label fills itself as it is added.
    EXPECT_EQ(text.text(), "LEVEL 1") << "a fresh player is on level one";
    // The stored level counts from zero, so 4 reads "LEVEL 5".
    user().level = 4;
    // Going through LoadGame makes the move to Idle a real change of state, which is what the
    // label answers to.
    GameStateManager::LoadGame();
    GameStateManager::Idle();
    EXPECT_EQ(text.text(), "LEVEL 5");
}

TEST_F(InGame, AfterAContinueThePlayButtonLeadsBackToReady) {
    ASSERT_TRUE(ShownNow());
    GameStateManager::Play();
    Click(*playBtn);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play) << "only a stage waiting in Init answers";
    GameStateManager::WaitGameOver();
    // Walks the states of a continued run; Init at the end brings the play hint back and makes its
    // button answer.
    GameStateManager::RebornContinue();
    GameStateManager::Init();
    EXPECT_TRUE(playBtn->gameObject()->activeSelf());
    Click(*playBtn);
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Ready);
    // The pointer form of any_cast gives null for a payload of another type instead of throwing,
    // so the assertion below can stop the test before the index is read.
    const auto* ready = std::any_cast<game::MessageGSReady>(&GameStateManager::stateChangedData);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->stageIndex, catalog->list[1]->index);
}

TEST_F(InGame, BossHintsComeWithTheirWeaponsAndGoOnEverythingButFinishing) {
    ASSERT_TRUE(ShownNow());
    GameStateManager::Play();
    struct Case {
        const char* what;
        game::InteractType pickUp;
        std::function<void()> then;
        // What must be left after the follow-up step; the hint right after the pick-up is checked
        // apart.
        bool tapAfter, swipeAfter;
    };
    // Glasses bring the tap hint and Glass the swipe hint. Only the two Finishing rows keep
    // theirs; the other changes of state and the bus event clear it.
    const Case cases[] = {
        {"glasses, then finishing", game::InteractType::Glasses, [] { GameStateManager::Finishing(); }, true,
         false},
        {"glass, then finishing", game::InteractType::Glass, [] { GameStateManager::Finishing(); }, false,
         true},
        {"glasses, then play", game::InteractType::Glasses, [] { GameStateManager::Play(); }, false, false},
        {"glass, then pause", game::InteractType::Glass, [] { GameStateManager::Pause(); }, false, false},
        {"glasses, then game over", game::InteractType::Glasses, [] { GameStateManager::GameOver(); }, false,
         false},
        {"glass, then init", game::InteractType::Glass, [] { GameStateManager::Init(); }, false, false},
        {"glass, then the bus says so", game::InteractType::Glass,
         [] { game::PostEvent(game::EventID::OnInActiveUIKillBoss); }, false, false},
        {"a hammer shows nothing", game::InteractType::Hammer, [] {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameStateManager::Idle();  // a fresh state each time, so the next one is a real change
        // Both hints are put away by hand, since a Finishing row leaves one up and it could pass
        // for the work of the next pick-up.
        tap->SetActive(false);
        swipe->SetActive(false);
        PickUp(c.pickUp);
        // The hammer row enters neither branch; its check is that both hints are still hidden at
        // the end.
        if (c.pickUp == game::InteractType::Glasses) {
            EXPECT_TRUE(Shown(tap));
        }
        if (c.pickUp == game::InteractType::Glass) {
            EXPECT_TRUE(Shown(swipe));
        }
        c.then();
        EXPECT_EQ(Shown(tap), c.tapAfter);
        EXPECT_EQ(Shown(swipe), c.swipeAfter);
    }
}

TEST_F(InGame, BossHealthBarShowsWhatIsLeftAndHidesOnAnEmptyPost) {
    ASSERT_TRUE(ShownNow());
    struct Case {
        // Counts the damage done, not the health left: the bar shows (maxHp - curent) / maxHp.
        int maxHp, curent;
        float fill;
    };
    // With 10 and 4 the fill is 6 / 10 = 0.6. The last row has a maximum of 0 and expects an empty
    // bar, so that case must not reach the division.
    const Case cases[] = {{10, 4, 0.6f}, {10, 0, 1.0f}, {10, 10, 0.0f}, {3, 1, 2.0f / 3.0f}, {0, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxHp) + " / " + std::to_string(c.curent));
        // Hidden before each post, so the check below proves that this post brought the bar up.
        hp->SetActive(false);
        game::PostEvent(game::EventID::OnUpDateHpBoss, game::MessageHP{c.maxHp, c.curent});
        EXPECT_TRUE(Shown(hp));
        // Longer than the tenth of a second the bar takes, so the fill is at its target when read.
        world.RunFor(0.15);
        EXPECT_NEAR(fill->fillAmount(), c.fill, 1e-4f);
    }
    // The bar catches up over a tenth of a second, not at once.
    game::PostEvent(game::EventID::OnUpDateHpBoss, game::MessageHP{10, 0});
    // Lets the bar settle at full first, so the next post has a known way to go, from 1.0 to 0.5.
    world.RunFor(0.15);
    game::PostEvent(game::EventID::OnUpDateHpBoss, game::MessageHP{10, 5});
    // Two frames are about 0.033 of the 0.1 seconds, so the fill must be strictly between the two
    // ends.
    world.Step(2);
    EXPECT_GT(fill->fillAmount(), 0.5f);
    EXPECT_LT(fill->fillAmount(), 1.0f);
    game::PostEvent(game::EventID::OnUpDateHpBoss);
    EXPECT_FALSE(Shown(hp));
}

TEST_F(InGame, BossCountDownShowsWholeSecondsAndHidesWithoutPayload) {
    ASSERT_TRUE(ShownNow());
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are cut, not rounded: 2.9 gives "2s" and 0.4 gives "0s".
    for (const Case& c : {Case{2.9f, "2s"}, Case{10.0f, "10s"}, Case{0.4f, "0s"}}) {
        game::PostEvent(game::EventID::OnCountDownKillBoss, c.seconds);
        EXPECT_TRUE(Shown(countDown));
        EXPECT_EQ(countText->text(), c.text);
    }
    game::PostEvent(game::EventID::OnCountDownKillBoss);
    EXPECT_FALSE(Shown(countDown));
    // Brings the countdown up again, so that Play has something to hide.
    game::PostEvent(game::EventID::OnCountDownKillBoss, 3.0f);
    GameStateManager::Play();
    EXPECT_FALSE(Shown(countDown)) << "play hides the countdown";
}

TEST_F(InGame, BackAsksFirstAndOnlyInAPause) {
    game::PopupMes& popup = Popup();
    // A step for the new popup to wake before the screen asks for it.
    world.Step(1);
    ASSERT_TRUE(ShownNow());
    GameStateManager::Play();
    // Called directly, as the back button itself is hidden during play.
    screen->Back();
    EXPECT_FALSE(popup.isOpen()) << "outside a pause the back button does nothing";

    GameStateManager::Pause();
    Click(*back);
    ASSERT_TRUE(popup.isOpen());
    EXPECT_EQ(popup.title->text(), "BACK!?");
    EXPECT_EQ(popup.message->text(), "Do you really want back to main!?");
    // The roles are crossed: Confirm carries "No" and stays in the pause, Cancel carries "Ok" and
    // leaves. Swapping only the labels or only the actions would turn the answer round.
    EXPECT_EQ(popup.confirmLabel->text(), "No");
    EXPECT_EQ(popup.cancelLabel->text(), "Ok");
    EXPECT_TRUE(popup.canHideOnHardwareButton());
    popup.Confirm();  // "No": stay in the pause
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    // Time for the popup to close, so the next isOpen speaks of the second press.
    world.RunFor(0.5);
    Click(*back);
    ASSERT_TRUE(popup.isOpen());
    popup.Cancel();  // "Ok": back to a fresh stage load
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
}

TEST_F(InGame, ListensOnlyWhileEnabled) {
    ASSERT_TRUE(ShownNow());
    tap->SetActive(false);
    // Disabling cuts off both sources: the pick-up from the bus and, below, the change to Play,
    // which would otherwise show the pause button.
    screen->enabled(false);
    PickUp(game::InteractType::Glasses);
    EXPECT_FALSE(Shown(tap));
    GameStateManager::Play();
    EXPECT_FALSE(Shown(pause));
    screen->enabled(true);
    // The pick-up is posted again, because the one sent while disabled brought no hint.
    PickUp(game::InteractType::Glasses);
    EXPECT_TRUE(Shown(tap));
}

TEST_F(InGame, DebugRunsFillTheStatisticsThenEndTheStage) {
    // Called with the show still running, so these debug runs don't depend on it. Score, stars and
    // combo may fall anywhere in a range and are held to its bounds, while perfect is fixed; a
    // lost run gets one or two stars and a completed one exactly three.
    screen->Ins_BtnGameOver();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
    EXPECT_GE(game::GameStatisticsManager::score, 1000);
    EXPECT_LE(game::GameStatisticsManager::score, 9999);
    EXPECT_GE(game::GameStatisticsManager::stars, 1);
    EXPECT_LE(game::GameStatisticsManager::stars, 2);
    EXPECT_GE(game::GameStatisticsManager::combo, 50);
    EXPECT_LE(game::GameStatisticsManager::combo, 99);
    EXPECT_EQ(game::GameStatisticsManager::perfect, 99);
    screen->Ins_BtnGameComplete();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
    EXPECT_EQ(game::GameStatisticsManager::stars, 3);
    game::PopupMes& popup = Popup();
    screen->Ins_Popup();
    EXPECT_EQ(popup.title->text(), "This is Popup");
    popup.Confirm();
    EXPECT_TRUE(log->Contains("Popup -> OK"));
}

}  // namespace
}  // namespace screens
