#pragma once
// A world with tweens and sound for the music and sound-effect tests, a settings switch to
// hand them, tone clips and loudness measures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Toggle.h"
#include "game/ui/framework/UIToggle.h"
#include "tests/support/ScratchForThisTest.h"

namespace audio_game_test {

constexpr int kRate = 48000;

inline std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float hz, float seconds,
                                               float amplitude = 0.5f) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude *
               static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    return engine::AudioClip::FromSamples(name, std::move(s), 1, kRate);
}

inline double LeftRms(const std::vector<float>& stereo, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t f = from; f < stereo.size() / 2 && f < to; ++f, ++n)
        sum += double(stereo[f * 2]) * stereo[f * 2];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// Sign changes of the left channel per second of sound: twice the pitch of a tone.
inline double CrossingsPerSecond(const std::vector<float>& stereo) {
    int count = 0, last = 0;
    for (std::size_t f = 0; f < stereo.size() / 2; ++f) {
        float x = stereo[f * 2];
        int sign = x > 1e-4f ? 1 : (x < -1e-4f ? -1 : 0);
        if (sign == 0) continue;
        if (last != 0 && sign != last) ++count;
        last = sign;
    }
    return static_cast<double>(count) / (static_cast<double>(stereo.size() / 2) / kRate);
}

// Headless frames, tweens, silent or loopback sound, and preferences in a folder of its own.
class AudioWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(dir_);
        engine::Prefs::Reload();
        engine::Log::ConsoleEnabled(false);
        Fresh();
    }
    // A new world (the old one goes first: there is one current world at a time).
    void Fresh() {
        world_.reset();
        system_ = nullptr;
        engine::Time::timeScale(1.0f);
        world_ = std::make_unique<engine::testing::World>();
        engine::InstallTweens(*world_);
    }
    void TearDown() override {
        world_.reset();
        engine::Time::timeScale(1.0f);
        engine::Log::ConsoleEnabled(true);
        engine::Prefs::Reload();
        engine::Paths::Reset();
    }
    // False (the test should skip) when this OpenAL cannot mix into memory.
    bool UseLoopback() {
        if (!engine::AudioDevice::LoopbackAvailable()) return false;
        system_ = &engine::InstallAudio(*world_, engine::AudioMode::Loopback);
        if (!system_->device().loopback()) return false;
        system_->capture(true);
        return true;
    }
    void UseSilent() { system_ = &engine::InstallAudio(*world_, engine::AudioMode::Silent); }
    // What was mixed while `seconds` of frames ran.
    std::vector<float> Hear(double seconds) {
        system_->TakeCaptured();
        world_->RunFor(seconds);
        return system_->TakeCaptured();
    }
    // A settings switch on an object of that name.
    game::UIToggle& Switch(const std::string& name, bool on) {
        auto& g = world_->Spawn(name);
        g.Add<engine::Toggle>().SetIsOnWithoutNotify(on);
        return g.Add<game::UIToggle>();
    }

    const engine::testing::ScratchDir dir_ = engine::testing::ScratchForThisTest();
    engine::ScopedLogCapture log_;
    std::unique_ptr<engine::testing::World> world_;
    engine::AudioSystem* system_ = nullptr;
};

}  // namespace audio_game_test
