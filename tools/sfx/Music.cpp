/*
 * Renders two looping stereo music tracks from tables of chords, bass roots and melody notes.
 * MakeMusic fills a Song for each and hands it to Render, which plays the bars twice onto separate
 * stereo buses. The instrument functions return mono notes, and Bus::Add places them in time and
 * across the stereo field. Render then ducks pad and bass under the kick, adds reverb, and keeps
 * the second pass as interleaved samples, so the loop's start already carries the tails of its
 * end.
 */
#include "tools/sfx/Music.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/sfx/Dsp.h"

namespace sfx {

namespace {

// A stereo bus: each part renders mono notes and places them with a pan.
struct Bus {
    // Both sides receive the same notes at the same offsets, so they grow together.
    Buffer left, right;
    void Add(const Buffer& note, double at, int rate, float gain, float pan) {
        auto offset = static_cast<std::size_t>(at * rate);
        // Equal-power panning: the squares of the two gains add up to gain squared, so loudness
        // holds as a part moves sideways. Pan 0 gives about 0.707 on each side and -0.45 gives
        // about 0.85 and 0.52. Pan must lie within -1 to 1, or a square root goes negative.
        float l = gain * std::sqrt(0.5f * (1.0f - pan)), r = gain * std::sqrt(0.5f * (1.0f + pan));
        Mix(left, note, offset, l);
        Mix(right, note, offset, r);
    }
    // Pads with silence or cuts to exactly n frames, so the buses can be read with one index.
    void Fit(std::size_t n) {
        left.resize(n, 0.0f);
        right.resize(n, 0.0f);
    }
};

Buffer Kick(int rate) {
    Buffer b(static_cast<std::size_t>(0.35 * rate));
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The pitch falls from 158 Hz towards 48 Hz with a 30 ms time constant, which gives the
        // beater's knock before the low body.
        phase += (48.0 + 110.0 * std::exp(-t / 0.03)) / rate;
        b[i] = static_cast<float>(std::sin(2 * kPi * phase) * AttackDecay(t, 0.001, 0.12));
    }
    SoftClip(b, 1.5f);
    return b;
}

Buffer Snare(Rng& rng, int rate) {
    Buffer b(static_cast<std::size_t>(0.25 * rate));
    auto bp = Biquad::BandPass(2200.0, 0.7, rate);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The 190 Hz body fades sooner than the noise, so the hit ends as a hiss.
        float tone = static_cast<float>(std::sin(2 * kPi * 190.0 * t) * AttackDecay(t, 0.001, 0.04));
        b[i] = tone * 0.5f + bp.Process(rng.Bipolar()) * AttackDecay(t, 0.001, 0.07) * 1.4f;
    }
    return b;
}

Buffer Hat(double tau, Rng& rng, int rate) {
    // Six time constants leave about 0.25 percent of the level, so the cut at the end is hardly
    // audible: tau 0.012 gives 82 ms.
    Buffer b(static_cast<std::size_t>((tau * 6.0 + 0.01) * rate));
    auto hp = Biquad::HighPass(7500.0, 0.7, rate);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = hp.Process(rng.Bipolar()) * AttackDecay(static_cast<double>(i) / rate, 0.0005, tau);
    return b;
}

Buffer Tom(double hz, int rate) {
    Buffer b(static_cast<std::size_t>(0.4 * rate));
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Starts half as high again and settles on hz: a 110 Hz tom begins at 165 Hz.
        phase += hz * (1.0 + 0.5 * std::exp(-t / 0.05)) / rate;
        b[i] = static_cast<float>(std::sin(2 * kPi * phase) * AttackDecay(t, 0.001, 0.12));
    }
    return b;
}

Buffer Bass(double note, double seconds, double cutoff, int rate) {
    // The extra 0.03 s holds the release, which starts once the nominal length is over.
    Buffer b(static_cast<std::size_t>((seconds + 0.03) * rate));
    double hz = MidiHz(note), dt = hz / rate, phase = 0.0;
    Biquad lp = Biquad::LowPass(cutoff, 1.1, rate);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        float v = Saw(phase, dt) * 0.6f + static_cast<float>(std::sin(2 * kPi * phase * 0.5)) * 0.0f +
                  Square(phase, dt) * 0.3f;
        phase += dt;
        // Attack and hold together last exactly the given seconds, which must therefore exceed
        // 0.004. The second factor gives the note an accent that relaxes from near full level to
        // 0.7.
        b[i] = lp.Process(v) * Ahr(t, 0.004, seconds - 0.004, 0.03) *
               (0.7f + 0.3f * AttackDecay(t, 0.001, 0.08));
    }
    return b;
}

Buffer Pad(const std::vector<double>& notes, double seconds, double detune, int rate) {
    Buffer b(static_cast<std::size_t>((seconds + 0.4) * rate), 0.0f);
    for (double n : notes) {
        // Three saws per note, with detune in semitones: 0.08 is 8 cents either side, enough for a
        // slow beating.
        for (double d : {-detune, 0.0, detune}) {
            // The starting phase is derived from note and detune, so the saws begin out of step
            // yet identically each time without using the generator.
            double hz = MidiHz(n + d), dt = hz / rate, phase = std::fmod(n * 0.37 + d, 1.0);
            for (std::size_t i = 0; i < b.size(); ++i) {
                b[i] += Saw(phase, dt) * 0.33f;
                phase += dt;
            }
        }
    }
    // Two low-passes in series cut the saws' upper harmonics more steeply than one would.
    Biquad lp = Biquad::LowPass(1400.0, 0.6, rate), lp2 = Biquad::LowPass(2200.0, 0.6, rate);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The release begins at the nominal end and overlaps the next pad's attack, so chords
        // cross-fade. Dividing by the number of notes keeps the level independent of chord size;
        // the chord must not be empty.
        b[i] = lp2.Process(lp.Process(b[i])) * Ahr(t, 0.25, seconds - 0.25, 0.4) /
               static_cast<float>(notes.size());
    }
    return b;
}

Buffer Pluck(double note, double tau, double brightness, int rate) {
    // Five time constants, after which less than 1 percent of the level is left.
    Buffer b(static_cast<std::size_t>((tau * 5.0) * rate));
    double hz = MidiHz(note), dt = hz / rate, phase = 0.0;
    // The cutoff is a multiple of the pitch, so notes keep the same tone across the range.
    Biquad lp = Biquad::LowPass(hz * brightness, 0.9, rate);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        b[i] = lp.Process(Square(phase, dt, 0.3) * 0.6f + Saw(phase, dt * 1.003) * 0.4f) *
               AttackDecay(t, 0.002, tau);
        phase += dt;
    }
    return b;
}

Buffer Lead(double note, double seconds, int rate) {
    Buffer b(static_cast<std::size_t>((seconds + 0.1) * rate));
    double hz = MidiHz(note), phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Vibrato waits 0.15 s, so the start of a note is steady and in tune. It then moves the
        // pitch by 0.6 percent either way.
        double vib = 1.0 + (t > 0.15 ? 0.006 * std::sin(2 * kPi * 5.5 * t) : 0.0);
        phase += hz * vib / rate;
        double s = Triangle(phase) * 0.7 + std::sin(2 * kPi * phase * 2.0) * 0.15;
        b[i] = static_cast<float>(s * Ahr(t, 0.01, seconds - 0.01, 0.1));
    }
    return b;
}

// The number of chords sets the number of bars, and bassRoots is read with the same index, so it
// needs at least as many entries.
struct Song {
    std::string name;
    double bpm;
    std::vector<std::vector<double>> chords;  // one a bar: the chord's notes (mid octave)
    std::vector<double> bassRoots;            // one a bar
    // Lead melody: (16th step from the loop start, note, length in 16ths); -1 note = none.
    std::vector<std::array<double, 3>> melody;
    bool gallop;  // driving 16th bass and toms
    std::uint32_t seed;
};

Track Render(const Song& song, int rate) {
    // At 124 beats a minute a 16th lasts about 0.121 s, so eight bars make a loop of about 15.5 s.
    const double step = 60.0 / song.bpm / 4.0;  // a 16th
    const int stepsPerBar = 16;
    const int bars = static_cast<int>(song.chords.size());
    const double loop = step * stepsPerBar * bars;
    // Rounded once for the whole loop; this count alone decides where the kept pass is cut.
    const auto loopFrames = static_cast<std::size_t>(std::llround(loop * rate));
    Rng rng(song.seed);

    Bus drums, bass, pad, arp, lead;
    // The kick uses no noise, so a single rendering serves each beat. Snares and hats are rendered
    // per hit, which gives each its own noise.
    Buffer kick = Kick(rate);
    // Kick times from both passes, used later for the ducking.
    std::vector<double> kicks;
    // Two passes; the second is kept, so tails from its first pass ring into its start.
    for (int pass = 0; pass < 2; ++pass) {
        double base = pass * loop;
        for (int bar = 0; bar < bars; ++bar) {
            double barAt = base + bar * stepsPerBar * step;
            const auto& chord = song.chords[static_cast<std::size_t>(bar)];
            double root = song.bassRoots[static_cast<std::size_t>(bar)];
            for (int s = 0; s < stepsPerBar; ++s) {
                double at = barAt + s * step;
                // Four on the floor, with a skip into the next bar at the end of each phrase.
                bool kickHere = s % 4 == 0 || (bar % 4 == 3 && s == 14);
                if (kickHere) {
                    drums.Add(kick, at, rate, 0.9f, 0.0f);
                    kicks.push_back(at);
                }
                if (s == 4 || s == 12) drums.Add(Snare(rng, rate), at, rate, 0.45f, 0.05f);
                // Off-beat hats, at s % 4 == 2, are nearly twice as loud as those on the beat.
                if (s % 2 == 0) drums.Add(Hat(0.012, rng, rate), at, rate, s % 4 == 2 ? 0.22f : 0.12f, 0.35f);
                if (s % 4 == 2) drums.Add(Hat(0.05, rng, rate), at, rate, 0.08f, -0.3f);
                // In a galloping song each second bar ends in a tom fill falling through 110, 98,
                // 86 and 74 Hz while moving from left to right.
                if (song.gallop && bar % 2 == 1 && s >= 12)
                    drums.Add(Tom(110.0 - (s - 12) * 12.0, rate), at, rate, 0.35f,
                              -0.4f + 0.25f * static_cast<float>(s - 12));

                // Bass: eighths with an octave bounce, or a 16th gallop.
                if (song.gallop) {
                    // Leaving out the second 16th of each beat makes the long-short-short gallop.
                    // Steps 6 and 14 jump up an octave.
                    if (s % 4 != 1)
                        bass.Add(Bass(root + (s % 8 == 6 ? 12 : 0), step * 0.8, 700.0, rate), at, rate, 0.5f,
                                 0.0f);
                } else if (s % 2 == 0) {
                    bass.Add(Bass(root + (s % 4 == 2 ? 12 : 0), step * 1.7, 900.0, rate), at, rate, 0.5f,
                             0.0f);
                }
                // Arpeggio up and down the chord, an octave above, in 16ths.
                static const int order[] = {0, 1, 2, 3, 2, 1, 0, 2};
                std::size_t idx = static_cast<std::size_t>(order[s % 8]);
                // When the chord has no fourth note, index 3 falls back to its first note an
                // octave up. The chord 57, 60, 64 thus plays 69, 72, 76, 81, 76, 72, 69, 76.
                double arpNote = (idx < chord.size() ? chord[idx] : chord[0] + 12.0) + 12.0;
                arp.Add(Pluck(arpNote, song.gallop ? 0.07 : 0.1, 5.0, rate), at, rate, 0.16f,
                        s % 2 ? 0.45f : -0.45f);
            }
            // The same chord is laid down twice with different detuning on opposite sides, so left
            // and right differ and the pad sounds wide.
            pad.Add(Pad(chord, stepsPerBar * step, 0.08, rate), barAt, rate, 0.35f, -0.2f);
            pad.Add(Pad(chord, stepsPerBar * step, 0.11, rate), barAt, rate, 0.35f, 0.2f);
        }
        // Melody steps count from the start of the loop, not of the bar, and a negative note is
        // skipped.
        for (const auto& m : song.melody)
            if (m[1] >= 0) lead.Add(Lead(m[1], m[2] * step, rate), base + m[0] * step, rate, 0.28f, 0.1f);
    }

    // Two passes and one extra second, room for the notes that ring past the end. The Fit calls
    // must come before the mixing loop, which reads each bus up to total.
    const std::size_t total = loopFrames * 2 + static_cast<std::size_t>(rate);
    for (Bus* b : {&drums, &bass, &pad, &arp, &lead}) b->Fit(total);
    // The kick pushes the pad and bass down for a moment: the pumping that makes it move.
    Buffer duck(total, 1.0f);
    for (double k : kicks) {
        auto from = static_cast<std::size_t>(k * rate);
        // The duck lasts 0.25 s per kick and stops at the end of the buffer.
        for (std::size_t i = from; i < std::min(total, from + static_cast<std::size_t>(0.25 * rate)); ++i) {
            double t = static_cast<double>(i - from) / rate;
            // The gain drops to 0.45 on the kick and is back to about 0.8 after 80 ms. Taking the
            // minimum keeps close kicks from multiplying their dips.
            duck[i] = std::min(duck[i], static_cast<float>(1.0 - 0.55 * std::exp(-t / 0.08)));
        }
    }
    // Each side has its own reverb with its own seed, so the room is not the same left and right.
    // They run through both passes and are already ringing when the kept one begins.
    Reverb roomL(rate, 0.7f, 0.5f, song.seed + 1), roomR(rate, 0.7f, 0.5f, song.seed + 2);
    Track track{song.name, {}};
    track.stereo.reserve(loopFrames * 2);
    Buffer left(total), right(total);
    for (std::size_t i = 0; i < total; ++i) {
        // The bass is left out to keep the low end dry, and the drums send just a tenth. The pad
        // is sent before ducking, so its reverb does not pump.
        float sendL = pad.left[i] * 0.5f + arp.left[i] + lead.left[i] * 0.6f + drums.left[i] * 0.1f;
        float sendR = pad.right[i] * 0.5f + arp.right[i] + lead.right[i] * 0.6f + drums.right[i] * 0.1f;
        left[i] = drums.left[i] + (bass.left[i] + pad.left[i]) * duck[i] + arp.left[i] + lead.left[i] +
                  roomL.Process(sendL) * 0.35f;
        right[i] = drums.right[i] + (bass.right[i] + pad.right[i]) * duck[i] + arp.right[i] + lead.right[i] +
                   roomR.Process(sendR) * 0.35f;
    }
    // One filter per channel, because each carries the history of its own signal. They run before
    // the cut, so they have settled by the loop's start.
    Biquad hpL = Biquad::HighPass(30.0, 0.7, rate), hpR = Biquad::HighPass(30.0, 0.7, rate);
    hpL.Run(left);
    hpR.Run(right);
    // Keep the second pass; one gain for both channels keeps the stereo picture.
    Buffer keepL(left.begin() + static_cast<long>(loopFrames),
                 left.begin() + static_cast<long>(2 * loopFrames));
    // The right channel must use the same bounds as the left, or the sides would shift against
    // each other.
    Buffer keepR(right.begin() + static_cast<long>(loopFrames),
                 right.begin() + static_cast<long>(2 * loopFrames));
    SoftClip(keepL, 1.2f);
    SoftClip(keepR, 1.2f);
    float peak = 0.0f;
    for (std::size_t i = 0; i < loopFrames; ++i)
        peak = std::max({peak, std::fabs(keepL[i]), std::fabs(keepR[i])});
    // Brings the louder channel's peak to 0.85; a peak of 0.5 gives a gain of 1.7. A silent song
    // keeps gain 1 instead of dividing by zero.
    float gain = peak > 0.0f ? 0.85f / peak : 1.0f;
    // Samples are interleaved left then right, two per frame.
    for (std::size_t i = 0; i < loopFrames; ++i) {
        track.stereo.push_back(keepL[i] * gain);
        track.stereo.push_back(keepR[i] * gain);
    }
    return track;
}

}  // namespace

std::vector<Track> MakeMusic(int rate) {
    // A minor, bright and bouncy: the run.
    Song run{"theme_run",
             124.0,
             {{57, 60, 64},
              {53, 57, 60},
              {48, 52, 55},
              {55, 59, 62},
              {57, 60, 64},
              {53, 57, 60},
              {48, 52, 55},
              {52, 56, 59}},
             {45, 41, 36, 43, 45, 41, 36, 40},
             {},
             false,
             1001};
    // The tune comes in on the second half: a small pentatonic hook.
    const double hook[][3] = {{0, 76, 2},  {2, 79, 2},  {4, 81, 4},  {10, 79, 2}, {12, 76, 4}, {16, 77, 2},
                              {18, 76, 2}, {20, 72, 6}, {28, 74, 4}, {32, 76, 2}, {34, 79, 2}, {36, 84, 4},
                              {42, 83, 2}, {44, 79, 4}, {48, 80, 4}, {52, 79, 2}, {54, 76, 2}, {56, 75, 8}};
    // Adding 64 steps moves the hook four bars on, to bar five. Its last note starts at step 120
    // and lasts 8, ending exactly at the loop's 128 steps.
    for (const auto& n : hook) run.melody.push_back({64 + n[0], n[1], n[2]});

    // D minor, faster and heavier: the boss.
    Song boss{"theme_boss",
              140.0,
              {{50, 53, 57},
               {50, 53, 57},
               {46, 50, 53},
               {48, 52, 55},
               {50, 53, 57},
               {50, 53, 57},
               {46, 50, 53},
               {45, 49, 52}},
              {38, 38, 34, 36, 38, 38, 34, 33},
              {},
              true,
              2002};
    const double riff[][3] = {{0, 74, 3},  {3, 77, 3},  {6, 81, 2},  {8, 79, 6},  {16, 74, 3},
                              {19, 77, 3}, {22, 82, 2}, {24, 81, 6}, {32, 74, 3}, {35, 77, 3},
                              {38, 81, 2}, {40, 86, 6}, {48, 85, 4}, {52, 81, 4}, {56, 76, 8}};
    // The riff is moved to the second half in the same way, and its last note also ends on step
    // 128.
    for (const auto& n : riff) boss.melody.push_back({64 + n[0], n[1], n[2]});

    // Each Render call has its own generator and buses, so neither track affects the other.
    return {Render(run, rate), Render(boss, rate)};
}

}  // namespace sfx
