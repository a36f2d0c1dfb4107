// Without a sound device the game goes on: sources keep their state on the frame clock, so
// code that waits for a sound to end behaves as it would with sound, and the log gets one
// line about it, not one per sound.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"

using namespace engine;
using namespace audiotest;

namespace {

// A device name no driver has: the same path as a machine without a sound card.
AudioOptions NoSuchDevice() {
    AudioOptions o;
    // Default mode tries to open a device and fails on the name, which AudioMode::Silent would not
    // do.
    o.mode = AudioMode::Default;
    o.deviceName = "Throng test: no such sound device";
    return o;
}

TEST(SilentAudio, NoDeviceWarnsOnceAndEverySourceKeepsItsState) {
    // Capturing starts before the install, so the counts at the end cover the device warning and
    // everything after it.
    ScopedLogCapture log;
    engine::testing::World world;
    AudioSystem& audio = InstallAudio(world, NoSuchDevice());
    ASSERT_FALSE(audio.device().active());
    EXPECT_EQ(log->Count(LogLevel::Warning, "no sound device"), 1) << log->Dump();

    auto& music = world.Spawn("Music").Add<AudioSource>();
    music.clip(Sine(440, 1.0f, 0.5f, 22050));
    music.loop(true);
    music.volume(0.75f);
    music.Play();
    auto& sfx = world.Spawn("Sfx").Add<AudioSource>();
    sfx.PlayOneShot(Sine(880, 0.5f));
    sfx.PlayOneShot(Sine(880, 0.25f));
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(sfx.isPlaying());

    world.RunFor(0.3);
    EXPECT_NEAR(music.time(), 0.3, 0.02);
    EXPECT_EQ(sfx.activeOneShots(), 1);  // the short one ended
    world.RunFor(0.3);
    // 0.6 s have passed, so the 0.5 s one-shot is over as well.
    EXPECT_FALSE(sfx.isPlaying());
    EXPECT_EQ(sfx.activeOneShots(), 0);

    world.RunFor(0.6);  // past the end of a looping clip: it wraps
    EXPECT_TRUE(music.isPlaying());
    // 1.2 s of a 1 s loop leaves 0.2 s.
    EXPECT_NEAR(music.time(), 0.2, 0.02);

    music.Pause();
    world.RunFor(0.5);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_NEAR(music.time(), 0.2, 0.02);
    music.UnPause();
    // 0.1 s before the end with looping off, so the 0.2 s run passes the end and the source stops
    // instead of wrapping.
    music.time(0.9f);
    music.loop(false);
    world.RunFor(0.2);
    EXPECT_FALSE(music.isPlaying());

    AudioListener::volume(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    // Still the one warning from the install: the sounds played since have added none.
    EXPECT_EQ(log->Count(LogLevel::Warning, ""), 1) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Error, ""), 0) << log->Dump();
}

TEST(SilentAudio, TheFrameClockFollowsPitchAndRealTime) {
    struct Case {
        float pitch;
        float timeScale;
        double seconds;
        // Pitch times seconds, with the time scale left out: pitch 2 for 0.25 s gives 0.5.
        float expected;
    };
    // Sound runs on real time: slow motion does not slow it, pitch does.
    for (auto c : {Case{1.0f, 1.0f, 0.5, 0.5f}, Case{0.5f, 1.0f, 0.5, 0.25f}, Case{2.0f, 1.0f, 0.25, 0.5f},
                   Case{1.0f, 0.25f, 0.5, 0.5f}, Case{1.0f, 0.0f, 0.5, 0.5f}}) {
        engine::testing::World world;
        auto& source = world.Spawn().Add<AudioSource>();
        // Longer than any case plays, so no position is cut short by the clip's end.
        source.clip(Sine(440, 2.0f, 0.5f, 22050));
        source.pitch(c.pitch);
        source.Play();
        Time::timeScale(c.timeScale);
        // These are real seconds: at time scale 0 the source is still expected to reach 0.5.
        world.RunFor(c.seconds);
        EXPECT_NEAR(source.time(), c.expected, 0.02) << "pitch " << c.pitch << ", time scale " << c.timeScale;
    }
}

TEST(SilentAudio, WithoutInstallingAnythingSourcesStillWorkQuietly) {
    ScopedLogCapture log;
    engine::testing::World world;
    auto& source = world.Spawn().Add<AudioSource>();
    source.PlayOneShot(Sine(440, 0.2f));
    // Using a source is enough to bring up a system, one without a device. ASSERT, because the
    // next line dereferences the pointer.
    ASSERT_NE(AudioSystem::Current(), nullptr);
    EXPECT_FALSE(AudioSystem::Current()->device().active());
    EXPECT_TRUE(source.isPlaying());
    // The 1 s limit turns a source that never ends into a failure, not a hang.
    EXPECT_TRUE(world.RunUntil([&] { return !source.isPlaying(); }, 1.0));
    EXPECT_NEAR(Time::unscaledTime(), 0.2, 0.02);
    // Nobody asked for a device here, so its absence is not worth a warning.
    EXPECT_EQ(log->lines().size(), 0u) << log->Dump();
}

TEST(SilentAudio, ApplicationPauseHoldsPlaybackAndDisablingStopsIt) {
    engine::testing::World world;
    InstallAudio(world, NoSuchDevice());
    auto& source = world.Spawn().Add<AudioSource>();
    source.clip(Sine(440, 2.0f, 0.5f, 22050));
    source.Play();
    world.RunFor(0.5);
    world.ApplicationPause(true);
    world.RunFor(0.5);
    EXPECT_NEAR(source.time(), 0.5, 0.02);
    world.ApplicationPause(false);
    world.RunFor(0.5);
    // 1.5 s have run, but the 0.5 s spent paused do not count.
    EXPECT_NEAR(source.time(), 1.0, 0.02);

    source.enabled(false);
    // Disabling takes effect at once, with no frame in between.
    EXPECT_FALSE(source.isPlaying());
    ScopedLogCapture log;
    // Play on a disabled source is refused with a warning and does not wait for it to be enabled.
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "disabled audio source"));
}

TEST(SilentAudio, PlayOnAwakePlaysWhenEnabled) {
    engine::testing::World world;
    auto& g = world.Spawn();
    // Inactive before the source is added, so the clip can be set before play on awake comes into
    // force.
    g.SetActive(false);
    auto& source = g.Add<AudioSource>();
    source.clip(Sine(440, 1.0f, 0.5f, 22050));
    EXPECT_FALSE(source.isPlaying());
    g.SetActive(true);
    EXPECT_TRUE(source.isPlaying());

    auto& quiet = world.Spawn().Add<AudioSource>();
    quiet.playOnAwake(false);
    quiet.clip(Sine(440, 1.0f, 0.5f, 22050));
    // Off and on again gives the source a fresh enabling, now with a clip and play on awake off;
    // it must stay quiet.
    quiet.enabled(false);
    quiet.enabled(true);
    EXPECT_FALSE(quiet.isPlaying());
}

}  // namespace
