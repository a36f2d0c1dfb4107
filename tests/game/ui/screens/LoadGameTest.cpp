// The loading screen: the bar at a fraction of a span or creeping on, the percentage that never
// shows 100, the view reset on every show, and the roll-back down to empty.
#include <gtest/gtest.h>

#include "game/ui/screens/UILoadGame.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace screens {
namespace {

using game::UILoadGame;

// Static calls on UILoadGame move one shared bar value, and the screen, if there is one, copies it
// to a ring, a slider and a percent label. The fixture wires such a screen and wakes it, then the
// tests call Process, Init or DoRollBack and read back both the value and the widgets. The value
// is static and belongs to no screen object, so it can move even after the screen is destroyed.
struct Loading : ScreensWorld {
    UILoadGame* screen = nullptr;
    engine::Text *status = nullptr, *percent = nullptr;
    engine::Image* ring = nullptr;
    engine::Slider* slider = nullptr;
    Loading() {
        // Built inactive, so the screen finds its widgets already wired when SetActive(true) wakes
        // it.
        engine::GameObject& g = Inactive("LoadGame", nullptr, {1080, 1920});
        screen = &g.Add<UILoadGame>();
        screen->anim = &Anim(g);
        screen->statusLabel = status = &Label("Status", &g);
        screen->percentLabel = percent = &Label("Percent", &g);
        screen->imageTimer = ring = &Fill("Ring", &g);
        screen->processSlider = slider = &Box("Slider", &g).Add<engine::Slider>();
        g.SetActive(true);
        world.Step(1);
    }
    // Holds only while the widgets follow the value; a negative value parts them, so that test
    // reads each one by itself.
    void ExpectBar(float v) {
        EXPECT_NEAR(UILoadGame::currentProcess, v, 1e-5f);
        EXPECT_NEAR(ring->fillAmount(), v, 1e-5f);
        EXPECT_NEAR(slider->value(), v, 1e-5f);
    }
};

TEST_F(Loading, ProcessPutsTheBarAtItsFractionOfTheSpan) {
    struct Case {
        float start, end, process;
        std::string status;
        float bar;
        std::string percent, line;
    };
    // The bar is start + (end - start) * process: 0.2 + 0.6 * 0.5 = 0.5 in the first row. An empty
    // status falls back to the default line, and a process of 0 gives the start itself.
    const Case cases[] = {{0.2f, 0.8f, 0.5f, "x", 0.5f, "50", "x"},
                          {0.0f, 0.5f, 0.4f, "", 0.2f, "20", UILoadGame::kDefaultStatus},
                          {0.5f, 1.0f, 0.0f, "Stage", 0.5f, "50", "Stage"}};
    for (const Case& c : cases) {
        UILoadGame::Process(c.start, c.end, c.process, c.status);
        ExpectBar(c.bar);
        EXPECT_EQ(percent->text(), c.percent);
        EXPECT_EQ(status->text(), c.line);
    }
}

TEST_F(Loading, CreepingFillsTheBarInAboutThirtyFourStepsAndNeverShowsAHundred) {
    int steps = 0;
    std::string beforeFull;
    // A process of -1 creeps by 0.03 a call: 33 calls reach 0.99 and the 34th passes 1. The cap of
    // 100 ends the loop if the bar stops moving.
    while (UILoadGame::currentProcess < 1.0f && steps < 100) {
        // Read before the step, so after the loop it holds the text from just before the bar
        // filled.
        beforeFull = percent->text();
        UILoadGame::Process(0.0f, 1.0f, -1.0f, "");
        ++steps;
    }
    EXPECT_EQ(steps, 34);
    EXPECT_EQ(percent->text(), beforeFull) << "the step past full leaves the number as it was";
    // 33 float additions of 0.03 may land a hair under 0.99, so 98 passes as well.
    EXPECT_GE(std::stoi(beforeFull), 98);
    EXPECT_LE(std::stoi(beforeFull), 99);
    UILoadGame::ResetView();
    UILoadGame::Process(0.0f, 1.0f, 0.42f, "");
    UILoadGame::Process(0.0f, 1.0f, 1.0f, "");
    EXPECT_EQ(percent->text(), "42") << "a full bar keeps its last number";
    ExpectBar(1.0f);
}

TEST_F(Loading, ANegativeValueShowsNothing) {
    UILoadGame::Process(0.0f, 1.0f, 0.3f, "a");
    // Only the value takes -0.5, which is plain span arithmetic and not the creep that -1 asks
    // for; label and ring keep what the call before left.
    UILoadGame::Process(0.0f, 1.0f, -0.5f, "b");
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, -0.5f);
    EXPECT_EQ(status->text(), "a");
    EXPECT_NEAR(ring->fillAmount(), 0.3f, 1e-5f);
}

TEST_F(Loading, EveryShowStartsFromAnEmptyBar) {
    UILoadGame::Process(0.0f, 1.0f, 0.7f, "busy");
    bool shown = false;
    // The reset happens inside Init, so the checks below need no step, while the action waits for
    // the animation.
    UILoadGame::Init(true, [&] { shown = true; });
    ExpectBar(0.0f);
    EXPECT_EQ(percent->text(), "0");
    EXPECT_EQ(status->text(), "");
    EXPECT_FALSE(shown) << "the action waits for the show";
    ASSERT_TRUE(Until([&] { return shown; }));
    EXPECT_EQ(screen->anim->Status(), game::UIAnimStatus::IsShow);
    bool hidden = false;
    UILoadGame::Init(false, [&] { hidden = true; });
    ASSERT_TRUE(Until([&] { return hidden; }));
    EXPECT_EQ(screen->anim->Status(), game::UIAnimStatus::IsHide);
}

TEST_F(Loading, RollBackFromHalfTakesTwentySixFramesAndEndsWithItsStatus) {
    UILoadGame::Init(true, nullptr);
    world.RunFor(0.5);
    UILoadGame::Process(0.0f, 1.0f, 0.5f, "");
    bool done = false;
    // Starting the routine already takes a tenth of 0.5, so the first text read is 45 and not 50.
    screen->StartRoutine(UILoadGame::DoRollBack([&] { done = true; }, true, "Failed"));
    std::vector<std::string> shown{percent->text()};
    int steps = 1;  // the routine takes its first step as it starts
    // From 0.5, 16 frames of a tenth leave about 0.093; from there the floor of 0.01 a frame
    // applies, and ten more frames bring it below zero, which makes 26.
    while (UILoadGame::currentProcess > 0.0f && steps < 100) {
        world.Step(1);
        ++steps;
        shown.push_back(percent->text());
    }
    EXPECT_EQ(steps, 26);
    EXPECT_EQ(shown.back(), "!?") << "on the frame the value drops below zero";
    EXPECT_EQ(shown[0], "45");
    EXPECT_EQ(shown[shown.size() - 2], "0");
    // A tenth of what is left each frame, at least a hundredth: it slows as it falls.
    EXPECT_EQ(status->text(), "Failed");
    ASSERT_TRUE(Until([&] { return done; }));
    EXPECT_EQ(screen->anim->Status(), game::UIAnimStatus::IsHide);
}

TEST_F(Loading, RollBackWithoutAutoHideNeverRunsItsAction) {
    UILoadGame::Init(true, nullptr);
    world.RunFor(0.5);
    UILoadGame::Process(0.0f, 1.0f, 0.2f, "");
    bool done = false;
    screen->StartRoutine(UILoadGame::DoRollBack([&] { done = true; }, false, ""));
    // From 0.2 the bar needs about 17 frames, so a second leaves ample time for a wrongly run
    // action to show.
    world.RunFor(1.0);
    EXPECT_LE(UILoadGame::currentProcess, 0.0f);
    EXPECT_FALSE(done);
    EXPECT_EQ(screen->anim->Status(), game::UIAnimStatus::IsShow);
    EXPECT_EQ(status->text(), "") << "an empty status empties the line at the end";
}

TEST_F(Loading, WithoutAScreenTheBarStillMovesAndActionsStillRun) {
    engine::Destroy(screen->gameObject());
    // The step lets the destruction take effect before the static calls are made.
    world.Step(1);
    bool done = false;
    UILoadGame::Init(true, [&] { done = true; });
    // With no animation to wait for, the action runs inside Init itself.
    EXPECT_TRUE(done);
    UILoadGame::Process(0.0f, 1.0f, -1.0f, "");
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.03f);
}

}  // namespace
}  // namespace screens
