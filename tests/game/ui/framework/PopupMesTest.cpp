// The message popup: texts, the two buttons with their actions (pressed for real through the
// pointer), closing on a press and on the back key when allowed.
#include <gtest/gtest.h>

#include "engine/input/SyntheticInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/PopupMes.h"
#include "tests/game/ui/framework/UiFrameworkFixture.h"

namespace uitest {
namespace {

using game::PopupMes;
using S = UIAnimStatus;

// Builds the popup by hand and wires its fields as a scene would: title, message, and two buttons
// with a label each. The pointers are borrowed from objects in the world.
struct PopupTest : FrameworkWorld {
    PopupMes* popup = nullptr;
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;

    PopupTest() {
        // The manager comes first because the popup's root is placed under its object.
        AddManager();
        engine::GameObject& root = Box("PopupMes", manager->gameObject(), {800, 600});
        root.Add<engine::Image>();  // the panel catches presses that miss the buttons
        popup = &root.Add<PopupMes>();
        popup->title = &Box("Title", &root, {700, 80}).Add<engine::Text>();
        popup->message = &Box("Message", &root, {700, 300}).Add<engine::Text>();
        engine::GameObject& yesObj = Box("Yes", &root, {200, 100});
        // The press test repeats this offset and that of the other button as its tap points, so
        // moving a button here means changing the taps too.
        engine::RectTransform::Of(&yesObj)->anchoredPosition({-200, -220});
        yesObj.Add<engine::Image>();
        yes = &yesObj.Add<engine::Button>();
        popup->confirmButton = yes;
        popup->confirmLabel = &Box("YesLabel", &yesObj, {200, 100}).Add<engine::Text>();
        engine::GameObject& noObj = Box("No", &root, {200, 100});
        engine::RectTransform::Of(&noObj)->anchoredPosition({200, -220});
        noObj.Add<engine::Image>();
        no = &noObj.Add<engine::Button>();
        popup->cancelButton = no;
        popup->cancelLabel = &Box("NoLabel", &noObj, {200, 100}).Add<engine::Text>();
        // One step takes the new objects through a first frame before a test calls Show.
        world.Step(1);
    }
    UIAnimation& anim() { return *popup->anim(); }
    // The screen point of a button (canvas scale 1, origin at the screen centre).
    static glm::vec2 At(glm::vec2 canvas) { return canvas + glm::vec2(540.0f, 960.0f); }
};

TEST_F(PopupTest, ShowsItsTextsAsAPopupAndAPressRunsThatActionOnceAndCloses) {
    struct Case {
        bool pressYes;
        int yesRuns, noRuns;
    };
    // Both cases use the same popup, so the second also shows that it opens again after closing,
    // with new actions in place of the old ones.
    for (const Case c : {Case{true, 1, 0}, Case{false, 0, 1}}) {
        SCOPED_TRACE(c.pressYes ? "yes" : "no");
        int yesRuns = 0, noRuns = 0;
        PopupMes::Show(
            "New version avaiable!", "Please update", "Update", [&] { ++yesRuns; }, "Later",
            [&] { ++noRuns; }, true);
        // Gives the show animation time to end before the status is read.
        world.RunFor(0.4);
        EXPECT_EQ(anim().Status(), S::IsShow);
        EXPECT_EQ(popup->title->text(), "New version avaiable!");
        EXPECT_EQ(popup->message->text(), "Please update");
        EXPECT_EQ(popup->confirmLabel->text(), "Update");
        EXPECT_EQ(popup->cancelLabel->text(), "Later");
        EXPECT_EQ(UIManager::CurPopup(), &anim()) << "registered as a popup";

        engine::SyntheticInput::Tap(At(c.pressYes ? glm::vec2(-200, -220) : glm::vec2(200, -220)));
        engine::SyntheticInput::Play(world);
        // The counts are read before the hide animation has been given time to run, so the action
        // must run on the press itself and not once the popup is hidden.
        EXPECT_EQ(yesRuns, c.yesRuns);
        EXPECT_EQ(noRuns, c.noRuns);
        world.RunFor(0.4);
        EXPECT_EQ(anim().Status(), S::IsHide);
        EXPECT_FALSE(popup->gameObject()->activeSelf());
        popup->Confirm();  // a late second press does nothing
        popup->Cancel();
        // The sum covers both buttons, so a late press that ran either action would make it 2.
        EXPECT_EQ(yesRuns + noRuns, 1);
    }
}

// The refused case comes first and leaves the popup open, so it has to be closed by hand before
// the next pass.
TEST_F(PopupTest, TheBackKeyClosesItOnlyWhenAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        int noRuns = 0;
        PopupMes::Show(
            "Quit?", "", "Yes", nullptr, "No", [&] { ++noRuns; }, allowed);
        world.RunFor(0.4);
        engine::SyntheticInput::PressKey(engine::Key::Escape);
        engine::SyntheticInput::Play(world);
        world.RunFor(0.4);
        EXPECT_EQ(anim().Status(), allowed ? S::IsHide : S::IsShow);
        EXPECT_EQ(noRuns, allowed ? 1 : 0) << "the back key answers as the cancel button";
        if (!allowed) {
            // Closes the popup through its cancel button. This must happen while this pass's
            // noRuns is alive, because the action refers to it.
            no->onClick.Invoke();
            world.RunFor(0.4);
        }
    }
}

TEST_F(PopupTest, AnActionThatOpensAnotherMessageShowsItOnceThisOneHasClosed) {
    int second = 0;
    PopupMes::Show(
        "One", "first", "Next",
        [&] {
            // This runs while the first message is still on its way out, on the same popup
            // component, so the second message has to wait for the hide to finish.
            PopupMes::Show(
                "Two", "second", "OK", [&] { ++second; }, "", nullptr, false);
        },
        "", nullptr, false);
    world.RunFor(0.4);
    EXPECT_FALSE(no->gameObject()->activeSelf()) << "no label, no button";
    popup->Confirm();
    // Twice the usual wait, because the first message has to hide before the second can show.
    world.RunFor(0.8);
    EXPECT_EQ(anim().Status(), S::IsShow);
    EXPECT_EQ(popup->title->text(), "Two");
    // The second message's own action must be in place by now, not the one that opened it.
    popup->Confirm();
    EXPECT_EQ(second, 1);
}

// A plain test without the fixture, so no popup exists for Show to find.
TEST(PopupWithoutComponent, ShowWarnsAndDoesNothing) {
    engine::ScopedLogCapture log;
    // Keeps the expected warning out of the test output. The switch is global, so it is turned on
    // again at the end; the check in between is an EXPECT, which does not leave the test early.
    engine::Log::ConsoleEnabled(false);
    PopupMes::Show("t", "m", "a", nullptr, "b", nullptr, true);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "[PopupMes] instance NULL"));
    engine::Log::ConsoleEnabled(true);
}

}  // namespace
}  // namespace uitest
