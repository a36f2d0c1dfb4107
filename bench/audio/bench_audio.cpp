// What sound costs a frame: the upkeep of many sources (silent and mixed), one-shot bursts
// like a crowd of hits, and the music, held whole or streamed.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/testing/TestWorld.h"

namespace {

std::shared_ptr<engine::AudioClip> Tone(float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * 48000));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.0576f * static_cast<float>(i));
    return engine::AudioClip::FromSamples("tone", std::move(s), 1, 48000);
}

// One 1/60 s frame with `range(0)` looping sources, silent or through the loopback mixer.
void FrameWithSources(benchmark::State& state, engine::AudioMode mode) {
    engine::Log::ConsoleEnabled(false);
    engine::testing::World world;
    engine::InstallAudio(world, mode);
    if (mode == engine::AudioMode::Loopback && !engine::AudioSystem::Current()->device().loopback()) {
        state.SkipWithError("no loopback mixer");
        return;
    }
    auto clip = Tone(2.0f);
    for (int i = 0; i < state.range(0); ++i) {
        auto& source = world.Spawn("S").Add<engine::AudioSource>();
        source.transform()->position({static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)});
        source.spatialBlend(1.0f);
        source.loop(true);
        source.clip(clip);
        source.Play();
    }
    for (auto _ : state) world.Step(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Log::ConsoleEnabled(true);
}

void BM_SilentFrame(benchmark::State& state) { FrameWithSources(state, engine::AudioMode::Silent); }
void BM_LoopbackFrame(benchmark::State& state) { FrameWithSources(state, engine::AudioMode::Loopback); }
BENCHMARK(BM_SilentFrame)->Arg(16)->Arg(128);
BENCHMARK(BM_LoopbackFrame)->Arg(16)->Arg(128);

// A burst of one-shots on one source (hits landing in one frame), then the frame.
void BM_OneShotBurst(benchmark::State& state) {
    engine::Log::ConsoleEnabled(false);
    engine::testing::World world;
    engine::InstallAudio(world, engine::AudioMode::Loopback);
    auto clip = Tone(0.05f);
    auto& source = world.Spawn("Hits").Add<engine::AudioSource>();
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) source.PlayOneShot(clip, 0.5f);
        world.Step(6);  // long enough for them to end
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Log::ConsoleEnabled(true);
}
BENCHMARK(BM_OneShotBurst)->Arg(8)->Arg(32);

// The run track playing on the loopback mixer: range(0) 1 holds it whole (its samples in a
// clip and a sound buffer), 0 streams it. `heap_bytes` is what the heap grew by to play it;
// the time is a frame with it playing, refills included.
void BM_MusicFrame(benchmark::State& state) {
    engine::Log::ConsoleEnabled(false);
    const bool whole = state.range(0) == 1;
    {
        engine::testing::World world;
        engine::InstallAudio(world, engine::AudioMode::Loopback);
        if (!engine::AudioSystem::Current()->device().loopback()) {
            state.SkipWithError("no loopback mixer");
            return;
        }
        const std::size_t before = mallinfo2().uordblks;
        auto clip = engine::AudioClip::LoadUncached(engine::Paths::ContentDir() / "tracks/theme_run.ogg");
        if (!clip) {
            state.SkipWithError("no run track");
            return;
        }
        if (whole) {
            std::vector<float> pcm = clip->data();
            const int channels = clip->channels(), rate = clip->frequency();
            clip.reset();
            clip = engine::AudioClip::FromSamples("theme_run", std::move(pcm), channels, rate);
        }
        auto& source = world.Spawn("Music").Add<engine::AudioSource>();
        source.loop(true);
        source.clip(clip);
        source.Play();
        world.Step(60);
        state.counters["heap_bytes"] = static_cast<double>(mallinfo2().uordblks - before);
        for (auto _ : state) world.Step(1);
    }
    engine::Log::ConsoleEnabled(true);
}
BENCHMARK(BM_MusicFrame)->ArgName("whole")->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
