// The testers' overlay (the secret button, the switch kept under the overlay's name, the in-game
// log) and the automatic test play.
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/debug/AutoPlayTesting.h"
#include "game/util/LocalClock.h"
#include "tests/game/core/FlowFixture.h"

namespace flow {
namespace {

using game::DebugMode;

// Builds a small UI by hand, a canvas with a UI manager, a toast and on request a debug overlay,
// and checks what the overlay shows, stores and logs. Tests drive the overlay through its own
// buttons and toggles and read the result from the static state of DebugMode and UIToast, from the
// preferences and from the captured engine log. The overlay is assembled while inactive and wakes
// only once its controls are in place, so a test must set up whatever it should find on waking
// before calling Overlay.
struct DebugTools : FlowWorld {
    game::UIToast* toast = nullptr;
    engine::GameObject* uiRoot = nullptr;

    DebugTools() {
        auto& canvas = world.Spawn("Canvas").Add<engine::Canvas>();
        uiRoot = &world.Spawn("UIRoot", *canvas.gameObject());
        engine::RectTransform::Of(uiRoot)->Stretch();
        uiRoot->Add<game::UIManager>();
        engine::GameObject& t = Child("Toast", *uiRoot);
        engine::GameObject& bar = Child("Bar", t);
        toast = &t.Add<game::UIToast>();
        toast->mainTransform = engine::RectTransform::Of(&t);
        toast->contentTransform = engine::RectTransform::Of(&bar);
        toast->contents = &bar.Add<engine::CanvasGroup>();
        toast->horizontalLayoutGroup = &bar.Add<engine::HorizontalLayoutGroup>();
        toast->message = &Child("Message", bar).Add<engine::Text>();
        // One frame lets the new components start before a test uses the toast.
        world.Step(1);
    }

    // Makes a UI object with a fixed size under the parent. The active flag is set before
    // parenting, so a child meant to be hidden is never active in the tree.
    engine::GameObject& Child(const std::string& name, engine::GameObject& parent, bool active = true) {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->SetActive(active);
        g->transform()->SetParent(parent.transform(), false);
        engine::RectTransform::Of(g)->sizeDelta({200, 140});
        return *g;
    }

    // The overlay the way the start-up scene holds it; fields set before it wakes.
    DebugMode& Overlay(const std::string& name = "DebugMode") {
        engine::GameObject& root = *engine::GameObject::Create(name);
        root.SetActive(false);
        root.transform()->SetParent(uiRoot->transform(), false);
        auto& d = root.Add<DebugMode>();
        d.buttonDebugModeButton = &Child("SecretButton", root).Add<engine::Button>();
        d.debugModeToggle = &Child("DebugToggle", root).Add<engine::Toggle>();
        // The group and the log panel start hidden, so a test that finds either one active knows
        // that the overlay switched it on.
        engine::GameObject& group = Child("DebugGroup", root, false);
        d.debugGroup = {&group};
        d.sendDebugButton = &Child("SendLog", group).Add<engine::Button>();
        d.showLogPanelToggle = &Child("ShowLog", group).Add<engine::Toggle>();
        d.textWinLose = &Child("WinLose", group).Add<engine::Text>();
        engine::GameObject& panel = Child("LogPanel", root, false);
        d.logPanel = &panel;
        d.textLog = &Child("Text", panel).Add<engine::Text>();
        root.SetActive(true);
        return d;
    }

    // Calls the click handler directly. Unlike FlowWorld::Click it does not look at whether the
    // button is active or interactable.
    static void Press(engine::Button& b) {
        engine::PointerEventData e;
        b.OnPointerClick(e);
    }
};

TEST_F(DebugTools, TheTenthClickOnTheSecretButtonRevealsDebugModeAndLaterClicksRepeatTheToast) {
    DebugMode& d = Overlay();
    ASSERT_FALSE(DebugMode::IsDebugMode());
    EXPECT_FALSE(d.debugModeToggle->gameObject()->activeSelf()) << "hidden while off";
    for (int i = 0; i < 9; ++i) Press(*d.buttonDebugModeButton);
    world.Step(1);
    EXPECT_FALSE(DebugMode::IsDebugMode());
    EXPECT_EQ(game::UIToast::Status, game::UIAnimStatus::IsHide) << "nine clicks show nothing";

    Press(*d.buttonDebugModeButton);
    world.RunFor(0.5);
    EXPECT_TRUE(DebugMode::IsDebugMode());
    EXPECT_EQ(toast->message->text(), "Debug mode is show!");
    EXPECT_EQ(game::UIToast::toastType, game::UIToast::ToastType::Loading);
    EXPECT_TRUE(d.debugModeToggle->gameObject()->activeSelf());
    EXPECT_TRUE(d.debugModeToggle->isOn());
    EXPECT_TRUE(d.debugGroup[0]->activeSelf());
    EXPECT_EQ(d.textWinLose->text(), "WS:0  LS:0");

    // The eleventh click shows the toast again: its three seconds start over.
    world.RunFor(2.0);
    // The toast's remaining time counts down from three. Measured from the tenth click, 0.5 and
    // 2.0 seconds have gone by, leaving roughly 0.5; a restart brings it back close to 3, well
    // past 0.5 + 1.5 = 2.0.
    const float left = game::UIToast::elapsedTime;
    Press(*d.buttonDebugModeButton);
    world.Step(1);
    EXPECT_GT(game::UIToast::elapsedTime, left + 1.5f);
}

TEST_F(DebugTools, TheSwitchIsKeptUnderTheOverlaysNameAndComesBackOnTheNextLaunch) {
    {
        DebugMode& d = Overlay("DebugOverlay");
        d.debugModeToggle->isOn(true);  // the tester flips the switch
        EXPECT_TRUE(DebugMode::IsDebugMode());
        // The default of -1 tells a key that was never written apart from a stored 0.
        EXPECT_EQ(engine::Prefs::GetInt("DebugOverlay", -1), 1);
        engine::Destroy(d.gameObject());
        // Gives the destroyed overlay a frame to go before the next one is made.
        world.Step(1);
    }
    engine::Prefs::Reload();  // the next launch reads the preferences from disk
    // The flag is static and still on from the first half. Turned off here, it can only come back
    // on through the stored preference.
    DebugMode::IsDebugMode(false);
    struct Case {
        const char* name;
        bool on;
    };
    // The order matters: the first overlay leaves the flag on, so the second, which has nothing
    // stored under its name, must turn it off itself.
    for (Case c : {Case{"DebugOverlay", true}, Case{"OtherOverlay", false}}) {
        SCOPED_TRACE(c.name);
        DebugMode& d = Overlay(c.name);
        EXPECT_EQ(DebugMode::IsDebugMode(), c.on);
        EXPECT_EQ(d.debugModeToggle->gameObject()->activeSelf(), c.on);
        EXPECT_EQ(d.debugModeToggle->isOn(), c.on);
        EXPECT_EQ(d.debugGroup[0]->activeSelf(), c.on);
        engine::Destroy(d.gameObject());
        world.Step(1);
    }
}

TEST_F(DebugTools, TheLogKeepsTheNewestLinesFirstAndFramesErrors) {
    // Pinned at 19:05:09, so every line carries the stamp 07:05:09 PM and whole strings can be
    // compared.
    game::LocalClock::Pin(game::LocalClock::FromDate(2024, 5, 1, 19, 5, 9));
    DebugMode& d = Overlay();
    // Drops whatever was logged while the overlay woke, so the counts below start at zero.
    DebugMode::events.clear();
    DebugMode::LogError("boom");
    // An error takes three entries, the line itself with a separator on either side.
    ASSERT_EQ(DebugMode::events.size(), 3u);
    EXPECT_EQ(DebugMode::events[0], DebugMode::kSeparator);
    EXPECT_EQ(DebugMode::events[1], "07:05:09 PM - [ERROR] - boom\n");
    EXPECT_EQ(DebugMode::events[2], DebugMode::kSeparator);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "boom"));

    DebugMode::events.clear();
    for (int i = 0; i < 20; ++i) DebugMode::Log("line " + std::to_string(i));
    DebugMode::Log(21);  // any value, by its text
    ASSERT_EQ(DebugMode::events.size(), 20u) << "the oldest line made room";
    EXPECT_EQ(DebugMode::events.front(), "07:05:09 PM - 21\n");
    EXPECT_EQ(DebugMode::events.back(), "07:05:09 PM - line 1\n");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(d.textLog->text().rfind("07:05:09 PM - 21\n07:05:09 PM - line 19\n", 0), 0u);

    // Hiding the panel empties the log; showing it again shows only what came since.
    d.showLogPanelToggle->isOn(true);
    EXPECT_TRUE(d.logPanel->activeSelf());
    d.showLogPanelToggle->isOn(false);
    EXPECT_FALSE(d.logPanel->activeSelf());
    EXPECT_TRUE(DebugMode::events.empty());
    // Logged while the panel is hidden: the line is still kept and appears when the panel is next
    // shown.
    DebugMode::Log("after");
    d.showLogPanelToggle->isOn(true);
    EXPECT_EQ(d.textLog->text(), "07:05:09 PM - after\n");
    // ResetStatics does not touch the clock, so the pin has to come off here or later tests would
    // run at this time.
    game::LocalClock::Unpin();
}

TEST_F(DebugTools, WithoutTheOverlayALineOnlyReachesTheEngineLog) {
    DebugMode::Log("quiet");
    EXPECT_TRUE(DebugMode::events.empty());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "quiet"));
}

TEST_F(DebugTools, MissingControlsAreReportedAndLeftUnwired) {
    engine::GameObject& g = *engine::GameObject::Create("Bare");
    // The object is active, so the component wakes as it is added and the warnings are expected
    // without a step.
    g.Add<DebugMode>();
    for (const char* w : {"[UILog] showLogPanel is NULL", "[UILog] sendDebugButton is NULL",
                          "[UILog] buttonDebugModeButton is NULL"})
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, w)) << w;
}

// Covers the turns of the clock: hour 0 reads as 12 AM, 12 stays 12 but becomes PM, and 23 becomes
// 11 PM. Single digits are padded with a zero.
TEST(DebugTimes, TwelveHourClockWithMarker) {
    struct Case {
        int h, m, s;
        const char* want;
    };
    for (Case c : {Case{0, 0, 0, "12:00:00 AM"}, Case{9, 7, 3, "09:07:03 AM"}, Case{12, 30, 0, "12:30:00 PM"},
                   Case{23, 59, 59, "11:59:59 PM"}})
        EXPECT_EQ(DebugMode::FormatTime(game::LocalClock::FromDate(2024, 1, 2, c.h, c.m, c.s), "hh:mm:ss tt"),
                  c.want);
}

TEST_F(DebugTools, AutoPlaySkipsTheMenusInitThenPlayAFrameLater) {
    world.Spawn("GameStateManager").Add<GameStateManager>();
    world.Step(1);
    // Created after the manager's first frame, so the record holds only what the automatic play
    // sets off.
    StateRecord states;
    world.Spawn("AutoPlay").Add<game::AutoPlayTesting>();
    world.Step(1);
    ASSERT_EQ(states.entries.size(), 1u);
    EXPECT_EQ(states.entries[0].state, GameState::Init);
    // Init and Play must fall in separate frames; the count of one above would fail if both came
    // in the same step.
    world.Step(1);
    ASSERT_EQ(states.entries.size(), 2u);
    EXPECT_EQ(states.entries[1].state, GameState::Play);
    EXPECT_EQ(states.entries[1].last, GameState::Init);
}

}  // namespace
}  // namespace flow
