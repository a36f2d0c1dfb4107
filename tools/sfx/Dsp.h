#pragma once
// The building blocks the sounds are made of: a seeded noise source, oscillators, envelopes,
// filters, a small room reverb, and a few whole-buffer helpers. Mono buffers are plain
// vectors of samples; everything is deterministic so the files come out the same every run.
#include <cstdint>
#include <vector>

namespace sfx {

using Buffer = std::vector<float>;

constexpr double kPi = 3.14159265358979323846;

// xorshift32: tiny, fast and the same on every machine.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }  // [0, 1)
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }

private:
    std::uint32_t s_;
};

// Note number to frequency (69 = A4 = 440 Hz).
double MidiHz(double note);

// Band-limited oscillators by phase (0..1 per cycle) with a phase step dt (hz / rate).
float Saw(double phase, double dt);
float Square(double phase, double dt, double width = 0.5);
float Triangle(double phase);

// RBJ biquad filters.
class Biquad {
public:
    static Biquad LowPass(double hz, double q, int rate);
    static Biquad HighPass(double hz, double q, int rate);
    static Biquad BandPass(double hz, double q, int rate);  // peak gain 1
    float Process(float x);
    void Run(Buffer& b);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A few combs and all-passes: enough room to make synthetic sounds sit somewhere.
class Reverb {
public:
    Reverb(int rate, float roomSize, float damping, std::uint32_t seed);
    float Process(float x);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t pos = 0;
    };
    std::vector<Comb> combs_;
    std::vector<AllPass> allPasses_;
    float feedback_;
    float damp_;
};

// Exponential decay from 1 with a time constant of `tau` seconds, after a linear attack.
float AttackDecay(double t, double attack, double tau);
// Linear attack, hold, linear release; 0 outside.
float Ahr(double t, double attack, double hold, double release);

// Adds `src` into `dst` at `offset` frames, times `gain`, growing `dst` when needed.
void Mix(Buffer& dst, const Buffer& src, std::size_t offset, float gain = 1.0f);
// Scales so the highest peak is `peak`.
void Normalize(Buffer& b, float peak);
// Short fades at both ends so nothing starts or stops with a click.
void FadeEdges(Buffer& b, int rate, double inSeconds, double outSeconds);
// Gentle saturation for a fuller sound.
void SoftClip(Buffer& b, float drive);
// Runs `b` through a reverb and blends `wet` of it in.
void AddReverb(Buffer& b, int rate, float roomSize, float damping, float wet, std::uint32_t seed);
// Trims trailing near-silence (below `floor`), keeping `keepSeconds` after the last sound.
void TrimTail(Buffer& b, int rate, float floor, double keepSeconds);

}  // namespace sfx
