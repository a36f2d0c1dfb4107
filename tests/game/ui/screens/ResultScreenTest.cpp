// The result screen: the pay-out and the buttons after a win or a loss, where each button leads,
// and the continue offer with its countdown (texts, ticks, holds, skips) and its prices.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "game/ui/screens/CoinManager.h"
#include "game/ui/screens/UIGameOver.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace screens {
namespace {

using game::GameState;
using game::GameStateManager;
using game::GameStatisticsManager;
using game::UIAnimStatus;

// The screen has three panels with their own animations: win, lose and the continue offer. Show
// pays out, plays the panel that fits the state and brings the buttons up once it is in; a pressed
// button first hides the screen and only then sets the next state. ShowContinue instead runs a
// countdown, which a payment ends with a reborn state and a refusal during GameOver ends with the
// lose panel. Coins, stages and run statistics are shared static data, so the tests set them
// before the call that reads them.
struct Result : ScreensWorld {
    game::UIGameOver* screen = nullptr;
    engine::Text *level = nullptr, *coins = nullptr, *des = nullptr, *info = nullptr, *count = nullptr,
                 *coinPrice = nullptr;
    engine::Button *back = nullptr, *restart = nullptr, *next = nullptr, *skip = nullptr, *noThanks = nullptr,
                   *free = nullptr, *ads = nullptr, *coinBtn = nullptr;
    engine::Image* ring = nullptr;
    engine::GameObject* dot = nullptr;

    Result() {
        engine::GameObject& g = Inactive("GameOver", nullptr, {1080, 1920});
        Anim(g);
        screen = &g.Add<game::UIGameOver>();
        screen->animWin = &Anim(Box("Win", &g));
        screen->animLose = &Anim(Box("Lose", &g));
        // The offer's widgets are children of this box, so they can be seen only while the box
        // itself is active.
        engine::GameObject& cont = Box("Continue", &g);
        screen->animContinue = &Anim(cont);
        screen->txtLevel = level = &Label("Level", &g);
        screen->txtCoin = coins = &Label("Coin", &g);
        screen->backButton = back = &Btn("Back", &g);
        screen->restartButton = restart = &Btn("Restart", &g);
        screen->nextButton = next = &Btn("Next", &g);
        screen->rebornByDes = des = &Label("Des", &cont);
        screen->rebornByInfo = info = &Label("Info", &cont);
        screen->rebornByCountDownText = count = &Label("Count", &cont);
        screen->rebornByCountDownImage = ring = &Fill("Ring", &cont);
        dot = &Box("Dot", &cont);
        screen->rebornByCountDownImageDotTransform = dot->transform();
        screen->rebornBySkipButton = skip = &Btn("Skip", &cont);
        screen->noThanksButton = noThanks = &Btn("NoThanks", &cont);
        screen->rebornByFreeButton = free = &Btn("Free", &cont);
        screen->rebornByAdsButton = ads = &Btn("Ads", &cont);
        screen->rebornByCoinButton = coinBtn = &Btn("Coin", &cont);
        screen->rebornByCoinDes = coinPrice = &Label("CoinPrice", coinBtn->gameObject());
        // The panels come and go on the screen's say, not with it.
        for (game::UIAnimation* a :
             {screen->animWin.get(), screen->animLose.get(), screen->animContinue.get()})
            a->dontPlayWithParent = true;
        g.SetActive(true);
        world.Step(1);
        // Laid out hidden, as in the scene: the screen brings up the ones that apply.
        for (engine::Button* b : {back, restart, next, noThanks, free, ads, coinBtn})
            b->gameObject()->SetActive(false);
    }
    // Waits for the back button because a win and a loss both bring it up. It tells something only
    // if that button was hidden before the show.
    bool ButtonsUp() {
        return Until([&] { return Shown(back); });
    }
};

TEST_F(Result, EveryResultPaysAtLeastFiveCoins) {
    struct Case {
        int earned, shown;
    };
    // The pay-out is the larger of the earned gold and 5, so 4 becomes 5 and 120 stays.
    for (const Case& c : {Case{0, 5}, Case{4, 5}, Case{5, 5}, Case{120, 120}}) {
        SCOPED_TRACE(c.earned);
        user().level = 2;
        // The same player is paid in each round, so the total grows from case to case and only the
        // difference can be checked.
        const int before = game::CoinManager::totalCoin();
        GameStatisticsManager::goldEarn = c.earned;
        screen->InitResultData();
        EXPECT_EQ(coins->text(), "+" + std::to_string(c.shown));
        EXPECT_EQ(level->text(), "LEVEL 3");
        EXPECT_EQ(game::CoinManager::totalCoin(), before + c.shown);
    }
}

TEST_F(Result, AWinOffersNextAndBackAndUnlocksAndSavesTheNextStage) {
    user().level = 1;
    GameStatisticsManager::goldEarn = 30;
    screen->Show(GameState::Complete, {});
    // Read right after Show: the status is already moving while the next button still waits for
    // the animation.
    EXPECT_EQ(screen->Status, UIAnimStatus::IsAnimationShow);
    EXPECT_FALSE(Shown(next));
    ASSERT_TRUE(ButtonsUp());
    EXPECT_EQ(screen->Status, UIAnimStatus::IsShow);
    EXPECT_EQ(screen->animWin->Status(), UIAnimStatus::IsShow);
    EXPECT_NE(screen->animLose->Status(), UIAnimStatus::IsShow);
    EXPECT_TRUE(Shown(next));
    EXPECT_FALSE(Shown(restart));
    // A fresh player starts without coins, so the balance equals the 30 earned.
    EXPECT_EQ(user().coin, 30);
    // By now the win has made the stage it unlocked the current one; it is kept here to compare
    // after the press.
    std::shared_ptr<game::StageData> picked = game::DataManager::CurrentStage();
    ASSERT_TRUE(picked);
    EXPECT_TRUE(picked->isUnlocked);
    EXPECT_EQ(picked->unlockBy, game::UnlockType::Star);
    EXPECT_TRUE(fs::exists(game::DataManager::SavePath())) << "the win is saved at once";
    EXPECT_TRUE(log->Contains("Save cloud is not implement!"));

    StateLog states;
    game::DataManager::CurrentStage(catalog->list[0]);  // the next button puts its own stage back
    Click(*next);
    ASSERT_TRUE(Until([&] { return states.Count(GameState::Next) == 1; }));
    EXPECT_EQ(game::DataManager::CurrentStage(), picked);
    EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);
}

// An empty payload keeps the loss silent, and any held value, here a string, brings the sound. The
// second count is read without a step, so the sound starts inside Show.
TEST_F(Result, ALossOffersRestartAndBackAndSoundsOnlyWithData) {
    screen->Show(GameState::GameOver, {});
    ASSERT_TRUE(ButtonsUp());
    EXPECT_TRUE(Shown(restart));
    EXPECT_FALSE(Shown(next));
    EXPECT_EQ(screen->animLose->Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(SoundCount("sfx_type"), 0);
    // The screen is fully hidden before it is shown again, so the second Show starts afresh.
    screen->Hide();
    ASSERT_TRUE(Until([&] { return screen->Status == UIAnimStatus::IsHide; }));
    screen->Show(GameState::GameOver, game::StateData(std::string("killed")));
    EXPECT_EQ(SoundCount("sfx_type"), 1);
}

TEST_F(Result, ButtonsHideTheScreenFirstThenLeadOn) {
    struct Case {
        bool win;
        // A pointer to member lets the table name a button of the fixture; this->*c.button finds
        // it when the row runs.
        engine::Button* Result::*button;
        GameState to;
    };
    const Case cases[] = {{false, &Result::restart, GameState::Restart},
                          {false, &Result::back, GameState::LoadGame},
                          {true, &Result::back, GameState::LoadGame},
                          {true, &Result::next, GameState::Next}};
    for (const Case& c : cases) {
        SCOPED_TRACE(game::ToString(c.to));
        GameStateManager::Idle();
        // Set to something other than 0, so the check after the hide proves that leaving the
        // result clears the count.
        screen->rebornCount = 1;
        screen->Show(c.win ? GameState::Complete : GameState::GameOver, {});
        ASSERT_TRUE(ButtonsUp());
        // Begins after the show, so whatever it holds comes from the press.
        StateLog states;
        Click(*(this->*c.button));
        EXPECT_EQ(states.entries.size(), 0u) << "nothing before the screen is gone";
        EXPECT_EQ(screen->Status, UIAnimStatus::IsAnimationHide);
        ASSERT_TRUE(Until([&] { return states.Count(c.to) == 1; }));
        EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);
        EXPECT_EQ(screen->rebornCount, 0);
        // Put away by hand, or ButtonsUp would succeed at once in the next round on the button
        // left from this one.
        back->gameObject()->SetActive(false);
    }
}

// A hero with three poses, reached from anywhere by their triggers.
std::shared_ptr<engine::AnimatorController> HeroController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->defaultState = "Idle";
    for (const char* name : {"Idle", "Victory", "Defeat"}) {
        engine::AnimatorState state;
        state.name = name;
        c->states.push_back(state);
    }
    for (const char* trigger : {"Victory", "Defeat"}) {
        engine::AnimatorParameter p;
        p.name = trigger;
        p.type = engine::AnimatorParameterType::Trigger;
        c->parameters.push_back(p);
        // No source state is named, as the transition starts from any state. There is none back to
        // Idle, so a hero that has taken a pose can't be used for a second round.
        engine::AnimatorTransition t;
        t.to = trigger;
        // No blend, so the new pose is the current state as soon as the trigger is taken.
        t.duration = 0.0f;
        t.conditions.push_back({engine::AnimatorConditionMode::Trigger, trigger, 0.0f});
        c->anyStateTransitions.push_back(t);
    }
    return c;
}

TEST_F(Result, TheHeroCheersAWinAndHangsItsHeadAfterALoss) {
    // The test puts the animation system into the world itself, as its heroes need it to change
    // pose.
    engine::InstallAnimation(world);
    for (bool win : {true, false}) {
        // A new hero each round, for the last one is still in its final pose.
        auto& hero = Box(win ? "HeroW" : "HeroL").Add<engine::Animator>();
        hero.controller = HeroController();
        screen->charAnim = &hero;
        world.Step(1);
        // Makes sure the hero stands in Idle, so the pose seen later must come from the show.
        ASSERT_EQ(hero.GetCurrentStateName(), "Idle");
        GameStateManager::Idle();
        screen->Show(win ? GameState::Complete : GameState::GameOver, {});
        ASSERT_TRUE(Until([&] { return screen->Status == UIAnimStatus::IsShow; }));
        // The trigger is taken when the animator next updates, hence the steps before the pose is
        // read.
        world.Step(2);
        EXPECT_EQ(hero.GetCurrentStateName(), win ? "Victory" : "Defeat");
        screen->Hide();
        ASSERT_TRUE(Until([&] { return screen->Status == UIAnimStatus::IsHide; }));
    }
}

TEST_F(Result, HidingAHiddenScreenLeavesItHidden) {
    bool ran = false;
    // Nothing was shown yet, so the call is dropped together with its action; a caller can't count
    // on the action to run.
    screen->Hide([&] { ran = true; });
    world.RunFor(0.5);
    EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);
    EXPECT_FALSE(ran);
}

// The continue offer, counted frame by frame.
struct Continue : Result {
    // One text of the count label with the counted seconds at which it was first seen.
    struct Change {
        float at;
        std::string text;
    };
    std::vector<Change> changes;
    // The screen's own count in seconds, which is not the time passed: skips push it on and a
    // popup holds it.
    float Counted() const { return screen->rebornElapsedTime; }

    // The panel plays in before the count begins, so this waits for the count and not just for the
    // call. A failed assertion here leaves only Open; the test that called it goes on.
    void Open() {
        screen->ShowContinue();
        ASSERT_TRUE(Until([&] { return screen->isCountingDown(); }));
    }
};

TEST_F(Continue, CountsDownFromFiveWithTicksAfterTheFirstHalfSecond) {
    screen->rebornElapsedMaxTime = 5;
    screen->rebornBy = game::RebornBy::Ads;
    // Not done through Open, which would run the world unwatched and could miss the first change
    // of the label.
    screen->ShowContinue();
    EXPECT_TRUE(Shown(ads));
    EXPECT_FALSE(Shown(free));
    EXPECT_FALSE(Shown(coinBtn));
    EXPECT_FALSE(Shown(noThanks));
    EXPECT_EQ(des->text(), "second change");
    EXPECT_EQ(info->text(), "Try a lite bit!");
    bool noThanksWhileAboveThree = false;
    // The screen is not counting before the start nor after the end; this flag tells the two
    // apart, so the wait doesn't stop too early.
    bool started = false;
    // Seeds the list, so changes.back() is valid on the first look.
    changes.push_back({Counted(), count->text()});
    Until(
        [&] {
            if (count->text() != changes.back().text) changes.push_back({Counted(), count->text()});
            const std::string& now = changes.back().text;
            if ((now == "5" || now == "4") && Shown(noThanks)) noThanksWhileAboveThree = true;
            started = started || screen->isCountingDown();
            return started && !screen->isCountingDown();
        },
        10.0);
    std::vector<std::string> texts;
    for (auto& c : changes) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2", "1", "0", "!?"}));
    ASSERT_EQ(changes.size(), 7u);
    // The label shows the whole seconds left. Just after the start 4.98 is already "4", "3" comes
    // when the count passes 1.0, "0" when it passes 4.0, and "!?" at 5.0.
    EXPECT_LT(changes[1].at, 0.5f) << "4 comes at once";
    EXPECT_NEAR(changes[2].at, 1.0f, 0.02f);
    EXPECT_NEAR(changes[5].at, 4.0f, 0.02f);
    EXPECT_NEAR(changes[6].at, 5.0f, 0.02f);
    EXPECT_FALSE(noThanksWhileAboveThree);
    EXPECT_TRUE(Shown(noThanks));
    // Five ticks for six changes of the label: the change to 4 falls in the first half second and
    // stays silent.
    EXPECT_EQ(SoundCount("sfx_timer_1"), 2);
    EXPECT_EQ(SoundCount("sfx_timer_0"), 2);
    EXPECT_EQ(SoundCount("sfx_timer_-1"), 1);
    // Compared exactly, because it is a named constant for a finished count and not a sum of frame
    // times.
    EXPECT_EQ(screen->rebornElapsedTime, game::UIGameOver::kCountDownOver);
    EXPECT_NEAR(ring->fillAmount(), 0.0f, 0.01f);
    EXPECT_EQ(screen->Status, UIAnimStatus::IsAnimationShow) << "the player still has to choose";
}

TEST_F(Continue, APopupOrALoadingToastHoldsTheCountDown) {
    game::PopupMes& popup = Popup();
    game::UIToast& toast = Toast();
    (void)toast;
    Open();
    // Stops at 1.5, with 3.5 seconds left, in the middle of the "3", so a frame more or less can't
    // change the text compared below.
    world.RunFor(1.5);
    const float counted = Counted();
    const float fill = ring->fillAmount();
    const std::string text = count->text();

    game::PopupMes::Show("Hold", "on", "OK", nullptr, "", nullptr, true);
    world.RunFor(1.0);
    EXPECT_NEAR(Counted(), counted, 0.02f);
    EXPECT_NEAR(ring->fillAmount(), fill, 0.01f);
    EXPECT_EQ(count->text(), text);
    popup.Confirm();
    // The count has to move on by itself once the popup is closed.
    ASSERT_TRUE(Until([&] { return Counted() > counted + 0.1f; }));

    const float before = Counted();
    game::UIToast::ShowLoading("Loading...", 1.0f, nullptr);
    // Half of the toast's second, so it is still up when the count is read.
    world.RunFor(0.5);
    EXPECT_NEAR(Counted(), before, 0.02f);
    // The longer limit covers the rest of the toast before the count can move.
    ASSERT_TRUE(Until([&] { return Counted() > before + 0.1f; }, 3.0));
    EXPECT_LT(ring->fillAmount(), fill) << "the ring goes on from where it stopped";
}

TEST_F(Continue, ThreeSkipsAtTheStartLeaveAboutTwoSeconds) {
    Open();
    // Three presses with no step between them must all count, each worth a second.
    for (int i = 0; i < 3; ++i) Click(*skip);
    const int start = engine::Time::frameCount();
    ASSERT_TRUE(Until([&] { return !screen->isCountingDown(); }));
    // Measured in frames, since the skips move the screen's own count: 2 seconds are about 120
    // frames at 60 a second.
    EXPECT_NEAR((engine::Time::frameCount() - start) / 60.0, 2.0, 0.05);
}

TEST_F(Continue, TheBackKeySkipsASecond) {
    Open();
    world.RunFor(0.2);
    const float before = Counted();
    engine::Input::InjectKeyDown(engine::Key::Escape);
    // The one frame adds its own sixtieth to the skipped second, so the count moves by about
    // 1.017.
    world.Step(1);
    // Released again, so the key doesn't stay down for later steps.
    engine::Input::InjectKeyUp(engine::Key::Escape);
    EXPECT_NEAR(Counted() - before, 1.0f + 1.0f / 60.0f, 0.02f);
}

TEST_F(Continue, CoinContinuesCostMoreEachTimeAndNeedTheCoins) {
    screen->rebornBy = game::RebornBy::Gold;
    // The price grows with the continues already used: 50 * 1 at first, then 50 * 2 = 100.
    screen->rebornByCoinCost = 50;
    // Leaves room for a second offer after the first is bought.
    screen->rebornCountMax = 2;
    user().totalCoin(120);
    GameStateManager::GameOver();
    Open();
    EXPECT_TRUE(Shown(coinBtn));
    EXPECT_FALSE(Shown(free));
    EXPECT_EQ(coinPrice->text(), "-50");
    EXPECT_TRUE(screen->IsShowContinue());
    StateLog states;
    Click(*coinBtn);
    EXPECT_EQ(user().coin, 70) << "paid at once";
    // The count stops with the press itself, so it can't run out while the panel is still leaving.
    EXPECT_FALSE(screen->isCountingDown());
    ASSERT_TRUE(Until([&] { return states.Count(GameState::RebornContinue) == 1; }));
    EXPECT_EQ(screen->rebornCount, 1);

    GameStateManager::GameOver();
    Open();
    EXPECT_EQ(coinPrice->text(), "-100");
    Click(*coinBtn);  // 70 coins are not enough
    EXPECT_EQ(user().coin, 70);
    // A refused press changes nothing: coins, count of continues and states stay, and the offer
    // keeps running.
    EXPECT_TRUE(screen->isCountingDown());
    EXPECT_EQ(screen->rebornCount, 1);
    EXPECT_EQ(states.Count(GameState::RebornContinue), 1);
}

TEST_F(Continue, PaymentKindsPickTheirButtonAndACheckpointConfigRebornsThere) {
    // One setting decides two things checked here: the text of the offer and the state a continue
    // leads to.
    config->gameConfig.rebornType = game::RebornType::Checkpoint;
    struct Case {
        game::RebornBy by;
        engine::Button* Result::*shown;
    };
    // Gems have no price text here, so the free button stands in.
    for (const Case& c : {Case{game::RebornBy::Free, &Result::free}, Case{game::RebornBy::Gem, &Result::free},
                          Case{game::RebornBy::Ads, &Result::ads}}) {
        screen->rebornBy = c.by;
        // Sets up the buttons and texts without opening the offer or starting the count, so the
        // kinds can be tried in a row.
        screen->InitRebornData();
        // The button of this kind must be up and the other two down, so one left from the row
        // before is caught as well.
        for (engine::Button* b : {free, ads, coinBtn}) EXPECT_EQ(Shown(b), b == this->*c.shown);
        EXPECT_EQ(des->text(), "from last checkpoint");
    }
    screen->rebornBy = game::RebornBy::Free;
    Open();
    StateLog states;
    Click(*free);
    // The same press would lead to RebornContinue without the checkpoint setting.
    ASSERT_TRUE(Until([&] { return states.Count(GameState::RebornCheckPoint) == 1; }));
    screen->RebornByDiamond();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "RebornByDiamond NOT IMPLEMENT"));
}

TEST_F(Continue, ARecordRunIsCheeredOn) {
    catalog->list[0]->score = 60;
    game::DataManager::CurrentStage(catalog->list[0]);
    // The run is held against the best score of the current stage: 75 beats 60 and is a record, 55
    // isn't and gets the usual line.
    GameStatisticsManager::score = 75;
    screen->InitRebornData();
    EXPECT_EQ(info->text(), "Wow... <size=32><color=#FFFFFF>NEW RECORD</color></size> has been set ...!");
    GameStatisticsManager::score = 55;
    screen->InitRebornData();
    EXPECT_EQ(info->text(), "Try a lite bit!");
}

TEST_F(Continue, NoThanksGoesToTheLossOnlyInGameOver) {
    // In Play, NoReborn stops the count but leaves the panel, because the way on to the loss is
    // open only in GameOver.
    GameStateManager::Play();
    Open();
    world.RunFor(0.5);
    screen->NoReborn();
    EXPECT_FALSE(screen->isCountingDown());
    // Time enough for a hide to be noticed if one had begun.
    world.RunFor(0.5);
    EXPECT_EQ(screen->animContinue->Status(), UIAnimStatus::IsShow) << "outside GameOver it only stops";
    EXPECT_FALSE(Shown(restart));

    GameStateManager::GameOver();
    // The count was already stopped by the first call, and the refusal still has to go through: it
    // hides the offer, then brings the lose panel and its buttons.
    screen->NoReborn();
    ASSERT_TRUE(ButtonsUp());
    EXPECT_TRUE(log->Contains("animContinue: Hide - GameStateManager: GameOver"));
    EXPECT_EQ(screen->animContinue->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(screen->animLose->Status(), UIAnimStatus::IsShow);
    EXPECT_TRUE(Shown(restart));
}

}  // namespace
}  // namespace screens
