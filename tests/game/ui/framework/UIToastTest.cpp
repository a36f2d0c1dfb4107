// The toast, built in code as a designer would lay it out: a bar that slides down from above the
// screen, with an icon, a message, a close button and a loading cover.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/game/ui/framework/UiFrameworkFixture.h"

namespace uitest {
namespace {

using game::UIToast;
using S = UIAnimStatus;
using Kind = UIToast::ToastType;

// Makes a sprite that has nothing but a name, which is enough for the tests to tell by name which
// icon is on the bar.
engine::SpriteRef Named(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}

// Builds the toast by hand and keeps pointers to its parts, so that a test can ask for a message
// through the static calls and then look at the bar, the text, the icon and the cover directly.
// The world owns the objects; these pointers are only for looking.
struct ToastTest : FrameworkWorld {
    UIToast* toast = nullptr;
    engine::Text* text = nullptr;
    engine::GameObject* bar = nullptr;
    engine::GameObject* cover = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::HorizontalLayoutGroup* layout = nullptr;
    engine::Image* icon = nullptr;
    engine::Button* close = nullptr;
    std::vector<std::string> sounds;

    // The manager comes first because the toast hangs under it. The toast component is added after
    // its parts exist, and its fields are filled before any frame runs, so its start sees a
    // complete layout.
    ToastTest() {
        AddManager();
        engine::GameObject& root = Box("Toast", manager->gameObject(), {1080, 200});
        cover = &Box("Cover", &root, {1080, 1920});
        engine::GameObject& start = Box("StartPos", &root, {900, 120});
        // The bar rests at (0, 0) and this marker sits 300 above it. The tests take (0, 300) as
        // the hidden position and (0, 0) as the shown one.
        engine::RectTransform::Of(&start)->anchoredPosition({0, 300});
        bar = &Box("Bar", &root, {900, 120});
        group = &bar->Add<engine::CanvasGroup>();
        layout = &bar->Add<engine::HorizontalLayoutGroup>();
        icon = &Box("Icon", bar, {80, 80}).Add<engine::Image>();
        text = &Box("Message", bar, {700, 80}).Add<engine::Text>();
        close = &Box("Close", bar, {80, 80}).Add<engine::Button>();

        toast = &root.Add<UIToast>();
        toast->mainTransform = engine::RectTransform::Of(&root);
        toast->contentTransform = engine::RectTransform::Of(bar);
        toast->contentStartPos = engine::RectTransform::Of(&start);
        toast->contents = group;
        toast->horizontalLayoutGroup = layout;
        toast->message = text;
        toast->deActive = cover;
        toast->iconImage = icon;
        toast->closeButton = close;
        toast->iconNotification = Named("notice");
        toast->iconError = Named("error");
        toast->iconLoading = Named("loading");
        toast->soundNotification = "sfx_notice";
        toast->soundError = "sfx_error";
        // The hook is static but refers to this fixture's list. The constructor of the base
        // fixture clears it before each new toast fixture installs its own.
        UIToast::PlaySound = [this](const std::string& s) { sounds.push_back(s); };
    }
    // The toast's first frame (its start) comes before each test, unless a test says otherwise.
    void SetUp() override { world.Step(1); }

    // Reads the live position in the same coordinates as the start marker, since both hang under
    // the toast's root.
    glm::vec2 barPosition() const { return engine::RectTransform::Of(bar)->anchoredPosition(); }
};

// Runs the four kinds one after another on a single toast. Each case must end fully hidden,
// because the next one expects the bar to start again from the hidden position.
TEST_F(ToastTest, EachKindStaysForItsTimeThenSlidesAway) {
    // One row holds the call that raises the toast and what must follow from it: its kind, the
    // seconds it stays, the name of its icon and whether the cover is up.
    struct Case {
        std::function<void()> show;
        Kind kind;
        float seconds;
        std::string icon;
        bool coverUp;
    };
    const Case cases[] = {
        {[] { UIToast::ShowNotice("Let's GOOOO"); }, Kind::Notification, 3.0f, "notice", false},
        {[] { UIToast::ShowError("Don't do that!"); }, Kind::Error, 5.0f, "error", false},
        {[] { UIToast::ShowUnlock("Unlocked!", Named("prize")); }, Kind::Unlock, 5.0f, "prize", false},
        {[] { UIToast::ShowLoading("Loading...Please wait!!", 1.0f, nullptr); }, Kind::Loading, 1.0f,
         "loading", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UIToast::ToastTypeName(c.kind));
        c.show();
        // No frame has run since the call, so the status, the kind, the bar, its starting position
        // and the cover must all be set by the call itself.
        EXPECT_EQ(UIToast::Status, S::IsAnimationShow);
        EXPECT_EQ(UIToast::toastType, c.kind);
        EXPECT_TRUE(bar->activeSelf());
        EXPECT_TRUE(Near(barPosition(), {0, 300})) << "starts at the hidden position";
        EXPECT_EQ(cover->activeSelf(), c.coverUp);
        world.RunFor(0.25);
        EXPECT_EQ(UIToast::Status, S::IsShow);
        EXPECT_TRUE(Near(barPosition(), {0, 0}));
        EXPECT_EQ(icon->sprite()->name, c.icon);
        // For a notice of 3 s this checks at 0.25 + 2.6 = 2.85 s, when it must still be up, and
        // then at 3.25 s, when it must be gone. For the loading toast of 1 s the two moments are
        // 0.85 s and 1.25 s.
        world.RunFor(c.seconds - 0.4);
        EXPECT_EQ(UIToast::Status, S::IsShow) << "still up shortly before its time";
        world.RunFor(0.4);
        EXPECT_EQ(UIToast::Status, S::IsHide);
        EXPECT_FALSE(bar->activeSelf());
        EXPECT_FALSE(cover->activeSelf());
        EXPECT_TRUE(Near(barPosition(), {0, 300}));
    }
    // Four toasts give two sounds: the unlock and the loading kinds add nothing to the list.
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_notice", "sfx_error"}));
}

// The clock of a repeated message starts again at the repeat. The second call comes at 2 s, so the
// toast is due to leave at about 5 s and not at 3 s.
TEST_F(ToastTest, TheSameMessageAgainKeepsTheToastAndRestartsItsTime) {
    UIToast::ShowNotice("Let's GOOOO");
    world.RunFor(2.0);
    UIToast::ShowNotice("  Let's GOOOO ");  // trimmed, so the same text
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Sample mes... return"));
    world.RunFor(2.0);  // 4 s after the first: the first would be gone
    EXPECT_EQ(UIToast::Status, S::IsShow);
    // This makes 5.5 s in all, or 3.5 s after the repeat, which is enough for its 3 s and the
    // slide out.
    world.RunFor(1.5);
    EXPECT_EQ(UIToast::Status, S::IsHide);
    EXPECT_EQ(sounds.size(), 2u) << "the sound plays for the repeat too";
}

// A new text on a toast that is up is swapped by fading the contents, so the status must stay at
// IsShow in every frame.
TEST_F(ToastTest, ADifferentMessageFadesOutAndInWithoutLeavingTheScreen) {
    UIToast::ShowNotice("First");
    world.RunFor(0.3);
    std::vector<S> statuses;
    UIToast::ShowNotice("Second");
    bool dipped = false;
    // The dip lasts only a few frames, so the alpha is sampled after each one. At 60 frames a
    // second, 24 frames are 0.4 s, enough for the fade out and the fade in.
    for (int i = 0; i < 24; ++i) {
        world.Step(1);
        statuses.push_back(UIToast::Status);
        if (group->alpha() < 0.5f) dipped = true;
    }
    EXPECT_TRUE(dipped);
    EXPECT_EQ(text->text(), "Second");
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    // After the swap the text and the layout must both be left switched on, or the new message
    // would not be drawn or arranged.
    EXPECT_TRUE(text->enabled());
    EXPECT_TRUE(layout->enabled());
    for (S s : statuses) EXPECT_EQ(s, S::IsShow);
}

// The old icon and text have to stay until they have faded out, otherwise the new icon would flash
// up beside the old words.
TEST_F(ToastTest, AnotherKindSwapsItsIconTogetherWithItsText) {
    UIToast::ShowNotice("First");
    world.RunFor(0.3);
    UIToast::ShowError("Oops");
    // Read before any frame has run, so the request has been taken but nothing visible may have
    // changed yet.
    EXPECT_EQ(icon->sprite()->name, "notice") << "the old icon leaves with the old text";
    EXPECT_EQ(text->text(), "First");
    world.RunFor(0.4);
    EXPECT_EQ(icon->sprite()->name, "error");
    EXPECT_EQ(text->text(), "Oops");
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_notice", "sfx_error"})) << "each kind is heard at once";
}

// The scale is zero before the toast is asked for. Reaching IsShow proves that the slide ignores
// the time scale, and still being up after 10 s proves that the stay obeys it.
TEST_F(ToastTest, APausedGameKeepsTheToastUp) {
    engine::Time::timeScale(0.0f);
    UIToast::ShowNotice("Paused");
    world.RunFor(10.0);
    EXPECT_EQ(UIToast::Status, S::IsShow) << "it slid in on the real clock and its time stands still";
    engine::Time::timeScale(1.0f);
    // None of the 3 s was used up during the pause, so the whole stay and the slide out have to
    // fit into these 3.3 s.
    world.RunFor(3.3);
    EXPECT_EQ(UIToast::Status, S::IsHide);
}

// The cover belongs to the loading kind and not to the visible text: the contents have an alpha of
// zero and the layout is off, yet the status is IsShow and the cover is up.
TEST_F(ToastTest, AnEmptyMessageIsAnInvisibleBarButALoadingOneStillRaisesTheCover) {
    UIToast::ShowLoading("", 1.0f, nullptr);
    world.RunFor(0.3);
    EXPECT_EQ(UIToast::Status, S::IsShow);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(layout->enabled());
    EXPECT_TRUE(cover->activeSelf());
}

// Close and the close button are two different ways out. Close leaves a loading toast alone and
// hides a notice, while the button hides the loading toast as well.
TEST_F(ToastTest, CloseSparesALoadingToastAndTheCloseButtonHidesAnyToast) {
    UIToast::ShowLoading("Loading", 5.0f, nullptr);
    world.RunFor(0.3);
    toast->Close();
    // Only 0.8 s of the 5 s have passed by the end of this wait, so the click below is what hides
    // the toast, not its time running out.
    world.RunFor(0.5);
    EXPECT_EQ(UIToast::Status, S::IsShow);
    close->onClick.Invoke();
    world.RunFor(0.3);
    EXPECT_EQ(UIToast::Status, S::IsHide);

    UIToast::ShowNotice("Bye");
    world.RunFor(0.3);
    toast->Close();
    // A notice would stay for 3 s, so being hidden this early is the work of Close.
    world.RunFor(0.3);
    EXPECT_EQ(UIToast::Status, S::IsHide);
    UIToast::Hide(true);  // already hidden: nothing happens
    world.RunFor(0.3);
    EXPECT_EQ(UIToast::Status, S::IsHide);
    EXPECT_FALSE(bar->activeSelf());
}

// Covers the short time in which the stay is over but the bar has not yet reached its hidden
// position.
TEST_F(ToastTest, AMessageWhileTheBarSlidesAwayBringsItBack) {
    UIToast::ShowNotice("One");
    world.RunFor(3.05);  // time is up: the bar is on its way out
    // The status stays at IsShow during the slide out and turns to IsHide only at its end. The
    // assert stops the test if the wait above has missed that moment.
    ASSERT_EQ(UIToast::Status, S::IsShow);
    UIToast::ShowNotice("Two");
    // Long enough for the old slide out to have finished, so a hide that was not cancelled would
    // show up here.
    world.RunFor(0.5);
    EXPECT_EQ(UIToast::Status, S::IsShow);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(text->text(), "Two");
    EXPECT_TRUE(Near(barPosition(), {0, 0}));
}

// Seven calls bring the index back to 0, so the eighth shows the same sample as a call made at
// index 0. No frame runs between the calls, so the text of the last request must be the one that
// stays.
TEST_F(ToastTest, TheTestButtonCyclesThroughItsSamples) {
    for (int i = 0; i < 7; ++i) toast->Test();
    EXPECT_EQ(toast->indexTest, 0);
    toast->Test();
    world.RunFor(0.5);
    EXPECT_EQ(text->text(), "With music we are the one!");
}

// The start-up loading message is asked for before the toast has run its first frame.
struct ToastBeforeItsFirstFrame : ToastTest {
    // Leaves out the first frame of the base fixture. The toast is built and can be called, but
    // its start has not run yet.
    void SetUp() override {}
};

// The start of the toast runs while a message is already up, so it must not reset the bar or the
// cover to their hidden state.
TEST_F(ToastBeforeItsFirstFrame, AnEarlyMessageStaysUpAndLaterOnesShowOnTheSameBar) {
    UIToast::ShowLoading("Loading...Please wait!!", 3.0f, nullptr);
    world.RunFor(0.3);  // the toast's start runs in the first of these frames
    EXPECT_EQ(UIToast::Status, S::IsShow);
    EXPECT_TRUE(bar->activeInHierarchy()) << "the start must not put away a bar that is up";
    EXPECT_TRUE(cover->activeSelf()) << "nor the loading cover of the message on it";
    EXPECT_EQ(text->text(), "Loading...Please wait!!");

    // The sprite passed here takes the place of the toast's own loading icon. The kind is the same
    // as before but the text is new, so the bar stays up and its contents are swapped.
    UIToast::ShowLoading("A tip", 5.0f, Named("tip"));
    world.RunFor(0.5);
    EXPECT_TRUE(bar->activeInHierarchy());
    EXPECT_EQ(text->text(), "A tip");
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(icon->sprite()->name, "tip");
    // This comes to 5.5 s after the second message, past its 5 s. The first message's 3 s no
    // longer count.
    world.RunFor(5.0);
    EXPECT_EQ(UIToast::Status, S::IsHide);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_FALSE(cover->activeSelf());
}

// Uses no fixture, so there is no toast in this test and the static calls find no instance. Each
// of the three must log exactly one warning, and IconTip must give null.
TEST(ToastWithoutComponent, EveryCallWarnsAndDoesNothing) {
    engine::ScopedLogCapture log;
    // The fixtures switch the console off and on by themselves. Without one, the test has to do
    // both.
    engine::Log::ConsoleEnabled(false);
    UIToast::ShowNotice("nobody");
    UIToast::ShowError("nobody");
    UIToast::Hide(true);
    EXPECT_EQ(log->Count(engine::LogLevel::Warning, "[UIToast]  instance NULL"), 3);
    EXPECT_EQ(UIToast::IconTip(), nullptr);
    engine::Log::ConsoleEnabled(true);
}

}  // namespace
}  // namespace uitest
