// Loading clips: the three file types the game ships, the path cache, folders of sounds, and
// files that are missing or damaged (an error naming the file and no clip, never a crash).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "AudioTestSupport.h"
#include "SoundFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "tests/support/ScratchForThisTest.h"

using namespace engine;
using namespace audiotest;

// libsndfile leaks its Vorbis decoder state when it gives up on a malformed OGG file (the
// scribbled case below); that is the library's, and the rest of our leaks stay checked.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace {

class ClipFiles : public ::testing::Test {
protected:
    void SetUp() override { AudioClip::ClearCache(); }
    void TearDown() override {
        AudioClip::ClearCache();
        Paths::Reset();
    }

    // Writes `frames` of a 441 Hz tone (left) and its inverse (right, when stereo).
    std::filesystem::path Write(const std::string& name, int format, int channels, int rate, int frames) {
        std::vector<float> s(static_cast<std::size_t>(frames * channels));
        for (int i = 0; i < frames; ++i) {
            float v = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 441.0 * i / rate));
            s[static_cast<std::size_t>(i * channels)] = v;
            if (channels == 2) s[static_cast<std::size_t>(i * channels + 1)] = -v;
        }
        return WriteSoundFile(dir_ / name, format, channels, rate, s);
    }

    ScopedLogCapture log_;
    const engine::testing::ScratchDir dir_ = engine::testing::ScratchForThisTest();
};

TEST_F(ClipFiles, LoadsEachFileTypeWithItsShapeAndSound) {
    struct Case {
        const char* file;
        int format;
        int channels;
        int rate;
        double tolerance;  // lossy files come back close, not equal
    };
    const int frames = 11025;
    for (auto c : {Case{"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 1e-3},
                   Case{"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 1e-6},
                   Case{"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 1e-3},
                   Case{"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 0.05}}) {
        auto clip = AudioClip::Load(Write(c.file, c.format, c.channels, c.rate, frames));
        ASSERT_NE(clip, nullptr) << c.file << "\n" << log_->Dump();
        EXPECT_EQ(clip->channels(), c.channels) << c.file;
        EXPECT_EQ(clip->frequency(), c.rate) << c.file;
        EXPECT_EQ(clip->samples(), frames) << c.file;
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(frames) / static_cast<float>(c.rate)) << c.file;
        EXPECT_EQ(clip->name(), std::filesystem::path(c.file).stem().string());
        // The middle of the clip holds the tone (and its inverse on the right).
        std::size_t i = static_cast<std::size_t>(frames / 2 + 25) * static_cast<std::size_t>(c.channels);
        float expected =
            0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 441.0 * (frames / 2 + 25) / c.rate));
        EXPECT_NEAR(clip->data()[i], expected, c.tolerance) << c.file;
        if (c.channels == 2) {
            EXPECT_NEAR(clip->data()[i + 1], -expected, c.tolerance) << c.file;
        }
    }
    EXPECT_EQ(log_->Count(LogLevel::Error, ""), 0) << log_->Dump();
}

TEST_F(ClipFiles, TheCacheSharesOneClipPerFileWhateverThePathSpelling) {
    Write("beep.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 2205);
    auto a = AudioClip::Load(dir_ / "beep");
    auto b = AudioClip::Load(dir_ / "beep.ogg");
    auto c = AudioClip::Load(dir_ / "." / "beep.ogg");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_NE(AudioClip::LoadUncached(dir_ / "beep"), a);
    EXPECT_EQ(AudioClip::cachedCount(), 1);

    EXPECT_EQ(AudioClip::ReleaseUnused(), 0);  // still held here
    a.reset();
    b.reset();
    c.reset();
    EXPECT_EQ(AudioClip::ReleaseUnused(), 1);
    EXPECT_EQ(AudioClip::cachedCount(), 0);
}

TEST_F(ClipFiles, ResourcesResolveBelowTheContentFolder) {
    std::filesystem::create_directories(dir_ / "Sounds");
    std::filesystem::create_directories(dir_ / "tracks");
    Write("Sounds/sfx_b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100);
    Write("Sounds/sfx_a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 2000);
    Write("tracks/theme.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050, 2000);
    std::ofstream(dir_ / "Sounds" / "readme.txt") << "not a sound";
    Paths::SetContentDir(dir_);

    auto track = AudioClip::LoadResource("tracks/theme");
    ASSERT_NE(track, nullptr) << log_->Dump();
    EXPECT_EQ(track->name(), "theme");
    EXPECT_EQ(track->channels(), 2);

    auto folder = AudioClip::LoadResourceFolder("Sounds");
    ASSERT_TRUE(folder.has_value());
    ASSERT_EQ(folder->size(), 2u);
    EXPECT_EQ((*folder)[0]->name(), "sfx_a");
    EXPECT_EQ((*folder)[1]->name(), "sfx_b");
    EXPECT_FALSE(AudioClip::LoadResourceFolder("NoSuchFolder").has_value());
    EXPECT_EQ(AudioClip::LoadResource("tracks/none"), nullptr);
}

TEST_F(ClipFiles, MissingAndDamagedFilesGiveANamedErrorAndNoClip) {
    auto good = Write("good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 22050);
    // A header whose data was cut away, a file of noise with a sound name, an empty file,
    // and a real header with its body scribbled over.
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir_ / "header-only.wav", std::ios::binary) << bytes.substr(0, 30);
    std::string noise(4000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream(dir_ / "noise.ogg", std::ios::binary) << noise;
    std::ofstream(dir_ / "empty.flac", std::ios::binary);
    Write("real.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 22050);
    {
        std::ifstream r(dir_ / "real.ogg", std::ios::binary);
        std::string ogg((std::istreambuf_iterator<char>(r)), {});
        for (std::size_t i = 200; i < ogg.size(); ++i) ogg[i] = static_cast<char>(i * 7);
        std::ofstream(dir_ / "scribbled.ogg", std::ios::binary) << ogg;
        // An Ogg page whose stream is not Vorbis, and a Vorbis header that names no channels.
        std::string other = ogg.substr(0, 200);
        other.replace(other.find("vorbis"), 6, "Speex ");
        std::ofstream(dir_ / "other-codec.ogg", std::ios::binary) << other;
        std::ifstream r2(dir_ / "real.ogg", std::ios::binary);
        std::string noChannels((std::istreambuf_iterator<char>(r2)), {});
        noChannels[noChannels.find("vorbis") + 10] = 0;
        std::ofstream(dir_ / "no-channels.ogg", std::ios::binary) << noChannels;
    }

    for (const char* name : {"missing.ogg", "missing", "header-only.wav", "noise.ogg", "empty.flac",
                             "other-codec.ogg", "no-channels.ogg"}) {
        log_->Clear();
        EXPECT_EQ(AudioClip::Load(dir_ / name), nullptr) << name;
        EXPECT_EQ(log_->Count(LogLevel::Error, "missing"), std::string(name).starts_with("missing") ? 1 : 0);
        EXPECT_EQ(log_->Count(LogLevel::Error, name), 1) << name << "\n" << log_->Dump();
    }
    // A scribbled body either fails outright or decodes what survived, with a warning: never
    // a crash and never a silent success with garbage length.
    log_->Clear();
    auto scribbled = AudioClip::Load(dir_ / "scribbled.ogg");
    if (scribbled) {
        EXPECT_LT(scribbled->samples(), 22050);
    }
    EXPECT_GE(log_->Count("scribbled.ogg"), 1) << log_->Dump();
    EXPECT_EQ(AudioClip::cachedCount(), scribbled ? 1 : 0);
}

TEST_F(ClipFiles, AFileThatFailedIsToldOnceUntilReleased) {
    std::ofstream(dir_ / "noise.ogg", std::ios::binary) << std::string(500, 'x');
    for (const char* name : {"noise.ogg", "noise", "missing.ogg"}) {
        log_->Clear();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(AudioClip::Load(dir_ / name), nullptr) << name;
        EXPECT_EQ(log_->Count(LogLevel::Error, ""), name == std::string("noise") ? 0 : 1)
            << name << " (\"noise\" is the same file as \"noise.ogg\")\n"
            << log_->Dump();
    }
    // Put right and released: the next load reads it again.
    Write("noise.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 2205);
    EXPECT_EQ(AudioClip::Load(dir_ / "noise.ogg"), nullptr) << "still remembered as broken";
    AudioClip::Release(dir_ / "noise.ogg");
    EXPECT_NE(AudioClip::Load(dir_ / "noise.ogg"), nullptr);
}

TEST_F(ClipFiles, SamplesAreTheSameWhetherTheWorkerOrTheFirstAskerDecodesThem) {
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 8; ++i)
        files.push_back(Write("tone" + std::to_string(i) + ".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                              1 + i % 2, 22050, 4000 + 1000 * i));
    // Asked for at once, most of these are decoded by the asker; waited for, by the worker.
    std::vector<std::shared_ptr<AudioClip>> asked, waited;
    for (const auto& f : files) asked.push_back(AudioClip::LoadUncached(f));
    for (auto it = asked.rbegin(); it != asked.rend(); ++it) ASSERT_GT((*it)->samples(), 0);
    for (const auto& f : files) waited.push_back(AudioClip::LoadUncached(f));
    AudioClip::WaitForDecoding();
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(waited[i]->decoded()) << "the worker decodes what is loaded without being asked";
        EXPECT_EQ(waited[i]->samples(), 4000 + 1000 * static_cast<int>(i));
        EXPECT_EQ(waited[i]->data(), asked[i]->data()) << files[i];
    }
    EXPECT_EQ(log_->Count(LogLevel::Error, ""), 0) << log_->Dump();
}

// The nice value of each thread of this process, by the thread's name.
std::vector<std::pair<std::string, int>> ThreadNiceValues() {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        std::ifstream statFile(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), {});
        // Past the name in parentheses come the state (the 3rd field) and the rest; nice is the 19th.
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int i = 3; i <= 19 && rest >> field; ++i) {
        }
        out.emplace_back(name, std::stoi(field));
    }
    return out;
}

TEST_F(ClipFiles, TheDecodingWorkerYieldsToTheThreadThatLoads) {
    // On a busy or single core the worker must not take the frame's time (the launch, a stage's
    // first frames): it runs at a lower priority than the game's thread.
    auto clip = AudioClip::LoadUncached(Write("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205));
    ASSERT_NE(clip, nullptr) << log_->Dump();
    AudioClip::WaitForDecoding();
    const int mine = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    int workers = 0;
    for (const auto& [name, nice] : ThreadNiceValues()) {
        if (name != "sound decoder") continue;
        ++workers;
        EXPECT_GT(nice, mine) << "the worker's nice value";
    }
    EXPECT_EQ(workers, 1) << "one decoding worker, named so";
}

TEST_F(ClipFiles, AFileThatDecodesShortSaysSoOnceWhenItsSamplesAreFirstAskedFor) {
    // A header that promises more than the file holds: the body was cut off in the middle.
    auto whole = Write("whole.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 22050);
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir_ / "cut.flac", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    for (bool waitForWorker : {true, false}) {
        AudioClip::ClearCache();
        log_->Clear();
        auto clip = AudioClip::Load(dir_ / "cut.flac");
        ASSERT_NE(clip, nullptr) << log_->Dump();
        if (waitForWorker) AudioClip::WaitForDecoding();
        EXPECT_EQ(log_->Count("cut.flac"), 0) << "nothing is said before the samples are wanted";
        const int frames = clip->samples();
        EXPECT_GT(frames, 0);
        EXPECT_LT(frames, 22050);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(frames) / 22050.0f);
        clip->data();
        EXPECT_EQ(log_->Count(LogLevel::Warning, "cut.flac"), 1)
            << (waitForWorker ? "worker" : "asker") << "\n"
            << log_->Dump();
    }
}

TEST(ClipFromSamples, RejectsShapesThatCannotPlay) {
    ScopedLogCapture log;
    EXPECT_EQ(AudioClip::FromSamples("six", std::vector<float>(60), 6, 48000), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("rate", std::vector<float>(60), 1, 0), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("ragged", std::vector<float>(61), 2, 48000), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error, ""), 3);
    auto ok = AudioClip::FromSamples("ok", std::vector<float>(96000), 2, 48000);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->samples(), 48000);
    EXPECT_FLOAT_EQ(ok->length(), 1.0f);
}

}  // namespace
