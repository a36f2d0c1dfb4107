// What the mixer really puts out, heard through OpenAL's loopback device: loudness, pitch,
// position in the clip, looping, pausing and placement.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"

using namespace engine;
using namespace audiotest;

namespace {

// Measures the samples a loopback device mixes on request, so playback time passes in rendered
// frames and not on a wall clock. A test starts or changes a source, renders a stretch with Mix,
// which also moves playback on, then judges the stereo result by RMS, peak or zero crossings and
// asks the source for its time and state. Order matters: a render whose result is dropped still
// advances the sounds. The spatial test instead lets world steps do the mixing and collects it
// through capture.
class LoopbackMix : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so no body meets a
        // null system_.
        if (!AudioDevice::LoopbackAvailable())
            GTEST_SKIP() << "this OpenAL has no loopback mixer (ALC_SOFT_loopback)";
        system_ = &InstallAudio(world_, AudioMode::Loopback);
        ASSERT_TRUE(system_->device().loopback()) << log_->Dump();
        // Clips are built and durations counted at kRate; at another device rate both the lengths
        // and the crossing counts below would be off.
        ASSERT_EQ(system_->device().frequency(), kRate);
    }

    AudioSource& NewSource(const std::string& name = "Speaker") {
        return world_.Spawn(name).Add<AudioSource>();
    }
    std::vector<float> Mix(double seconds) {
        return system_->device().Render(static_cast<int>(std::lround(seconds * kRate)));
    }
    // One ear is enough for sounds that are not placed: they come out alike on both sides.
    static double Loudness(const std::vector<float>& stereo) { return Rms(Channel(stereo, 0)); }

    // Declared before world_, so it is destroyed after it and still captures what the world logs
    // while shutting down.
    ScopedLogCapture log_;
    engine::testing::World world_;
    AudioSystem* system_ = nullptr;
};

TEST_F(LoopbackMix, OneShotSoundsForItsLengthThenFallsSilent) {
    auto& source = NewSource();
    source.PlayOneShot(Sine(440, 0.25f));
    EXPECT_TRUE(source.isPlaying());

    // Exactly the clip's 12000 frames, so the next render starts where the clip ends.
    auto during = Mix(0.25);
    auto after = Mix(0.25);
    EXPECT_GT(Loudness(during), 0.1);
    // Every part of the clip sounds, not just its start.
    EXPECT_GT(Rms(Channel(during, 0, kRate / 5, kRate / 4)), 0.1);
    // Leaves out the first 480 frames (10 ms), so a short tail at the clip's end does not count as
    // sound.
    EXPECT_LT(Peak(Channel(after, 0, kRate / 100)), 1e-3);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(LoopbackMix, TwoOneShotsAddUp) {
    auto clip = Sine(440, 0.2f);
    auto& source = NewSource();
    source.PlayOneShot(clip);
    double one = Loudness(Mix(0.1));
    // Cuts the one-shot off half-way; its remaining 0.1 s would otherwise add to the next
    // measurement.
    source.Stop();

    source.PlayOneShot(clip);
    // No render comes between the two calls, so both start on the same frame. Two sines of peak
    // 0.5 reach at most 1.0, which leaves the sum unclipped.
    source.PlayOneShot(clip);
    EXPECT_EQ(source.activeOneShots(), 2);
    double two = Loudness(Mix(0.1));
    // Same clip, same phase: the amplitudes add.
    EXPECT_NEAR(two / one, 2.0, 0.1);
}

TEST_F(LoopbackMix, VolumeAndVolumeScaleScaleTheAmplitude) {
    struct Case {
        float volume;
        float scale;
    };
    auto clip = Sine(440, 0.2f);
    auto& source = NewSource();
    source.PlayOneShot(clip);
    // The reference, taken before any volume is set.
    double full = Loudness(Mix(0.1));
    source.Stop();

    for (auto c :
         {Case{0.5f, 1.0f}, Case{0.25f, 1.0f}, Case{1.0f, 0.5f}, Case{0.5f, 0.5f}, Case{0.0f, 1.0f}}) {
        source.volume(c.volume);
        source.PlayOneShot(clip, c.scale);
        double got = Loudness(Mix(0.1));
        source.Stop();
        // Volume and scale multiply: 0.5 and 0.5 give a quarter of full. The tolerance is a share
        // of full, not of the expected value, so the case with volume 0 has room too.
        EXPECT_NEAR(got, full * c.volume * c.scale, 0.02 * full)
            << "volume " << c.volume << ", scale " << c.scale;
    }
}

TEST_F(LoopbackMix, MuteSilencesButPlaybackGoesOn) {
    auto& source = NewSource();
    source.clip(Sine(440, 1.0f));
    source.mute(true);
    source.Play();
    EXPECT_LT(Peak(Channel(Mix(0.2), 0)), 1e-4);
    EXPECT_TRUE(source.isPlaying());
    // The position moves on while muted, so unmuting is heard from 0.2 s and not from the start.
    EXPECT_NEAR(source.time(), 0.2, 0.01);
    source.mute(false);
    EXPECT_GT(Loudness(Mix(0.1)), 0.1);
}

TEST_F(LoopbackMix, FadingTheVolumeLowersEachStep) {
    auto& source = NewSource();
    source.clip(Sine(440, 1.0f));
    source.Play();
    std::vector<double> steps;
    for (int i = 0; i < 10; ++i) {
        // Runs from 1.0 down to 0.1, so the last step is about a tenth of the first, well under
        // the 0.2 limit below.
        source.volume(1.0f - 0.1f * static_cast<float>(i));
        // 0.05 s holds 22 whole cycles of 440 Hz, so the RMS does not depend on where in the wave
        // a step begins.
        steps.push_back(Loudness(Mix(0.05)));
    }
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i], steps[i - 1]) << "step " << i;
    EXPECT_LT(steps.back(), steps.front() * 0.2);
}

TEST_F(LoopbackMix, HalfPitchHalvesTheRateAndDoublesTheLength) {
    auto clip = Sine(480, 0.2f);
    auto& source = NewSource();
    source.PlayOneShot(clip);
    // 480 Hz for 0.1 s is 48 cycles, about 96 crossings; at half pitch about 48 remain.
    int normal = ZeroCrossings(Channel(Mix(0.1), 0));
    source.Stop();

    source.pitch(0.5f);
    source.PlayOneShot(clip);
    int half = ZeroCrossings(Channel(Mix(0.1), 0));
    EXPECT_NEAR(static_cast<double>(half) / normal, 0.5, 0.03) << normal << " vs " << half;
    // 0.2 s of clip at half speed lasts 0.4 s.
    Mix(0.2);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_GT(Loudness(Mix(0.05)), 0.1);
    // Brings the total to 0.45 s, past the 0.4 s the slowed clip lasts.
    Mix(0.1);
    EXPECT_FALSE(source.isPlaying());
}

// Two tones back to back: where playback is shows in the pitch heard.
std::shared_ptr<AudioClip> LowThenHigh() {
    std::vector<float> s(kRate);
    for (int i = 0; i < kRate; ++i) {
        // Both tones complete whole cycles in the first half second (100 and 500), so the wave
        // passes through zero at the switch and does not jump.
        double hz = i < kRate / 2 ? 200.0 : 1000.0;
        s[static_cast<std::size_t>(i)] =
            0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / kRate));
    }
    return AudioClip::FromSamples("low-high", std::move(s), 1, kRate);
}

TEST_F(LoopbackMix, TimeSeeksBeforeAndDuringPlayback) {
    auto& source = NewSource();
    source.clip(LowThenHigh());
    source.time(0.6f);  // set while stopped: the next Play starts there
    EXPECT_FLOAT_EQ(source.time(), 0.6f);
    source.Play();
    // A cycle crosses zero twice, so 100 cycles give 200 crossings.
    EXPECT_NEAR(ZeroCrossings(Channel(Mix(0.1), 0)), 200, 4);  // 1000 Hz for 0.1 s
    EXPECT_NEAR(source.time(), 0.7, 0.005);

    source.time(0.1f);                                        // while playing
    EXPECT_NEAR(ZeroCrossings(Channel(Mix(0.1), 0)), 40, 4);  // 200 Hz
    EXPECT_NEAR(source.time(), 0.2, 0.005);

    // Stop rewinds to the start, where Pause keeps the place.
    source.Stop();
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(LoopbackMix, LoopingKeepsPlayingPastTheEnd) {
    struct Case {
        bool loop;
        bool soundsLater;
    };
    for (auto c : {Case{true, true}, Case{false, false}}) {
        auto& source = NewSource();
        source.clip(Sine(400, 0.1f));
        source.loop(c.loop);
        source.Play();
        // Four and a half rounds of the 0.1 s clip, so without looping it is long over.
        Mix(0.45);
        auto late = Mix(0.05);
        EXPECT_EQ(source.isPlaying(), c.soundsLater) << "loop " << c.loop;
        EXPECT_EQ(Loudness(late) > 0.1, c.soundsLater) << "loop " << c.loop;
        if (c.loop) {
            // The position wraps with each round: after 0.5 s of playing it is still below the
            // clip's length.
            EXPECT_LT(source.time(), 0.1f);
        }
        // The looping source would otherwise go on sounding into the second case, which expects
        // silence.
        source.Stop();
    }
}

TEST_F(LoopbackMix, PauseHoldsThePlaceAndUnpauseGoesOn) {
    auto& source = NewSource();
    source.clip(Sine(440, 1.0f));
    source.Play();
    // Both clips last 1 s and only 0.5 s is rendered in all, so neither can end by itself and pass
    // for a pause.
    source.PlayOneShot(Sine(660, 1.0f));
    Mix(0.2);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    float held = source.time();
    EXPECT_NEAR(held, 0.2, 0.01);
    EXPECT_LT(Peak(Channel(Mix(0.2), 0)), 1e-3);  // the one-shot holds too
    // 0.2 s was rendered since the value was read, so an equal time shows the position stood
    // still.
    EXPECT_FLOAT_EQ(source.time(), held);

    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_GT(Loudness(Mix(0.1)), 0.1);
    EXPECT_NEAR(source.time(), held + 0.1f, 0.01);
}

TEST_F(LoopbackMix, ListenerVolumeAndPauseActOnEverySource) {
    auto& a = NewSource("A");
    auto& b = NewSource("B");
    a.clip(Sine(440, 1.0f));
    b.clip(Sine(440, 1.0f));
    a.Play();
    b.Play();
    double full = Loudness(Mix(0.1));

    AudioListener::volume(0.5f);
    // This short stretch is thrown away, so the old volume does not blur the measurement.
    Mix(0.025);  // OpenAL takes a listener change at its next mixing period
    EXPECT_NEAR(Loudness(Mix(0.1)), full * 0.5, 0.02 * full);

    AudioListener::pause(true);
    EXPECT_LT(Peak(Channel(Mix(0.1), 0)), 1e-4);
    EXPECT_TRUE(a.isPlaying());  // their own state is untouched
    float held = a.time();
    AudioListener::pause(false);
    Mix(0.1);
    EXPECT_NEAR(a.time(), held + 0.1f, 0.01);
}

TEST_F(LoopbackMix, FramesMixTheirOwnDurationAndSpatialSoundsPan) {
    auto& ears = world_.Spawn("Camera").Add<AudioListener>();
    ears.transform()->position({0, 0, -10});
    auto& flat = NewSource("Flat");
    auto& placed = NewSource("Right");
    // Same z as the listener and 5 to the side, so left and right differ as much as direction
    // allows.
    placed.transform()->position({5, 0, -10});  // to the listener's right
    placed.spatialBlend(1.0f);

    // From here on the system keeps what the frames mix, for TakeCaptured to hand over.
    system_->capture(true);
    flat.PlayOneShot(Sine(440, 1.0f));
    world_.Step(6);  // 0.1 s of frames
    auto heard = system_->TakeCaptured();
    // The samples are interleaved stereo, hence the halving: 4800 frames expected, give or take 2.
    EXPECT_NEAR(static_cast<double>(heard.size()) / 2, 0.1 * kRate, 2);
    EXPECT_NEAR(Rms(Channel(heard, 0)), Rms(Channel(heard, 1)), 1e-3);  // 2D: both ears alike
    // Its equal share in both ears would hide the difference measured next.
    flat.Stop();

    placed.PlayOneShot(Sine(440, 1.0f));
    world_.Step(6);
    heard = system_->TakeCaptured();
    EXPECT_GT(Rms(Channel(heard, 1)), 2.0 * Rms(Channel(heard, 0)));

    // Turning the listener around puts the sound on the other side.
    ears.transform()->eulerAngles({0, 180, 0});
    // The same one-shot is still playing, 0.1 s into its 1 s; only the listener has changed.
    world_.Step(6);
    heard = system_->TakeCaptured();
    EXPECT_GT(Rms(Channel(heard, 0)), 2.0 * Rms(Channel(heard, 1)));
}

TEST_F(LoopbackMix, ASilentSourceCarriesOnWhenADeviceArrives) {
    AudioOptions silent;
    silent.mode = AudioMode::Silent;
    // Replaces the loopback device SetUp installed, so the source starts with nothing to mix it.
    InstallAudio(world_, silent);
    auto& source = NewSource();
    source.clip(LowThenHigh());
    source.Play();
    // Past the 0.5 s switch of tones, so a restart from the beginning would give about 40
    // crossings below instead of 200.
    world_.RunFor(0.6);  // on the frame clock
    EXPECT_NEAR(source.time(), 0.6, 0.02);

    InstallAudio(world_, AudioMode::Loopback);
    ASSERT_TRUE(system_->device().loopback());
    EXPECT_TRUE(source.isPlaying());
    auto heard = Channel(system_->device().Render(kRate / 10), 0);
    EXPECT_NEAR(ZeroCrossings(heard), 200, 4);  // the high half: it went on from 0.6 s
}

}  // namespace
