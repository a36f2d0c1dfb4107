// The small widgets: switches and sliders kept under their object's names, the vibration
// switch, number labels, animated sets by quality, stage buttons and text re-fitting.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/services/DeviceInfo.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioTypes.h"
#include "game/localization/LocalizedManager.h"
#include "game/state/GameStateManager.h"
#include "game/ui/framework/ContentSizeHelper.h"
#include "game/ui/framework/QualityManager.h"
#include "game/ui/framework/UISlider.h"
#include "game/ui/framework/UIStageBtn.h"
#include "game/ui/framework/UIToggle.h"
#include "game/ui/framework/UIVibrate.h"
#include "game/ui/framework/WidgetTypes.h"
#include "tests/support/ScratchForThisTest.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

// Gives each test its own preferences folder and a world that can be thrown away and rebuilt, so
// that saving and loading can be tested as if the game had been closed and opened again.
class Widgets : public ::testing::Test {
protected:
    // The path must be set before the preferences are reloaded, so that they are read from the
    // scratch folder. Restart comes last because it builds the world on top of these settings.
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(dir_);
        engine::Prefs::Reload();
        LocalizedManager::Reload();
        engine::Log::ConsoleEnabled(false);
        Restart();
    }
    void TearDown() override {
        // The world goes first, so that its widgets are destroyed while the scratch folder and the
        // statics they use are still in place.
        world_.reset();
        QualityManager::quality(QualityManager::Quality::Normal);
        engine::Time::timeScale(1.0f);
        // A test may have put lambdas in here that refer to its own local variables, so they must
        // not stay for the next one.
        UIStageBtn::data = {};
        engine::Log::ConsoleEnabled(true);
        engine::Prefs::Reload();
        engine::Paths::Reset();
    }
    // A new run: a fresh world, and preferences read back from disk.
    void Restart() {
        // The old world is destroyed before the preferences are read again, so nothing an old
        // widget does at its end can touch the new run. References to widgets made earlier are
        // dead after this call.
        world_.reset();
        engine::Prefs::Reload();
        world_ = std::make_unique<engine::testing::World>();
        engine::InstallTweens(*world_);
    }
    // Makes a switch with its label, named after the object because that name is the key it is
    // saved under. The first state is set without notifying, so it does not count as a change by
    // the player. The component starts only at the next Step, which leaves time to change its
    // fields.
    UIToggle& Switch(const std::string& name, bool initially, bool vibrate = false) {
        auto& g = world_->Spawn(name);
        g.Add<engine::Toggle>().SetIsOnWithoutNotify(initially);
        auto& label = world_->Spawn(name + "Label").Add<engine::Text>();
        // Both kinds are used through the base type, so the same fields are filled for a plain
        // switch and for the vibration one.
        UIToggle* t = vibrate ? &g.Add<UIVibrate>() : &g.Add<UIToggle>();
        t->status = &label;
        t->keyOn = "base_On";
        t->keyOff = "base_Off";
        return *t;
    }
    // The slider's counterpart of Switch: the value is set without notifying, and the object's
    // name is again the key. The label is filled once the world has stepped.
    UISlider& NewSlider(const std::string& name, float value) {
        auto& g = world_->Spawn(name);
        g.Add<engine::Slider>().SetValueWithoutNotify(value);
        auto& s = g.Add<UISlider>();
        s.valueText = &world_->Spawn(name + "Label").Add<engine::Text>();
        return s;
    }

    // Declared before the world, so it is destroyed after it. The folder therefore outlives every
    // widget that might still write to it.
    const engine::testing::ScratchDir dir_ = engine::testing::ScratchForThisTest();
    engine::ScopedLogCapture log_;
    std::unique_ptr<engine::testing::World> world_;
};

// Saves two switches, starts a new run and gives each the opposite state from the one stored. Only
// a real load can then produce the expected result.
TEST_F(Widgets, SwitchesComeBackAsThePlayerLeftThem) {
    UIToggle& music = Switch("MusicToggle", false);
    UIToggle& sound = Switch("SoundToggle", true);
    std::vector<bool> heard;
    auto ear = engine::Delegate<void(bool)>([&](bool v) { heard.push_back(v); });
    music.OnChanged.Add(ear);
    // The listener is already attached while the switches start, so the list checked below also
    // proves that starting is not reported as a change.
    world_->Step();
    EXPECT_EQ(music.status->text(), "OFF");
    EXPECT_EQ(sound.status->text(), "ON");

    music.toggle->isOn(true);  // as a click does
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(music.status->text(), "ON");
    sound.toggle->isOn(false);

    Restart();
    EXPECT_EQ(engine::Prefs::GetInt("MusicToggle", -1), 1) << "saved to disk at once";
    EXPECT_EQ(engine::Prefs::GetInt("SoundToggle", -1), 0);
    // The first argument after the name is what the scene would hold. The stored 1 must win over
    // this false, and the stored 0 over the true of the next switch.
    UIToggle& music2 = Switch("MusicToggle", false);
    UIToggle& sound2 = Switch("SoundToggle", true);
    UIToggle& fresh = Switch("NewToggle", true);
    std::vector<bool> heard2;
    auto ear2 = engine::Delegate<void(bool)>([&](bool v) { heard2.push_back(v); });
    music2.OnChanged.Add(ear2);
    world_->Step();
    EXPECT_TRUE(music2.isOn());
    EXPECT_FALSE(sound2.isOn());
    EXPECT_TRUE(fresh.isOn()) << "nothing stored: the control's own state";
    EXPECT_EQ(music2.status->text(), "ON");
    EXPECT_TRUE(heard2.empty()) << "restoring is not a change";
}

// The flag is cleared before the first frame, so the switch neither loads at its start nor saves
// when it is changed.
TEST_F(Widgets, ASwitchWithoutAutoSaveKeepsNothing) {
    UIToggle& t = Switch("Quiet", false);
    t.autoSaveLoad = false;
    world_->Step();
    t.isOn(true);
    Restart();
    EXPECT_FALSE(engine::Prefs::HasKey("Quiet"));
}

TEST_F(Widgets, TheVibrationSwitchBuzzesOnlyWhenOn) {
    // A plain switch is made first to show that the shared instance moves on to the one made
    // later.
    Switch("Music", true);
    UIToggle& vibrate = Switch("Vibrate", false, true);
    world_->Step();
    ASSERT_EQ(UIToggle::instance.get(), &vibrate) << "the last switch made";
    // The counter is shared by the whole program and may not be zero here, so each check is made
    // relative to this reading.
    const int before = engine::DeviceInfo::vibrateRequests();
    UIVibrate::Vibrate();
    EXPECT_EQ(engine::DeviceInfo::vibrateRequests(), before) << "off: no buzz";
    vibrate.isOn(true);
    EXPECT_EQ(engine::DeviceInfo::vibrateRequests(), before + 1) << "switching on buzzes once";
    UIVibrate::Vibrate();
    EXPECT_EQ(engine::DeviceInfo::vibrateRequests(), before + 2);
    // Neither switching off nor the call after it may raise the count.
    vibrate.isOn(false);
    UIVibrate::Vibrate();
    EXPECT_EQ(engine::DeviceInfo::vibrateRequests(), before + 2);
}

TEST(NumberFormat, DotNetStylePatterns) {
    struct Case {
        double value;
        const char* format;
        const char* text;
    };
    // Some rows cover less obvious rules. A # shows no needless zero, so 0.5 gives ".5" and 1.0
    // gives "1". The percent sign multiplies by 100, so 0.256 gives 26%. Sections split by
    // semicolons serve positive, negative and zero values, and the negative one writes no minus of
    // its own, so -1.5 gives "(2)".
    const Case cases[] = {
        {0.5, "#0.0", "0.5"},        {0.0, "#0.0", "0.0"},       {12.345, "#0.00", "12.35"},
        {0.15, "0.0", "0.2"},        {0.25, "#0.0", "0.3"},      {1234567.8, "#,##0.0", "1,234,567.8"},
        {0.256, "0%", "26%"},        {-1.5, "#0.0", "-1.5"},     {-0.04, "#0.0", "0.0"},
        {3.0, "F2", "3.00"},         {1234.5, "N1", "1,234.5"},  {12.5, "00.00", "12.50"},
        {7.0, "000", "007"},         {0.5, "#.##", ".5"},        {1.0, "#.##", "1"},
        {5.0, "'x'0", "x5"},         {2.5, "#0.0 dB", "2.5 dB"}, {-1.5, "0;(0)", "(2)"},
        {0.0, "0;(0);zero", "zero"}, {42.0, "D4", "0042"},       {0.5, "P0", "50 %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UISlider::FormatNumber(c.value, c.format), c.text)
            << c.value << " as \"" << c.format << "\"";
}

TEST_F(Widgets, SlidersShowTheirValueAndKeepIt) {
    UISlider& volume = NewSlider("Volume", 0.5f);
    world_->Step();
    EXPECT_EQ(volume.valueText->text(), "0.5");
    // Changing a field directly does not touch the label, so UpdateStatus has to be called.
    // Setting the value, as below, refreshes the label by itself.
    volume.valueName = "x";
    volume.UpdateStatus();
    EXPECT_EQ(volume.valueText->text(), "0.5X") << "upper-cased";
    volume.Value(0.8f);
    EXPECT_EQ(volume.valueText->text(), "0.8X");

    // The scaled value is the plain value times this factor, so setting 50 at a scale of 100
    // stores 0.5.
    volume.scaleValue = 100.0f;
    volume.ScaleValue(50.0f);
    EXPECT_FLOAT_EQ(volume.Value(), 0.5f);
    EXPECT_FLOAT_EQ(volume.ScaleValue(), 50.0f);
    volume.Value(0.25f);
    // Replaces only the text of the label. The value stays at 0.25, which is what the next run
    // must find.
    volume.StringValue("max");
    EXPECT_EQ(volume.valueText->text(), "MAX");

    Restart();
    // Created at 1.0 so that reading 0.25 can only come from the stored value.
    UISlider& again = NewSlider("Volume", 1.0f);
    UISlider& other = NewSlider("Sensitivity", 0.3f);
    world_->Step();
    EXPECT_FLOAT_EQ(again.Value(), 0.25f);
    EXPECT_FLOAT_EQ(other.Value(), 0.3f) << "nothing stored under its name";
}

// The same request of 0.5 s is made at each quality. Low sets the value at once, Normal takes the
// 0.5 s, and Ultra takes three times as long, 1.5 s.
TEST_F(Widgets, AnimatedSetsLastLongerAtHigherQuality) {
    struct Case {
        QualityManager::Quality quality;
        float timeScale;
        float seconds;  // how long the set should take
    };
    // The last case repeats Ultra with the time scale at zero and expects the same 1.5 s, so the
    // animation must run on real time.
    for (const Case& c :
         {Case{QualityManager::Quality::Low, 1, 0}, Case{QualityManager::Quality::Normal, 1, 0.5f},
          Case{QualityManager::Quality::Ultra, 1, 1.5f}, Case{QualityManager::Quality::Ultra, 0, 1.5f}}) {
        SCOPED_TRACE("quality " + std::to_string(static_cast<int>(c.quality)) + ", time scale " +
                     std::to_string(c.timeScale));
        Restart();
        // The case before has stored 1.0 under the same name. Without this the new slider would
        // load it and have nowhere left to go.
        engine::Prefs::DeleteAll();
        QualityManager::quality(c.quality);
        UISlider& s = NewSlider("Bar", 0.0f);
        world_->Step();
        engine::Time::timeScale(c.timeScale);
        s.SetValueAnimation(1.0f, 0.5f);
        if (c.seconds == 0) {
            EXPECT_FLOAT_EQ(s.Value(), 1.0f) << "at once";
        } else {
            // Looks just before and just after the end: for Ultra at 1.45 s, when the value must
            // still be on its way, and at 1.55 s, when it must have arrived.
            world_->RunFor(c.seconds - 0.05f);
            EXPECT_GT(s.Value(), 0.0f);
            EXPECT_LT(s.Value(), 1.0f);
            EXPECT_FALSE(engine::Prefs::HasKey("Bar")) << "stored once, at the end";
            world_->RunFor(0.1);
        }
        EXPECT_FLOAT_EQ(s.Value(), 1.0f);
        EXPECT_EQ(s.valueText->text(), "1.0");
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Bar", -1.0f), 1.0f);
        engine::Time::timeScale(1.0f);
    }
}

// Fills a button from stage data and checks what is visible. The player holds 6 stars, so a price
// of 5 opens a stage and a price of 7 does not.
TEST_F(Widgets, StageButtonsShowTheStage) {
    auto user = std::make_shared<UserData>();
    user->star = 6;
    UIStageBtn::data.userData = [&] { return user; };
    // The first fields describe the stage before it is filled in; those from nowUnlocked on are
    // what must be seen afterwards.
    struct Case {
        const char* what;
        bool unlocked;
        UnlockType by;
        int price;
        float time;
        int stars, completed;
        // what shows
        bool nowUnlocked;
        const char* timeText;  // nullptr: hidden
        bool lock, play, group;
    };
    // An open stage shows either its time with the star group or the play image, depending on
    // whether it has a time. A locked one shows only the lock, even if it has a time, as the row
    // with 8 s does. A price in gold is not met by stars, however low it is.
    const Case cases[] = {
        {"a best time", true, UnlockType::Star, 1, 12.5f, 2, 1, true, "12.50", false, false, true},
        {"never timed", true, UnlockType::Star, 1, 0.0f, 0, 0, true, nullptr, false, true, false},
        {"enough stars", false, UnlockType::Star, 5, 0.0f, 0, 0, true, nullptr, false, true, false},
        {"too few stars", false, UnlockType::Star, 7, 8.0f, 0, 0, false, nullptr, true, false, false},
        {"not a star price", false, UnlockType::Gold, 1, 0.0f, 0, 0, false, nullptr, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        auto& g = world_->Spawn("Stage");
        auto& btn = g.Add<UIStageBtn>();
        btn.txtStage = &world_->Spawn("Name").Add<engine::Text>();
        btn.txtTime = &world_->Spawn("Time").Add<engine::Text>();
        btn.imgLock = &world_->Spawn("Lock").Add<engine::Image>();
        btn.imgPlay = &world_->Spawn("Play").Add<engine::Image>();
        btn.starGroup = &world_->Spawn("Stars");
        for (int i = 0; i < 3; ++i) btn.starChildren.push_back(&world_->Spawn("Star"));
        auto stage = std::make_shared<StageData>();
        stage->name = "Stage 4";
        stage->isUnlocked = c.unlocked;
        stage->unlockType = c.by;
        stage->unlockPrice = c.price;
        stage->time = c.time;
        stage->star = c.stars;
        stage->totalComplete = c.completed;
        // Does more than fill in the labels: a stage whose star price is met is unlocked in the
        // data itself, which is why the stage object is checked too. No frame is needed for the
        // result.
        btn.FillData(stage);
        EXPECT_EQ(stage->isUnlocked, c.nowUnlocked);
        EXPECT_EQ(btn.txtStage->text(), "Stage 4");
        EXPECT_EQ(btn.txtTime->gameObject()->activeSelf(), c.timeText != nullptr);
        if (c.timeText) {
            EXPECT_EQ(btn.txtTime->text(), c.timeText);
        }
        EXPECT_EQ(btn.imgLock->gameObject()->activeSelf(), c.lock);
        EXPECT_EQ(btn.imgPlay->gameObject()->activeSelf(), c.play);
        EXPECT_EQ(btn.starGroup->activeSelf(), c.group);
        // The stars light up from the left: with 2 stars, the children 0 and 1 are active and 2 is
        // not.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(btn.starChildren[static_cast<std::size_t>(i)]->activeSelf(), i < c.stars) << i;
    }
}

// Selecting a stage has two effects, passing it to the game and moving the game state on to
// loading. A locked stage must cause neither.
TEST_F(Widgets, AStageButtonPlaysOnlyAnOpenStage) {
    world_->Spawn("State").Add<GameStateManager>();
    // Puts the state at a known value, so that the check after the locked stage shows that nothing
    // moved.
    GameStateManager::Idle({}, true);
    std::vector<std::shared_ptr<StageData>> chosen;
    UIStageBtn::data.setCurrentStage = [&](std::shared_ptr<StageData> s) { chosen.push_back(s); };
    auto& btn = world_->Spawn("Stage").Add<UIStageBtn>();
    auto locked = std::make_shared<StageData>();
    locked->name = "Stage 9";
    locked->unlockType = UnlockType::Gold;
    btn.FillData(locked);
    btn.Ins_OnSelected();
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);

    auto open = std::make_shared<StageData>();
    open->name = "Stage 2";
    open->isUnlocked = true;
    // The same button is filled a second time, so it must act on the latest stage and keep nothing
    // of the locked one.
    btn.FillData(open);
    btn.Ins_OnSelected();
    ASSERT_EQ(chosen.size(), 1u);
    // Compares the pointers: the game gets the very object the button was filled with, not a copy.
    EXPECT_EQ(chosen[0], open);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
}

// The re-fit works by switching the fitter off and on again over two frames, so the test steps one
// frame at a time to catch the single frame in which it is off.
TEST_F(Widgets, TheHelperRefitsThePanelAfterTheTextChanges) {
    auto& g = world_->Spawn("Panel");
    auto& text = g.Add<engine::Text>();
    auto& fitter = g.Add<engine::ContentSizeFitter>();
    auto& helper = g.Add<ContentSizeHelper>();
    helper.contentText = &text;
    helper.contentSizeFitter = &fitter;
    world_->Step(3);
    EXPECT_TRUE(fitter.enabled()) << "no change, no re-fit";
    text.text("A longer message than before");
    world_->Step();
    EXPECT_FALSE(fitter.enabled()) << "off at the end of the frame that saw the change";
    world_->Step();
    EXPECT_TRUE(fitter.enabled()) << "on again at the end of the next";
    // The text has not changed again, so the fitter must stay on and not go round a second time.
    world_->Step(3);
    EXPECT_TRUE(fitter.enabled());
}

// Checks that each component is registered under the name and with the fields that a scene file
// refers to. Renaming or adding a registered field means changing this table as well.
TEST(WidgetTypes, ScenesCanPlaceThem) {
    RegisterWidgetTypes();
    RegisterAudioTypes();
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    // The vibration switch lists the same five fields as the plain switch it is derived from, so
    // inherited fields have to be registered for it too.
    const Case cases[] = {
        {"UIToggle", {"toggle", "status", "keyOn", "keyOff", "autoSaveLoad"}},
        {"UIVibrate", {"toggle", "status", "keyOn", "keyOff", "autoSaveLoad"}},
        {"UISlider",
         {"scaleValue", "valueText", "valueFormat", "valueName", "toUpper", "autoUpdateStatus",
          "autoSaveLoad", "slider"}},
        {"UIStageBtn", {"txtStage", "txtTime", "imgLock", "imgPlay", "starGroup", "starChildren"}},
        {"ContentSizeHelper", {"contentSizeFitter", "contentText"}},
        {"MusicManager", {"audioSourceReal", "defaultClip", "musicToggle", "maxVolume"}},
        {"SoundManager",
         {"loadAllSoundsAtStart", "soundPath", "soundIntro", "soundVolume", "soundToggle",
          "soundObjTempList"}},
        {"FileExtend", {}},
    };
    for (const Case& c : cases) {
        const engine::ComponentInfo* info = engine::ComponentRegistry::FindComponent(c.type);
        // Stops here if the type is unknown, because the lines below use the pointer.
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_EQ(info->problem(), "") << c.type;
        // The count and the search by name work together: every listed field must exist, and an
        // extra one that is not listed changes the count.
        EXPECT_EQ(info->fields().size(), c.fields.size()) << c.type;
        for (const char* f : c.fields) EXPECT_NE(info->FindField(f), nullptr) << c.type << "." << f;
    }
}

}  // namespace
