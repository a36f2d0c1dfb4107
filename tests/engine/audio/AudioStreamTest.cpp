// Long sounds (the music) stream: read a block at a time from the file, looping and seeking as
// they play, with the same samples a whole decode gives. A file damaged part-way stops its sound
// with one error and nothing worse.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "SoundFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/testing/TestWorld.h"
#include "tests/support/ScratchForThisTest.h"

using namespace engine;
using namespace audiotest;

namespace {

constexpr int kFmtWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kFmtOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

class Streams : public ::testing::Test {
protected:
    void SetUp() override { AudioClip::ClearCache(); }
    void TearDown() override {
        AudioClip::ClearCache();
        Paths::Reset();
    }

    // `seconds` of a 300 Hz tone whose loudness rises over the clip, so a block read from the
    // wrong place does not match.
    std::filesystem::path Write(const std::string& name, int format, int channels, int rate, float seconds) {
        const int frames = static_cast<int>(seconds * static_cast<float>(rate));
        std::vector<float> s(static_cast<std::size_t>(frames * channels));
        for (int i = 0; i < frames; ++i) {
            const double ramp = 0.2 + 0.6 * i / frames;
            const float v = static_cast<float>(ramp * std::sin(2.0 * std::numbers::pi * 300.0 * i / rate));
            for (int c = 0; c < channels; ++c) s[static_cast<std::size_t>(i * channels + c)] = c ? -v : v;
        }
        return WriteSoundFile(dir_ / name, format, channels, rate, s);
    }

    // Everything a stream gives from `from` in reads of `block` frames, until it has no more
    // or `limit` frames came.
    static std::vector<float> Drain(AudioStream& stream, const AudioClip& clip, int block, bool loop,
                                    long long limit, std::vector<int>* reads = nullptr) {
        std::vector<float> out, buf(static_cast<std::size_t>(block * clip.channels()));
        long long got = 0;
        while (got < limit) {
            const int n =
                stream.Read(buf.data(), static_cast<int>(std::min<long long>(block, limit - got)), loop);
            if (n <= 0) break;
            if (reads) reads->push_back(n);
            out.insert(out.end(), buf.begin(), buf.begin() + n * clip.channels());
            got += n;
        }
        return out;
    }

    ScopedLogCapture log_;
    const engine::testing::ScratchDir dir_ = engine::testing::ScratchForThisTest();
};

TEST_F(Streams, LongFilesStreamAndShortOnesAreHeldWhole) {
    struct Case {
        const char* name;
        int format;
        int channels;
        float seconds;
        bool streamed;
    };
    for (auto c : {Case{"short.wav", kFmtWav, 1, 2.0f, false}, Case{"short.ogg", kFmtOgg, 2, 2.0f, false},
                   Case{"long.wav", kFmtWav, 2, 11.0f, true}, Case{"long.ogg", kFmtOgg, 1, 12.0f, true}}) {
        auto clip = AudioClip::LoadUncached(Write(c.name, c.format, c.channels, 8000, c.seconds));
        ASSERT_NE(clip, nullptr) << c.name << log_->Dump();
        EXPECT_EQ(clip->streamed(), c.streamed) << c.name;
        // The length a streamed clip reports without decoding is the length its samples have.
        EXPECT_EQ(clip->samples(), static_cast<int>(c.seconds * 8000)) << c.name;
        EXPECT_FALSE(c.streamed && clip->decoded()) << c.name << ": nothing of a stream is decoded at load";
        EXPECT_EQ(static_cast<std::size_t>(clip->samples() * c.channels), clip->data().size()) << c.name;
    }
    // The game's music is long enough to stream.
    for (const char* track : {"tracks/theme_run", "tracks/theme_boss"}) {
        auto clip = AudioClip::LoadResource(track);
        ASSERT_NE(clip, nullptr) << track << log_->Dump();
        EXPECT_TRUE(clip->streamed()) << track;
        EXPECT_GT(clip->length(), AudioClip::kStreamFromSeconds) << track;
    }
    EXPECT_EQ(log_->Count(LogLevel::Error, ""), 0) << log_->Dump();
}

TEST_F(Streams, StreamedSamplesAreTheWholeDecodesFromAnyStart) {
    struct Case {
        const char* name;
        int format;
        int channels;
        int block;
        long long from;
    };
    for (auto c : {Case{"a.wav", kFmtWav, 2, 4096, 0}, Case{"b.wav", kFmtWav, 1, 1000, 33333},
                   Case{"c.ogg", kFmtOgg, 2, 4096, 0}, Case{"d.ogg", kFmtOgg, 1, 777, 50001}}) {
        auto clip = AudioClip::LoadUncached(Write(c.name, c.format, c.channels, 8000, 11.0f));
        ASSERT_NE(clip, nullptr) << log_->Dump();
        ASSERT_TRUE(clip->streamed()) << c.name;
        AudioStream stream(clip);
        ASSERT_TRUE(stream.Seek(c.from)) << c.name;
        auto streamed = Drain(stream, *clip, c.block, false, 1 << 30);
        const auto& whole = clip->data();
        ASSERT_EQ(streamed.size(), whole.size() - static_cast<std::size_t>(c.from * c.channels)) << c.name;
        EXPECT_TRUE(std::equal(streamed.begin(), streamed.end(), whole.begin() + c.from * c.channels))
            << c.name;
        EXPECT_TRUE(stream.ended()) << c.name;
        EXPECT_EQ(stream.Read(streamed.data(), 10, false), 0) << c.name << ": nothing past the end";
    }
    EXPECT_EQ(log_->Count(LogLevel::Error, ""), 0) << log_->Dump();
}

TEST_F(Streams, ALoopingStreamGoesBackToTheStartAtTheEnd) {
    auto clip = AudioClip::LoadUncached(Write("loop.ogg", kFmtOgg, 2, 8000, 10.5f));
    ASSERT_NE(clip, nullptr);
    const long long total = clip->samples();
    AudioStream stream(clip);
    ASSERT_TRUE(stream.Seek(total - 5000));
    std::vector<int> reads;
    auto out = Drain(stream, *clip, 4096, true, 5000 + total + 3000, &reads);
    const auto& whole = clip->data();
    ASSERT_EQ(out.size(), static_cast<std::size_t>((5000 + total + 3000) * 2));
    // The tail, the whole clip again, then the start once more.
    std::vector<float> expected(whole.end() - 5000 * 2, whole.end());
    expected.insert(expected.end(), whole.begin(), whole.end());
    expected.insert(expected.end(), whole.begin(), whole.begin() + 3000 * 2);
    std::size_t first = 0;
    while (first < out.size() && out[first] == expected[first]) ++first;
    EXPECT_EQ(first, out.size()) << "differs from frame " << first / 2;
    // No read spans the loop point: the one that reaches the end stops there.
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[0], 4096);
    EXPECT_EQ(reads[1], 5000 - 4096);
    EXPECT_FALSE(stream.ended());
}

TEST_F(Streams, AFileDamagedPartWayStopsItsStreamWithOneError) {
    auto good = Write("good.ogg", kFmtOgg, 1, 8000, 12.0f);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Scribble over the middle; the header and the last page (which gives the length) survive.
    for (std::size_t i = bytes.size() / 3; i < bytes.rfind("OggS"); ++i) bytes[i] = static_cast<char>(i * 7);
    std::ofstream(dir_ / "damaged.ogg", std::ios::binary) << bytes;

    auto clip = AudioClip::LoadUncached(dir_ / "damaged.ogg");
    ASSERT_NE(clip, nullptr) << log_->Dump();
    ASSERT_TRUE(clip->streamed());
    EXPECT_EQ(log_->Count(LogLevel::Error, ""), 0) << "nothing is said before it plays";
    for (int opened = 0; opened < 3; ++opened) {
        AudioStream stream(clip);
        ASSERT_TRUE(stream.Seek(0));
        auto out = Drain(stream, *clip, 4096, true, 3LL * clip->samples());
        // What came before the damage plays; then it stops for good, looping or not.
        EXPECT_LT(out.size(), static_cast<std::size_t>(clip->samples())) << "opened " << opened;
        EXPECT_TRUE(stream.failed());
        EXPECT_TRUE(stream.ended());
    }
    EXPECT_EQ(log_->Count(LogLevel::Error, "damaged.ogg"), 1) << log_->Dump();
    EXPECT_EQ(log_->Count(LogLevel::Error, ""), 1) << log_->Dump();
}

class StreamedPlayback : public Streams {
protected:
    void SetUp() override {
        Streams::SetUp();
        if (!AudioDevice::LoopbackAvailable())
            GTEST_SKIP() << "this OpenAL has no loopback mixer (ALC_SOFT_loopback)";
        system_ = &InstallAudio(world_, AudioMode::Loopback);
        ASSERT_TRUE(system_->device().loopback()) << log_->Dump();
        system_->capture(true);
    }
    // Frames of `dt` seconds, as the game would run them; returns the left channel mixed.
    std::vector<float> Run(float seconds, float dt) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) system_->Update(dt);
        return Channel(system_->TakeCaptured(), 0);
    }
    // The quietest stretch of `window` frames: a gap in the stream shows as near silence.
    static double QuietestWindow(const std::vector<float>& mono, std::size_t window) {
        double least = 1e9;
        for (std::size_t i = 0; i + window <= mono.size(); i += window)
            least = std::min(least, Rms(std::vector<float>(mono.begin() + i, mono.begin() + i + window)));
        return least;
    }

    engine::testing::World world_;
    AudioSystem* system_ = nullptr;
};

TEST_F(StreamedPlayback, MusicPlaysWithoutGapsLoopsAndSeeksAcrossSlowAndFastFrames) {
    auto clip = AudioClip::LoadUncached(Write("music.wav", kFmtWav, 2, kRate, 10.5f));
    ASSERT_TRUE(clip && clip->streamed());
    auto& source = world_.Spawn("Music").Add<AudioSource>();
    source.clip(clip);
    source.loop(true);
    source.Play();
    // Game frames, then a hitch of a whole second: the stream keeps up with both.
    auto heard = Run(9.0f, 1.0f / 60.0f);
    auto hitch = Run(1.0f, 1.0f);
    heard.insert(heard.end(), hitch.begin(), hitch.end());
    auto after = Run(1.0f, 1.0f / 30.0f);
    heard.insert(heard.end(), after.begin(), after.end());
    ASSERT_GE(heard.size(), static_cast<std::size_t>(10.9 * kRate));
    EXPECT_GT(QuietestWindow(heard, kRate / 20), 0.05) << "a stretch of the music went silent";
    EXPECT_TRUE(source.isPlaying());
    // 11 s of a 10.5 s loop: half a second into its second time round.
    EXPECT_NEAR(source.time(), 0.5f, 0.05f);

    source.time(2.0f);
    EXPECT_NEAR(source.time(), 2.0f, 0.01f);
    Run(0.5f, 1.0f / 60.0f);
    EXPECT_NEAR(source.time(), 2.5f, 0.05f);

    // Without looping it plays out and stops.
    source.loop(false);
    source.time(10.0f);
    Run(1.0f, 1.0f / 60.0f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log_->Count(LogLevel::Error, ""), 0) << log_->Dump();
}

TEST_F(StreamedPlayback, DamagedMusicFallsSilentWithOneErrorAndPlaysOnNoMore) {
    Write("good.ogg", kFmtOgg, 1, 8000, 12.0f);
    std::ifstream in(dir_ / "good.ogg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (std::size_t i = bytes.size() / 3; i < bytes.rfind("OggS"); ++i) bytes[i] = static_cast<char>(i * 7);
    std::ofstream(dir_ / "damaged.ogg", std::ios::binary) << bytes;
    auto clip = AudioClip::LoadUncached(dir_ / "damaged.ogg");
    ASSERT_TRUE(clip && clip->streamed());

    auto& source = world_.Spawn("Music").Add<AudioSource>();
    source.clip(clip);
    source.loop(true);
    source.Play();
    auto early = Run(1.0f, 1.0f / 60.0f);
    EXPECT_GT(Rms(early), 0.05) << "the sound before the damage plays";
    Run(12.0f, 1.0f / 60.0f);
    EXPECT_FALSE(source.isPlaying());
    auto late = Run(1.0f, 1.0f / 60.0f);
    EXPECT_LT(Peak(late), 1e-3);
    // Played again, it fails where it did, without another word.
    source.Play();
    Run(12.0f, 1.0f / 60.0f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log_->Count(LogLevel::Error, "damaged.ogg"), 1) << log_->Dump();
}

}  // namespace
