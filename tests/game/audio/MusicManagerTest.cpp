// The music player: fades on playback, stops that bend the pitch, pause and resume, delayed
// starts, pitch bends on the real clock, track switches and loads, and what is really heard.
#include <gtest/gtest.h>

#include "AudioGameSupport.h"
#include "game/audio/MusicManager.h"
#include "game/state/GameStateManager.h"

using namespace audio_game_test;
using game::FileStatus;
using game::MusicManager;

namespace {

// Plays music through the manager's static calls in a headless world and checks volume, pitch,
// clip and callbacks as simulated time passes. A test picks the sound system with UseSilent or
// UseLoopback, then calls Build, which spawns the source and the manager and runs their first
// frame; most tests then start a track with Load or Play. The current clip and the latency are
// static and outlive a world, so SetUp resets both, and tests that loop over fresh worlds reset
// the clip again after each Fresh. Frames last a sixtieth of a second, so time checks leave a few
// frames of slack.
class Music : public AudioWorld {
protected:
    void SetUp() override {
        AudioWorld::SetUp();
        MusicManager::audioClip.reset();
        MusicManager::latency(0.0f);
    }
    // The static clip is dropped here so that it does not hold the samples past the test. The
    // latency is left as it is, because SetUp zeroes it before the next one.
    void TearDown() override {
        MusicManager::audioClip.reset();
        AudioWorld::TearDown();
    }
    // The manager with its source, a 20 s default track and (when asked) a music switch.
    void Build(std::optional<bool> toggleOn) {
        auto& g = world_->Spawn("Music");
        source_ = &g.Add<engine::AudioSource>();
        music_ = &g.Add<MusicManager>();
        // The track and the switch are filled in between Add and Step, so the manager's first
        // frame already sees them. Without a value in toggleOn, musicToggle is left untouched.
        music_->defaultClip = Tone("calm", 440, 20);
        if (toggleOn) music_->musicToggle = &Switch("MusicToggle", *toggleOn);
        world_->Step();
    }
    // The default track playing at full music volume.
    void PlayingAtFullVolume() {
        music_->StartRoutine(MusicManager::Load({}, ""));
        // Needs Build(true) first: with the switch off or absent the volume stays at 0 and the
        // wait runs out. 0.75 is the full music volume, normally reached in a 0.5 s fade, well
        // inside the 2 s limit.
        ASSERT_TRUE(world_->RunUntil([&] { return source_->volume() >= 0.75f; }, 2.0));
    }

    // Both pointers belong to objects of the current world, so after Fresh they must be set again
    // by Build before use.
    engine::AudioSource* source_ = nullptr;
    MusicManager* music_ = nullptr;
};

TEST_F(Music, PlaybackFadesInOnlyWithTheSwitchOn) {
    struct Case {
        const char* what;
        std::optional<bool> toggle;
        float volumeAfter;
    };
    // A missing switch behaves like one that is off: the track plays, but at volume 0.
    for (const Case& c : {Case{"switch on", true, 0.75f}, Case{"switch off", false, 0.0f},
                          Case{"no switch", std::nullopt, 0.0f}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        MusicManager::audioClip.reset();
        UseSilent();
        Build(c.toggle);
        int done = 0;
        music_->StartRoutine(
            MusicManager::Load([&](std::shared_ptr<engine::AudioClip>, FileStatus) { ++done; }, ""));
        EXPECT_TRUE(source_->isPlaying());
        EXPECT_TRUE(source_->loop());
        EXPECT_EQ(source_->clip(), music_->defaultClip);
        EXPECT_EQ(MusicManager::AudioClip(), music_->defaultClip);
        EXPECT_EQ(source_->volume(), 0.0f) << "silent until the audio runs";
        // A straight fade to 0.75 would stand at 0.375 here; the bounds of 0.2 and 0.75 leave room
        // for the curve and for a frame or two of delay.
        world_->RunFor(0.25);
        if (c.volumeAfter > 0) {
            EXPECT_GT(source_->volume(), 0.2f);
            EXPECT_LT(source_->volume(), 0.75f) << "half way through a 0.5 s fade";
        }
        // 0.65 s have now passed in all, 0.15 s more than the fade takes.
        world_->RunFor(0.4);
        EXPECT_FLOAT_EQ(source_->volume(), c.volumeAfter);
        EXPECT_TRUE(source_->isPlaying());
        EXPECT_LT(source_->time(), 1.0f) << "from the start";
        EXPECT_EQ(done, 0) << "an empty id reports nothing";
    }
}

// Stop fades volume and pitch together over 1.5 s of game time, then stops the source and puts
// both values back for the next playback.
TEST_F(Music, StopBendsThePitchWithTheVolumeOnTheGameClock) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        Fresh();
        MusicManager::audioClip.reset();
        UseSilent();
        Build(true);
        PlayingAtFullVolume();
        // Set only after the fade-in, so the scale affects nothing but the stop being timed.
        engine::Time::timeScale(scale);
        int done = 0;
        const double gameStart = engine::Time::timeAsDouble();
        const double realStart = engine::Time::unscaledTimeAsDouble();
        double gameAtDone = 0, realAtDone = 0;
        MusicManager::Stop([&] {
            ++done;
            gameAtDone = engine::Time::timeAsDouble() - gameStart;
            realAtDone = engine::Time::unscaledTimeAsDouble() - realStart;
        });
        float lastVolume = source_->volume();
        int frames = 0;
        // The limit of 600 frames is 10 s, well above the 3 s of real time that the half-speed
        // case needs.
        while (!done && frames++ < 600) {
            world_->Step();
            // On the finishing frame pitch and volume are already back at 1 and 0.75 and the
            // source has stopped, so the checks below would fail there.
            if (done) break;
            EXPECT_NEAR(source_->pitch(), source_->volume(), 1e-5f) << "frame " << frames;
            EXPECT_LE(source_->volume(), lastVolume + 1e-6f);
            EXPECT_TRUE(source_->isPlaying());
            lastVolume = source_->volume();
        }
        ASSERT_EQ(done, 1);
        EXPECT_NEAR(gameAtDone, 1.5, 0.04);
        // At scale 0.5 the 1.5 s of game time take 3 s of real time, and the tolerance doubles
        // with them to 0.08 s.
        EXPECT_NEAR(realAtDone, 1.5 / scale, 0.04 / scale);
        // lastVolume comes from the frame before the callback, since the source itself shows the
        // restored 0.75 by now.
        EXPECT_LT(lastVolume, 0.05f) << "it fell all the way";
        EXPECT_FLOAT_EQ(source_->pitch(), 1.0f);
        EXPECT_FLOAT_EQ(source_->volume(), 0.75f);
        EXPECT_FALSE(source_->isPlaying());
    }
}

TEST_F(Music, StopWithNothingToFadeIsImmediate) {
    UseSilent();
    Build(true);
    // Nothing plays, volume above 0: only the callback.
    source_->clip(Tone("other", 220, 5));
    source_->volume(0.6f);
    int done = 0;
    MusicManager::Stop([&] { ++done; });
    // No frame runs between the call and this check, so the callback must come from inside Stop.
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(source_->volume(), 0.6f);
    // Playing at volume 0: stopped at once.
    source_->volume(0.0f);
    source_->Play();
    MusicManager::Stop([&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(Music, UnPauseRisesToFullVolumeEvenWithTheSwitchOff) {
    UseSilent();
    Build(false);
    music_->StartRoutine(MusicManager::Load({}, ""));
    world_->RunFor(0.5);
    ASSERT_TRUE(source_->isPlaying());
    ASSERT_EQ(source_->volume(), 0.0f);
    MusicManager::Pause();
    // Gives the pause time to take hold; the position is read only afterwards, so it no longer
    // moves before UnPause.
    world_->RunFor(0.5);
    EXPECT_FALSE(source_->isPlaying());
    const float heldAt = source_->time();
    MusicManager::UnPause(1.0f);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_FLOAT_EQ(source_->time(), heldAt) << "resumes where it was";
    // Half of the 1 s rise: a straight line would be at 0.375. The next wait brings the total to
    // 1.05 s, just past its end.
    world_->RunFor(0.5);
    EXPECT_GT(source_->volume(), 0.3f);
    EXPECT_LT(source_->volume(), 0.75f);
    world_->RunFor(0.55);
    EXPECT_FLOAT_EQ(source_->volume(), 0.75f);
}

TEST_F(Music, FadeInWithoutASwitchDoesNothing) {
    UseSilent();
    Build(std::nullopt);
    // A volume that is neither 0 nor 0.75 shows both that FadeIn leaves it alone and that FadeOut
    // really lowers it.
    source_->volume(0.2f);
    int done = 0;
    MusicManager::FadeIn([&] { ++done; }, 1.0f, 0.125f);
    world_->RunFor(1.0);
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ(source_->volume(), 0.2f);
    MusicManager::FadeOut([&] { ++done; }, 0.5f);
    world_->RunFor(0.55);
    EXPECT_EQ(done, 1) << "fading out needs no switch";
    EXPECT_EQ(source_->volume(), 0.0f);
}

TEST_F(Music, TheSwitchFadesTheMusicInAndOut) {
    UseSilent();
    Build(true);
    PlayingAtFullVolume();
    music_->musicToggle->isOn(false);
    world_->RunFor(0.55);
    EXPECT_EQ(source_->volume(), 0.0f);
    EXPECT_TRUE(source_->isPlaying()) << "switched off is silent, not stopped";
    music_->musicToggle->isOn(true);
    // Switching back on is much quicker than the fade at the start of playback: full volume is
    // there within 0.15 s.
    world_->RunFor(0.15);
    EXPECT_FLOAT_EQ(source_->volume(), 0.75f);
}

TEST_F(Music, ADelayedStartCountsRealTimeAndALaterPlayCancelsIt) {
    UseSilent();
    Build(true);
    source_->clip(music_->defaultClip);
    // With the game clock stopped, only a delay counted in real time can run out.
    engine::Time::timeScale(0.0f);
    int first = 0, second = 0;
    MusicManager::Play([&](bool) { ++first; }, 0.0f, true, 0.5f, 2.0f);
    world_->RunFor(1.9);
    EXPECT_FALSE(source_->isPlaying());
    // 1.9 s and 0.2 s make 2.1 s, so the start has to fall between the two checks.
    world_->RunFor(0.2);
    EXPECT_TRUE(source_->isPlaying()) << "2 s of real time, though the game stands still";
    world_->RunFor(0.1);
    EXPECT_EQ(first, 1);

    engine::Time::timeScale(1.0f);
    source_->Stop();
    // Adding 10 tells this callback from the earlier one: if the cancelled start still came, first
    // would be 11.
    MusicManager::Play([&](bool) { first += 10; }, 0.0f, true, 0.5f, 2.0f);
    world_->RunFor(1.0);
    // Comes 1 s into the 2 s delay. A failure would add 100 and a second call another 1, so only a
    // single success leaves second at 1.
    MusicManager::Play([&](bool ok) { second += ok ? 1 : 100; });
    // Runs to 4 s after the delayed call, long past the moment it would have started.
    world_->RunFor(3.0);
    EXPECT_EQ(first, 1) << "the delayed start never came";
    EXPECT_EQ(second, 1);
}

TEST_F(Music, PitchBendsRunOnTheRealClock) {
    UseSilent();
    Build(true);
    PlayingAtFullVolume();
    engine::Time::timeScale(0.0f);
    int done = 0;
    std::vector<float> heard;
    // Bends to half pitch over 1 s. Half way the pitch must lie between 1 and 0.5, and after 1.05
    // s it must have arrived.
    MusicManager::SetPitch(
        0.5f, 1.0f, [&] { ++done; }, [&](float v) { heard.push_back(v); });
    world_->RunFor(0.5);
    EXPECT_GT(source_->pitch(), 0.5f);
    EXPECT_LT(source_->pitch(), 1.0f);
    world_->RunFor(0.55);
    EXPECT_FLOAT_EQ(source_->pitch(), 0.5f);
    EXPECT_EQ(done, 1);
    ASSERT_FALSE(heard.empty()) << "updates report the volume while the switch is on";
    EXPECT_FLOAT_EQ(heard.back(), 0.75f);

    // With no duration the pitch changes inside the call itself; a callback would have made done
    // 11.
    MusicManager::SetPitch(1.25f, 0.0f, [&] { done += 10; });
    EXPECT_FLOAT_EQ(source_->pitch(), 1.25f);
    EXPECT_EQ(done, 1) << "an instant change calls nothing";
}

TEST_F(Music, SwitchingTracksFadesTheOldOneOutWithoutBendingIt) {
    UseSilent();
    Build(true);
    PlayingAtFullVolume();
    std::vector<std::string> changes;
    // Kept in a variable because Remove needs the same delegate at the end.
    auto ear =
        engine::Delegate<void(const std::string&)>([&](const std::string& n) { changes.push_back(n); });
    MusicManager::OnClipChanged.Add(ear);
    auto boss = Tone("boss", 330, 20);
    int ok = 0;
    MusicManager::Init([&](bool v) { ok += v; }, boss, true);
    int frames = 0;
    // The new clip is set only once the old one has faded out, so counting frames until it appears
    // measures the fade: 0.25 s is 15 frames. The limit of 120 keeps a switch that never comes
    // from hanging the test.
    while (source_->clip() != boss && frames++ < 120) {
        EXPECT_FLOAT_EQ(source_->pitch(), 1.0f);
        world_->Step();
    }
    EXPECT_NEAR(frames / 60.0, 0.25, 0.04) << "a 0.25 s fade first";
    EXPECT_EQ(changes, std::vector<std::string>{"boss"});
    EXPECT_EQ(MusicManager::AudioClip(), boss);
    world_->RunFor(0.6);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_FLOAT_EQ(source_->volume(), 0.75f);
    EXPECT_EQ(ok, 1);
    // OnClipChanged is static and the delegate refers to the local vector, so it must be taken off
    // before the test returns.
    MusicManager::OnClipChanged.Remove(ear);
}

TEST_F(Music, LoadingTheCurrentTrackRestartsItAtOnce) {
    UseSilent();
    Build(true);
    PlayingAtFullVolume();
    // Moves well into the track, so that a position near 0 afterwards can only mean a restart.
    world_->RunFor(2.0);
    ASSERT_GT(source_->time(), 1.5f);
    std::shared_ptr<engine::AudioClip> got;
    FileStatus status = FileStatus::Fail;
    // "calm" is the name Build gave the default clip, which is the current track. StartRoutine
    // runs the routine up to its first wait, so with nothing to load the callback arrives before
    // the call returns.
    music_->StartRoutine(MusicManager::Load(
        [&](std::shared_ptr<engine::AudioClip> c, FileStatus s) {
            got = c;
            status = s;
        },
        "calm", "", true));
    EXPECT_EQ(got, music_->defaultClip) << "reported before any frame";
    EXPECT_EQ(status, FileStatus::Success);
    EXPECT_LT(source_->time(), 0.05f) << "from the start again";
    EXPECT_EQ(source_->volume(), 0.0f) << "and fading in again";
}

TEST_F(Music, TracksLoadFromTheContentFolder) {
    UseSilent();
    world_->Spawn("State").Add<game::GameStateManager>();
    // Puts the game on the main screen, where a loaded track also starts to play.
    game::GameStateManager::Idle({}, true);
    Build(true);
    struct Case {
        const char* id;
        FileStatus status;
    };
    for (const Case& c : {Case{"theme_nope", FileStatus::NotFound}, Case{"theme_run", FileStatus::Success},
                          Case{"theme_boss", FileStatus::Success}}) {
        int calls = 0;
        std::shared_ptr<engine::AudioClip> got;
        // Begins with a status that no case expects, so a match must come from the callback.
        FileStatus status = FileStatus::Download;
        music_->StartRoutine(MusicManager::Load(
            [&](std::shared_ptr<engine::AudioClip> clip, FileStatus s) {
                ++calls;
                got = clip;
                status = s;
            },
            c.id, "", true));
        // These loads may take several frames, so the test waits for the callback instead of a
        // fixed time.
        ASSERT_TRUE(world_->RunUntil([&] { return calls > 0; }, 3.0)) << c.id;
        EXPECT_EQ(status, c.status) << c.id;
        if (c.status == FileStatus::Success) {
            ASSERT_TRUE(got) << c.id;
            EXPECT_EQ(got->name(), c.id);
            EXPECT_EQ(source_->clip(), got);
            EXPECT_TRUE(source_->isPlaying()) << c.id << " plays on the main screen";
        } else {
            EXPECT_FALSE(got);
        }
    }
    // Elsewhere than the main screen, a load only makes the track current.
    game::GameStateManager::Play();
    int calls = 0;
    music_->StartRoutine(MusicManager::Load([&](std::shared_ptr<engine::AudioClip>, FileStatus) { ++calls; },
                                            "theme_run", "", true));
    ASSERT_TRUE(world_->RunUntil([&] { return calls > 0; }, 3.0));
    EXPECT_EQ(MusicManager::AudioClip()->name(), "theme_run");
    // The loop left theme_boss playing, so this also shows that the earlier track has gone quiet.
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(Music, PlaybackThatNeverStartsFailsAfterFiveSecondsOfGameTime) {
    UseSilent();
    Build(true);
    // A source whose object is off cannot play.
    auto& off = world_->Spawn("Off");
    auto& dead = off.Add<engine::AudioSource>();
    off.SetActive(false);
    // Points the manager at the dead source, so Play waits for a start that cannot come.
    music_->audioSourceReal = &dead;
    dead.clip(music_->defaultClip);
    std::vector<bool> results;
    MusicManager::Play([&](bool ok) { results.push_back(ok); });
    world_->RunFor(4.9);
    EXPECT_TRUE(results.empty());
    // The checks at 4.9 s and 5.1 s enclose the 5 s limit; the single false is the failure.
    world_->RunFor(0.2);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(log_->Contains("Play Music failed!")) << log_->Dump();
}

TEST_F(Music, PlaybackWaitsForTheLatency) {
    UseSilent();
    Build(true);
    // Success is reported once this much sound has played, so the checks at 0.45 s and 0.55 s lie
    // on either side of it.
    MusicManager::latency(0.5f);
    source_->clip(music_->defaultClip);
    std::vector<bool> results;
    MusicManager::Play([&](bool ok) { results.push_back(ok); });
    world_->RunFor(0.45);
    EXPECT_TRUE(results.empty()) << "not before half a second of sound";
    world_->RunFor(0.1);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(Music, TheFadesAndTheBendAreHeard) {
    // The sound system must be in the world before Build adds the source, just as with UseSilent.
    if (!UseLoopback()) GTEST_SKIP() << "this OpenAL has no loopback mixer";
    Build(true);
    music_->StartRoutine(MusicManager::Load({}, ""));
    const auto start = Hear(0.05);
    // Passes the end of the 0.5 s fade, so the next recording holds the steady tone.
    world_->RunFor(0.6);
    const auto full = Hear(0.2);
    EXPECT_LT(LeftRms(start), LeftRms(full) * 0.3) << "the start is faded in";
    EXPECT_GT(LeftRms(full), 0.1);
    const double fullPitch = CrossingsPerSecond(full);
    // A sine changes sign twice in each cycle, so 440 Hz gives 880 crossings a second.
    EXPECT_NEAR(fullPitch, 880.0, 40.0) << "a 440 Hz tone";

    MusicManager::Stop({});
    // Half of the 1.5 s stop. The recording covers 0.75 s to 0.95 s, where the pitch is well below
    // the 80% bound of about 704 crossings.
    world_->RunFor(0.75);
    const auto middle = Hear(0.2);
    EXPECT_LT(LeftRms(middle), LeftRms(full));
    EXPECT_LT(CrossingsPerSecond(middle), fullPitch * 0.8) << "the pitch falls with the volume";
    // The total reaches 1.65 s, so the last recording begins after the stop is complete.
    world_->RunFor(0.7);
    const auto after = Hear(0.2);
    EXPECT_LT(LeftRms(after), 1e-3) << "stopped";
}

}  // namespace
