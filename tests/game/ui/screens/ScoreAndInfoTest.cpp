// The stage strip (number, progress along the road, the run to full at the end) and the score
// widget (score pop, the once-only high-score toast, the combo counter in both modes).
#include <gtest/gtest.h>

#include "game/gameplay/events/EventDispatcher.h"
#include "game/ui/screens/UIInfo.h"
#include "game/ui/screens/UIPerfectToast.h"
#include "game/ui/screens/UIScore.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace screens {
namespace {

using game::GameState;
using game::GameStateManager;
using game::GameStatisticsManager;

struct Info : ScreensWorld {
    game::UIInfo* strip = nullptr;
    engine::Text* stage = nullptr;
    engine::Slider* slider = nullptr;

    Info() {
        engine::GameObject& g = Inactive("Info", nullptr);
        // The strip's label and slider are set while its object is inactive, so they are in place
        // when it wakes.
        strip = &g.Add<game::UIInfo>();
        strip->stageTxt = stage = &Label("StageTxt", &g);
        strip->processSld = slider = &Box("Process", &g).Add<engine::Slider>();
        g.SetActive(true);
    }
};

TEST_F(Info, ProgressFollowsTheCrowdOnlyInPlay) {
    struct Case {
        std::function<void()> state;
        float posted, expected;
    };
    // The rows build on one another, as they share one slider. The 0.5 posted in Pause is ignored,
    // so the bar keeps 0.25 from the row above, and the 0.9 posted after GameOver leaves 0.75.
    const Case cases[] = {
        {[] { GameStateManager::Play(); }, 0.25f, 0.25f},
        {[] { GameStateManager::Pause(); }, 0.5f, 0.25f},
        {[] { GameStateManager::Play(); }, 0.75f, 0.75f},
        {[] { GameStateManager::GameOver(); }, 0.9f, 0.75f},
    };
    for (const Case& c : cases) {
        c.state();
        game::PostEvent(game::EventID::OnMove, c.posted);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << game::ToString(GameStateManager::CurrentState());
    }
}

TEST_F(Info, ReadyShowsTheNextLevelEmptiesTheBarAndWishesLuckASecondLater) {
    game::UIToast& toast = Toast();
    // Levels are stored from zero and shown from one: 0 reads 1 and 6 reads 7.
    for (int level : {0, 6}) {
        SCOPED_TRACE(level);
        user().level = level;
        GameStateManager::Play();
        // The bar is moved off zero and the words are cleared first, so that what is checked
        // afterwards can only come from this Ready.
        game::PostEvent(game::EventID::OnMove, 0.5f);
        toast.message->text("");
        GameStateManager::Ready();
        EXPECT_EQ(stage->text(), std::to_string(level + 1));
        EXPECT_FLOAT_EQ(slider->value(), 0.0f);
        world.RunFor(0.9);
        EXPECT_EQ(toast.message->text(), "") << "not before a second";
        world.RunFor(0.2);
        // A toast still up from the last stage swaps its words with a short fade.
        EXPECT_TRUE(Until([&] { return toast.message->text() == "Let's GOOOO"; }, 0.5));
    }
}

TEST_F(Info, FinishingRunsTheBarToFullInASecondAndInitStopsIt) {
    GameStateManager::Play();
    game::PostEvent(game::EventID::OnMove, 0.4f);
    GameStateManager::Finishing();
    world.RunFor(0.5);
    EXPECT_GT(slider->value(), 0.4f);
    EXPECT_LT(slider->value(), 1.0f);
    // Together with the half second above this is 1.05 s, just past the one second the run takes.
    world.RunFor(0.55);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);

    GameStateManager::Play();
    game::PostEvent(game::EventID::OnMove, 0.2f);
    GameStateManager::Finishing();
    world.RunFor(0.3);
    GameStateManager::Init();
    // The value is read wherever Init caught the run. Another full second would have carried it to
    // 1 had the run gone on.
    const float stopped = slider->value();
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(slider->value(), stopped);
    EXPECT_LT(stopped, 1.0f);
}

TEST_F(Info, AStripThatIsGoneNoLongerListens) {
    // Other objects may listen for state changes too, so the test looks for one listener fewer,
    // not for none.
    const int states = GameStateManager::OnStateChanged.Count();
    auto* bus = game::EventDispatcher::Existing();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->ListenerCount(game::EventID::OnMove, game::DispatcherType::Normal), 1);
    engine::Destroy(strip->gameObject());
    // The destroy takes effect as the frame is stepped, so the listeners are counted after it.
    world.Step(1);
    EXPECT_EQ(GameStateManager::OnStateChanged.Count(), states - 1);
    EXPECT_EQ(bus->ListenerCount(game::EventID::OnMove, game::DispatcherType::Normal), 0);
}

struct Score : ScreensWorld {
    game::UIScore* widget = nullptr;
    engine::Text *score = nullptr, *combo = nullptr;
    game::UIPerfectToast* toast = nullptr;

    // Tests may call this more than once. The toast is built first because the widget needs it set
    // before waking.
    void Build(game::UIAnimType type) {
        engine::GameObject& t = Inactive("PerfectToast", nullptr);
        Anim(t);
        toast = &t.Add<game::UIPerfectToast>();
        toast->text = &Label("Words", &t);
        t.SetActive(true);
        engine::GameObject& g = Inactive("Score", nullptr);
        widget = &g.Add<game::UIScore>();
        widget->scoreTxt = score = &Label("ScoreTxt", &g);
        widget->scoreTxtTransform = score->transform();
        widget->comboTxt = combo = &Label("ComboTxt", &g);
        widget->comboTxtTransform = combo->transform();
        widget->perfectToast = toast;
        widget->type = type;
        g.SetActive(true);
        world.Step(1);
    }
};

TEST_F(Score, HighScoreToastOnlyAboveFiftyAndTheBestAndOnlyOnce) {
    struct Case {
        int best;
        std::vector<int> scores;
        int toasts;
    };
    // A score must beat both 50 and the stage's best: 50 itself is too low, and 60 only equals a
    // best of 60. In the last row 51 misses the best, 61 raises the toast, and 99 must not raise
    // it again.
    const Case cases[] = {
        {0, {50}, 0}, {40, {51}, 1}, {40, {51, 80}, 1}, {60, {51, 60}, 0}, {60, {51, 61, 99}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("best " + std::to_string(c.best));
        Build(game::UIAnimType::Scale);
        // The best is set before the first score is posted, since that score is measured against
        // it.
        game::DataManager::CurrentStage()->score = c.best;
        for (int s : c.scores) GameStatisticsManager::Score(s);
        EXPECT_EQ(score->text(), std::to_string(c.scores.back()));
        EXPECT_EQ(toast->shownCount(), c.toasts);
        if (c.toasts) {
            EXPECT_EQ(toast->message(), "HIGH SCORE");
            EXPECT_EQ(toast->text->text(), "HIGH SCORE");
            EXPECT_TRUE(widget->isShowHighScore);
        }
        engine::Destroy(widget->gameObject());
        engine::Destroy(toast->gameObject());
        world.Step(1);
        // The score is static and outlives the destroyed widget, so it is put back by hand before
        // the next case.
        GameStatisticsManager::score = -1;
    }
}

TEST_F(Score, TheToastShowsAndGoesAfterItsTime) {
    Build(game::UIAnimType::Scale);
    GameStatisticsManager::Score(70);
    world.RunFor(0.5);
    EXPECT_EQ(toast->anim->Status(), game::UIAnimStatus::IsShow);
    // Two seconds after the score, the toast must have come and gone by itself.
    world.RunFor(1.5);
    EXPECT_EQ(toast->anim->Status(), game::UIAnimStatus::IsHide);
}

TEST_F(Score, ScorePopsUnlessTheQualityIsLow) {
    for (auto q : {game::QualityManager::Quality::Normal, game::QualityManager::Quality::Low}) {
        Build(game::UIAnimType::Scale);
        game::QualityManager::quality(q);
        // Adding to the current score makes sure it changes on both passes, as the static value is
        // carried over from the first.
        GameStatisticsManager::Score(GameStatisticsManager::score + 7);
        float peak = 1.0f;
        // Twenty frames are about a third of a second, enough to hold the whole 0.25 s pop. The
        // peak is gathered on the way, because the scale is back to 1 at the end.
        for (int i = 0; i < 20; ++i) {
            world.Step(1);
            peak = std::max(peak, score->transform()->localScale().x);
        }
        if (q == game::QualityManager::Quality::Low)
            EXPECT_FLOAT_EQ(peak, 1.0f);
        else
            EXPECT_NEAR(peak, 1.15f, 0.01f);
        EXPECT_FLOAT_EQ(score->transform()->localScale().x, 1.0f) << "back to size within 0.25 s";
    }
}

TEST_F(Score, ScaleModeCountsTheComboAndRaisesTheBest) {
    Build(game::UIAnimType::Scale);
    // The best starts at 2, so the third perfect in a row is the one that raises it.
    GameStatisticsManager::combo = 2;
    for (int p = 1; p <= 3; ++p) GameStatisticsManager::Perfect(p);
    EXPECT_EQ(widget->combo, 3);
    EXPECT_EQ(GameStatisticsManager::combo, 3);
    EXPECT_TRUE(Shown(combo));
    EXPECT_EQ(combo->text(), "3");
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i) {
        world.Step(1);
        peak = std::max(peak, combo->transform()->localScale().x);
    }
    EXPECT_GT(peak, 1.3f);

    // A zero breaks the row: the count returns to 0 and the label is hidden with its text set back
    // to 1, while the best is kept.
    GameStatisticsManager::Perfect(0);
    EXPECT_EQ(widget->combo, 0);
    EXPECT_FALSE(Shown(combo));
    EXPECT_EQ(combo->text(), "1");
    EXPECT_EQ(GameStatisticsManager::combo, 3) << "the best stays";
}

TEST_F(Score, ZoomModeShowsThePerfectsWithoutCounting) {
    Build(game::UIAnimType::Zoom);
    // Zoom mode shows the number it is handed, so a single call gives 4. Neither the widget's
    // count nor the best moves, which the last two checks confirm.
    GameStatisticsManager::Perfect(4);
    EXPECT_TRUE(Shown(combo));
    EXPECT_EQ(combo->text(), "4");
    GameStatisticsManager::Perfect(0);
    EXPECT_FALSE(Shown(combo));
    EXPECT_EQ(combo->text(), "-");
    EXPECT_EQ(widget->combo, 0);
    EXPECT_EQ(GameStatisticsManager::combo, 0);
}

}  // namespace
}  // namespace screens
