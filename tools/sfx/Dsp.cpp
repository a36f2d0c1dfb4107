/*
 * Building blocks for making sounds sample by sample: oscillators, filters, a reverb, envelopes
 * and whole-buffer operations. Oscillators and envelopes are pure functions of phase or time, so
 * the caller advances these. Biquad and Reverb keep their past in members, so samples must reach
 * them in order, with a separate object for each independent signal. The buffer operations work in
 * place, and those that mix, add reverb or trim may change the length.
 */
#include "tools/sfx/Dsp.h"

#include <algorithm>
#include <cmath>

namespace sfx {

// Twelve notes make an octave and note 69 is 440 Hz, so 81 gives 880 and 57 gives 220.
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

namespace {
// The polyBLEP correction that takes the alias-making corner off a step.
double PolyBlep(double t, double dt) {
    // dt is the phase step per sample. The correction climbs from -1 to 0 just after the step, and
    // from 0 to 1 just before it in the branch below; elsewhere it is 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
// Subtracting the floor also brings negative phases into range: -0.25 becomes 0.75.
double Wrap(double p) { return p - std::floor(p); }
}  // namespace

float Saw(double phase, double dt) {
    phase = Wrap(phase);
    // At phase 0 this gives 0 - 1 + 1 = 0, midway through the jump from 1 down to -1.
    return static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, dt));
}

float Square(double phase, double dt, double width) {
    phase = Wrap(phase);
    double v = phase < width ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    // The falling edge sits at width, so the phase is shifted to put that edge at 0, and the
    // correction is subtracted because the step goes down.
    v -= PolyBlep(Wrap(phase + 1.0 - width), dt);
    return static_cast<float>(v);
}

// Takes no dt because the wave has corners but no jumps: -1 at phase 0, 0 at 0.25 and 1 at 0.5.
float Triangle(double phase) {
    phase = Wrap(phase);
    return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
}

Biquad Biquad::LowPass(double hz, double q, int rate) {
    Biquad f;
    // The cutoff is capped at 0.45 of the rate, below the half-rate limit: 19845 Hz at 44100. q
    // must not be 0, as it divides here.
    double w = 2.0 * kPi * std::min(hz, rate * 0.45) / rate, a = std::sin(w) / (2.0 * q), c = std::cos(w);
    // Dividing all coefficients by a0 lets Process do without it.
    double a0 = 1.0 + a;
    f.b0_ = (1.0 - c) / 2.0 / a0;
    f.b1_ = (1.0 - c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - a) / a0;
    return f;
}

Biquad Biquad::HighPass(double hz, double q, int rate) {
    Biquad f;
    double w = 2.0 * kPi * std::min(hz, rate * 0.45) / rate, a = std::sin(w) / (2.0 * q), c = std::cos(w);
    double a0 = 1.0 + a;
    f.b0_ = (1.0 + c) / 2.0 / a0;
    // The three b values add up to 0, so a constant offset dies away.
    f.b1_ = -(1.0 + c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - a) / a0;
    return f;
}

Biquad Biquad::BandPass(double hz, double q, int rate) {
    Biquad f;
    double w = 2.0 * kPi * std::min(hz, rate * 0.45) / rate, a = std::sin(w) / (2.0 * q), c = std::cos(w);
    double a0 = 1.0 + a;
    // Scaled so that the gain is 1 at the centre frequency.
    f.b0_ = a / a0;
    f.b1_ = 0.0;
    f.b2_ = -a / a0;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - a) / a0;
    return f;
}

float Biquad::Process(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older sample moves first, or x1_ would be overwritten before it is passed on.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

void Biquad::Run(Buffer& b) {
    for (float& x : b) x = Process(x);
}

// A roomSize from 0 to 1 gives a feedback of 0.7 to 0.98; from about 1.08 up it would pass 1 and
// the tail would grow without end.
Reverb::Reverb(int rate, float roomSize, float damping, std::uint32_t seed)
    : feedback_(0.7f + 0.28f * roomSize), damp_(damping) {
    // Comb lengths near the classic ones (at 44.1 kHz), nudged per seed so left and right differ.
    const int combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int allPassLengths[] = {556, 441, 341, 225};
    Rng rng(seed);
    double scale = rate / 44100.0;
    for (int len : combLengths) {
        Comb c;
        // Adds 0 to 22 samples before scaling to the rate: 1116 + 4 at 22050 Hz gives 560. The
        // line must not end up empty, since Process takes its position modulo the length.
        c.line.assign(static_cast<std::size_t>((len + static_cast<int>(rng.Next() % 23)) * scale), 0.0f);
        combs_.push_back(std::move(c));
    }
    for (int len : allPassLengths) {
        AllPass a;
        a.line.assign(static_cast<std::size_t>(len * scale), 0.0f);
        allPasses_.push_back(std::move(a));
    }
}

float Reverb::Process(float x) {
    float in = x * 0.015f;
    float out = 0.0f;
    for (auto& c : combs_) {
        float y = c.line[c.pos];
        // A low-pass inside the loop: more damping makes each round trip duller.
        c.store = y * (1.0f - damp_) + c.store * damp_;
        c.line[c.pos] = in + c.store * feedback_;
        c.pos = (c.pos + 1) % c.line.size();
        out += y;
    }
    // The all-passes run in series, each fed by the one before, while the combs above run side by
    // side and are summed.
    for (auto& a : allPasses_) {
        float buffered = a.line[a.pos];
        float y = -out + buffered;
        a.line[a.pos] = out + buffered * 0.5f;
        a.pos = (a.pos + 1) % a.line.size();
        out = y;
    }
    return out;
}

float AttackDecay(double t, double attack, double tau) {
    // An attack of 0 skips the division and starts at full level; one tau later the level is about
    // 0.37.
    if (t < 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / tau));
}

float Ahr(double t, double attack, double hold, double release) {
    if (t < 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    // Each stage subtracts its length, so t counts from the start of the next. With 0.01, 0.1 and
    // 0.2 seconds, t = 0.21 is halfway through the release and gives 0.5.
    t -= attack;
    if (t < hold) return 1.0f;
    t -= hold;
    if (t < release) return static_cast<float>(1.0 - t / release);
    return 0.0f;
}

void Mix(Buffer& dst, const Buffer& src, std::size_t offset, float gain) {
    // Grows dst with silence when src reaches past its end, so sounds can be laid down in any
    // order.
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void Normalize(Buffer& b, float peak) {
    float m = 0.0f;
    for (float x : b) m = std::max(m, std::fabs(x));
    // Silence is left alone; there is no peak to divide by.
    if (m <= 0.0f) return;
    float k = peak / m;
    for (float& x : b) x *= k;
}

void FadeEdges(Buffer& b, int rate, double inSeconds, double outSeconds) {
    // Fades are cut to the buffer's length and may overlap in a short sound, where both apply.
    std::size_t in = std::min(b.size(), static_cast<std::size_t>(inSeconds * rate));
    std::size_t out = std::min(b.size(), static_cast<std::size_t>(outSeconds * rate));
    for (std::size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void SoftClip(Buffer& b, float drive) {
    // Dividing by tanh(drive) maps an input of 1 back to 1; drive must not be 0.
    float norm = std::tanh(drive);
    for (float& x : b) x = std::tanh(x * drive) / norm;
}

void AddReverb(Buffer& b, int rate, float roomSize, float damping, float wet, std::uint32_t seed) {
    // Room for the tail to ring out.
    b.resize(b.size() + static_cast<std::size_t>(rate * (0.4 + roomSize)), 0.0f);
    Reverb r(rate, roomSize, damping, seed);
    // Even at wet 1 half of the dry signal stays.
    for (float& x : b) x = x * (1.0f - wet * 0.5f) + r.Process(x) * wet;
}

void TrimTail(Buffer& b, int rate, float floor, double keepSeconds) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (std::fabs(b[i]) > floor) last = i;
    // A buffer with nothing above the floor keeps at most keepSeconds, and the min prevents
    // growth.
    b.resize(std::min(b.size(), last + static_cast<std::size_t>(keepSeconds * rate)));
}

}  // namespace sfx
