// Sound effects by name: the folder loaded at start, one short-lived object per sound, the
// sound switch, lazy loads, reusable objects and what is heard.
#include <gtest/gtest.h>

#include "AudioGameSupport.h"
#include "engine/core/Paths.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "tests/support/ContentOverlay.h"

using namespace audio_game_test;
using game::SoundManager;

namespace {

// Plays effects by name and checks which sound objects exist, what was logged and what is heard. A
// test installs the sound system, spawns the manager with Manager, sets its fields and calls Step,
// which starts it and normally loads the sound folder. The static Play then puts each sound on an
// object under the manager, and Playing and Count read those objects back by name. The table of
// loaded sounds is static and outlives the world, so it is cleared before and after each test.
class Sounds : public AudioWorld {
protected:
    void SetUp() override {
        AudioWorld::SetUp();
        SoundManager::ClearCache();
    }
    void TearDown() override {
        SoundManager::ClearCache();
        AudioWorld::TearDown();
    }
    // The manager (not started yet: set its fields, then Step).
    SoundManager& Manager() {
        // The world owns the manager, so after Fresh this must be called again before Playing or
        // Count is used.
        manager_ = &world_->Spawn("Sound").Add<SoundManager>();
        return *manager_;
    }
    // The sound objects under the manager, by name.
    std::vector<std::string> Playing() const {
        std::vector<std::string> out;
        // An object marked for destruction can still be among the children until the world removes
        // it, so it is left out: its sound is over.
        for (engine::Transform* t : manager_->transform()->children())
            if (!t->gameObject()->destroying()) out.push_back(t->gameObject()->name());
        return out;
    }
    int Count(const std::string& name) const {
        auto all = Playing();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }

    SoundManager* manager_ = nullptr;
};

TEST_F(Sounds, TheStartLoadsEverySoundTheGamePlaysAndPlaysTheIntro) {
    UseSilent();
    Manager();
    // The manager starts on this frame: it loads the folder and plays the intro.
    world_->Step();
    for (const char* name : {"sfx_intro", "sfx_click", "sfx_crowd_oohs_01", "sfx_crowd_oohs_02",
                             "sfx_crowd_oohs_03", "sfx_crowd_applause_01", "sfx_crowd_applause_02",
                             "sfx_crowd_applause_03", "sfx_type", "sfx_timer_0", "sfx_timer_1", "sfx_unlock"})
        EXPECT_EQ(SoundManager::allSounds.count(name), 1u) << name;
    EXPECT_EQ(Playing(), std::vector<std::string>{"TempAudio - sfx_intro"});
    // A switch that was never set only earns a warning and counts as on, since the intro still
    // played. A switch that was set and then destroyed counts as off.
    EXPECT_EQ(log_->Count(engine::LogLevel::Warning, "[SoundManager]  soundToggle NULL"), 1) << log_->Dump();
    // The tag ends in a space, which is why the logged lines show two spaces after the bracket.
    EXPECT_EQ(SoundManager::TAG(), "[SoundManager] ");
}

TEST_F(Sounds, TheIntroWaitsForBothSwitches) {
    struct Case {
        const char* what;
        bool soundOn, musicOn, intro;
    };
    for (const Case& c : {Case{"both on", true, true, true}, Case{"sound off", false, true, false},
                          Case{"music off", true, false, false}}) {
        Fresh();
        UseSilent();
        // The intro also depends on the music switch, so a music manager with its switch set has
        // to exist before the sound manager starts.
        auto& music = world_->Spawn("Music").Add<game::MusicManager>();
        music.musicToggle = &Switch("MusicToggle", c.musicOn);
        Manager().soundToggle = &Switch("SoundToggle", c.soundOn);
        world_->Step();
        EXPECT_EQ(Count("TempAudio - sfx_intro"), c.intro ? 1 : 0) << c.what;
        EXPECT_FALSE(log_->Contains("soundToggle NULL")) << c.what;
        // The log capture outlives Fresh, so it is emptied to let each case be judged on its own
        // lines.
        log_->Clear();
    }
}

TEST_F(Sounds, EachSoundHasAnObjectThatGoesWhenItHasPlayed) {
    UseSilent();
    // Set before the Step because the start plays the intro, while the counts below are meant to
    // see clicks alone.
    Manager().soundIntro = "";
    world_->Step();
    const auto click = SoundManager::allSounds.at("sfx_click");
    SoundManager::Play("sfx_click");
    SoundManager::Play("sfx_click");
    ASSERT_EQ(Count("TempAudio - sfx_click"), 2) << "two overlapping one-shots";
    for (engine::Transform* t : manager_->transform()->children()) {
        auto* source = t->gameObject()->GetComponent<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FLOAT_EQ(source->volume(), 0.65f);
    }
    // Taken while both sound objects exist, so the final count must be exactly two lower.
    const std::size_t objects = world_->objectCount();
    // Stops 0.05 s short of the clip's end; the next 0.1 s ends 0.05 s beyond it.
    world_->RunFor(click->length() - 0.05);
    EXPECT_EQ(Count("TempAudio - sfx_click"), 2) << "still playing";
    world_->RunFor(0.1);
    // One more frame lets the world finish removing objects that were marked for destruction on
    // the last one.
    world_->Step();
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(world_->objectCount(), objects - 2) << "the objects themselves are gone";
}

TEST_F(Sounds, SilencesAndMisses) {
    UseSilent();
    auto& toggle = Switch("SoundToggle", true);
    Manager().soundIntro = "";
    manager_->soundToggle = &toggle;
    world_->Step();
    // Drops whatever the start logged, so the check for an empty log speaks for the next Play
    // alone.
    log_->Clear();

    SoundManager::Play("");
    EXPECT_TRUE(Playing().empty());
    EXPECT_TRUE(log_->lines().empty()) << log_->Dump();

    SoundManager::Play("sfx_nothing_like_it");
    EXPECT_TRUE(Playing().empty());
    EXPECT_TRUE(
        log_->Contains(engine::LogLevel::Warning,
                       "[SoundManager]  There is no sound file with the name [sfx_nothing_like_it] in any of "
                       "the Resources folders.\n Check that the spelling of the fileName (without the "
                       "extension) is correct or if the file exists in under a Resources folder"))
        << log_->Dump();

    toggle.isOn(false);
    EXPECT_TRUE(Playing().empty()) << "switching off plays nothing";
    SoundManager::Play("sfx_coin");
    EXPECT_TRUE(Playing().empty()) << "switched off";

    toggle.isOn(true);
    // The click is also the only object here, which confirms that the coin asked for while
    // switched off was not kept for later.
    EXPECT_EQ(Playing(), std::vector<std::string>{"TempAudio - sfx_click"}) << "switching on clicks";

    // The switch is on at this point, so the silence that follows comes from its being gone. The
    // Step carries out the destruction.
    engine::Destroy(toggle.gameObject());
    world_->Step();
    SoundManager::Play("sfx_coin");
    EXPECT_EQ(Count("TempAudio - sfx_coin"), 0) << "a switch that is gone counts as off";
}

TEST_F(Sounds, ASoundMissedAtStartLoadsOnFirstUse) {
    UseSilent();
    Manager().loadAllSoundsAtStart = false;
    manager_->soundIntro = "";
    world_->Step();
    EXPECT_TRUE(SoundManager::allSounds.empty());
    SoundManager::Play("sfx_coin");
    EXPECT_EQ(SoundManager::allSounds.count("sfx_coin"), 1u);
    // Only the sound asked for was loaded, not the whole folder.
    EXPECT_EQ(SoundManager::allSounds.size(), 1u);
    EXPECT_EQ(Playing(), std::vector<std::string>{"TempAudio - sfx_coin"});
}

TEST_F(Sounds, AMissingOrDamagedSoundIsToldOnceAndTheRestPlays) {
    // Lays one damaged file over the real content, so the other sounds still load from their usual
    // place.
    engine::testing::ContentOverlay content(dir_ / "content", THRONG_CONTENT_DIR);
    content.Write("Sounds/sfx_death.ogg", "not a sound at all");
    // Must come before the Step, because the manager reads the folder when it starts.
    engine::Paths::SetContentDir(content.root());
    UseSilent();
    Manager().soundIntro = "";
    world_->Step();
    EXPECT_EQ(log_->Count(engine::LogLevel::Error, ""), 1) << log_->Dump();
    EXPECT_EQ(log_->Count(engine::LogLevel::Error, "content/Sounds/sfx_death.ogg"), 1)
        << "the start-up load names the damaged file: " << log_->Dump();
    log_->Clear();

    // Both names are asked for three times, yet the unknown one is warned about once and the
    // damaged one adds nothing to its start-up error, so the log ends with a single line.
    for (int i = 0; i < 3; ++i) {
        SoundManager::Play("sfx_death");
        SoundManager::Play("sfx_nothing_like_it");
    }
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(log_->Count(engine::LogLevel::Error, ""), 0)
        << "the damaged file was named already: " << log_->Dump();
    EXPECT_EQ(log_->Count(engine::LogLevel::Warning, "[sfx_nothing_like_it]"), 1) << log_->Dump();
    EXPECT_EQ(log_->lines().size(), 1u) << log_->Dump();

    SoundManager::Play("sfx_coin");
    EXPECT_EQ(Playing(), std::vector<std::string>{"TempAudio - sfx_coin"}) << "the other sounds play on";
}

TEST_F(Sounds, AFolderThatIsNotThereIsAnError) {
    UseSilent();
    // The path is read at the start, so it has to be changed before the Step.
    Manager().soundPath = "NoSuchSounds";
    manager_->soundIntro = "";
    world_->Step();
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "[LoadAllSounds] NoSuchSounds is not correct!?"))
        << log_->Dump();
    EXPECT_TRUE(SoundManager::allSounds.empty());
}

TEST_F(Sounds, ReusableObjectsSpareTheTemporaryOnes) {
    UseSilent();
    Manager().soundIntro = "";
    world_->Step();
    manager_->soundObjTempList = 2;
    // Called by hand because the manager has already started; it makes as many reusable objects as
    // soundObjTempList says, here two.
    manager_->InitSoundObjTempList();
    ASSERT_EQ(Playing(), (std::vector<std::string>{"SoundObj", "SoundObj"}));
    SoundManager::Play("sfx_click");
    SoundManager::Play("sfx_coin");
    EXPECT_EQ(Playing().size(), 2u) << "both played on the reusable objects";
    // No frame has run since the first two sounds began, so both reusable objects are still busy
    // and the third sound needs an object of its own.
    SoundManager::Play("sfx_pop");
    EXPECT_EQ(Count("TempAudio - sfx_pop"), 1) << "all busy: a temporary one";
    int busy = 0;
    // Each playing source adds 1, so 2 means that the third sound took neither object from its
    // sound.
    for (auto& o : SoundManager::soundObjList) busy += o.aSource->isPlaying();
    EXPECT_EQ(busy, 2);
}

TEST_F(Sounds, EffectsAreHeardOnlyWithTheSwitchOn) {
    if (!UseLoopback()) GTEST_SKIP() << "this OpenAL has no loopback mixer";
    auto& toggle = Switch("SoundToggle", true);
    Manager().soundIntro = "";
    manager_->soundToggle = &toggle;
    world_->Step();
    // A recording with nothing playing gives the level that counts as silence.
    const auto quiet = Hear(0.2);
    SoundManager::Play("sfx_unlock");
    const auto heard = Hear(0.2);
    EXPECT_LT(LeftRms(quiet), 1e-4);
    EXPECT_GT(LeftRms(heard), 0.01);
    // Lets the first sound finish, so its tail cannot be mistaken for the one that should stay
    // silent.
    world_->RunFor(3.0);
    toggle.isOn(false);
    SoundManager::Play("sfx_unlock");
    EXPECT_LT(LeftRms(Hear(0.2)), 1e-4) << "switched off";
}

}  // namespace
