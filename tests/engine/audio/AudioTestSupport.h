#pragma once
// Small measuring tools for mixed sound: clips made from tones and the loudness and pitch
// of what the mixer put out.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

constexpr int kRate = 48000;

// A sine of `hz` for `seconds`, mono, at the mixer's own rate so no resampling blurs it.
inline std::shared_ptr<engine::AudioClip> Sine(float hz, float seconds, float amplitude = 0.5f,
                                               int rate = kRate, const std::string& name = "sine") {
    std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude *
               static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return engine::AudioClip::FromSamples(name, std::move(s), 1, rate);
}

// One channel (0 left, 1 right) of interleaved stereo, frames [from, to).
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel, std::size_t from = 0,
                                  std::size_t to = static_cast<std::size_t>(-1)) {
    std::vector<float> out;
    std::size_t frames = stereo.size() / 2;
    for (std::size_t f = from; f < frames && f < to; ++f)
        out.push_back(stereo[f * 2 + static_cast<std::size_t>(channel)]);
    return out;
}

inline double Rms(const std::vector<float>& v) {
    if (v.empty()) return 0.0;
    double sum = 0.0;
    for (float x : v) sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(v.size()));
}

inline double Peak(const std::vector<float>& v) {
    double p = 0.0;
    for (float x : v) p = std::max(p, std::fabs(static_cast<double>(x)));
    return p;
}

// Sign changes, ignoring the near-silent noise floor.
inline int ZeroCrossings(const std::vector<float>& v) {
    int count = 0;
    int last = 0;
    for (float x : v) {
        int sign = x > 1e-4f ? 1 : (x < -1e-4f ? -1 : 0);
        if (sign == 0) continue;
        if (last != 0 && sign != last) ++count;
        last = sign;
    }
    return count;
}

}  // namespace audiotest
