/*
 * Builds the game's sound effects as mono sample buffers, computing each from oscillators, noise
 * and envelopes at the sample rate it is given. MakeEffects calls the recipes in turn and pairs
 * each result with its name. A recipe makes layers with Silence, Bell, Blip, NoiseBurst or Voice,
 * sums them with Mix, then sets the level with Normalize and ends with FadeEdges. Where there is a
 * room, AddReverb and TrimTail come before Normalize. Recipes that need noise seed their own Rng,
 * so none shares state with another and one can be changed without disturbing the rest.
 */
#include "tools/sfx/Effects.h"

#include <cmath>
#include <functional>

namespace sfx {

namespace {

// The frame count is truncated, so 0.05 s at 44100 Hz gives 2205 zeros. The length must not be
// negative, since it is converted to an unsigned size.
Buffer Silence(double seconds, int rate) { return Buffer(static_cast<std::size_t>(seconds * rate), 0.0f); }

// A bell-ish tone: two-operator FM with a bright attack that mellows as it decays.
Buffer Bell(double hz, double seconds, double tau, double brightness, int rate) {
    Buffer b = Silence(seconds, rate);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double env = AttackDecay(t, 0.002, tau);
        // The modulation depth decays with 0.4 of the note's time constant, so the bright
        // sidebands go first and leave a nearly pure tone: with tau 0.35 it falls to about 37% in
        // 0.14 s.
        double index = brightness * std::exp(-t / (tau * 0.4));
        // The ratio of 3.5 is not a whole number, which puts some sidebands between the harmonics
        // and gives the metallic colour.
        double mod = std::sin(2.0 * kPi * hz * 3.5 * t) * index;
        // The octave partial is multiplied by the envelope twice, so it dies twice as fast as the
        // fundamental. The weights 0.8 and 0.2 add up to 1.
        b[i] = static_cast<float>(env * (std::sin(2.0 * kPi * hz * t + mod) * 0.8 +
                                         std::sin(2.0 * kPi * hz * 2.0 * t) * 0.2 * env));
    }
    return b;
}

// A plucked soft square, for game-like blips.
Buffer Blip(double hz, double seconds, double tau, double width, int rate) {
    Buffer b = Silence(seconds, rate);
    double phase = 0.0, dt = hz / rate;
    // The cutoff follows the pitch so high and low blips keep the same tone. It has to stay under
    // half the sample rate: 1760 Hz puts it at 10560 Hz.
    auto lp = Biquad::LowPass(hz * 6.0, 0.7, rate);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The envelope is applied before the filter, which therefore rounds off the attack as well
        // as the square's edges.
        b[i] = lp.Process(Square(phase, dt, width) * AttackDecay(t, 0.001, tau));
        // The phase is not wrapped here, so Square is handed values beyond one cycle.
        phase += dt;
    }
    return b;
}

// Filtered noise with a sharp attack: claps, key strikes, transients.
Buffer NoiseBurst(double seconds, double tau, double centre, double q, Rng& rng, int rate) {
    Buffer b = Silence(seconds, rate);
    auto bp = Biquad::BandPass(centre, q, rate);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Here the envelope comes after the filter, so the 0.5 ms attack stays sharp. One random
        // number is drawn per frame, which means a change of length or rate also shifts what the
        // caller draws next from the same generator.
        b[i] = bp.Process(rng.Bipolar()) * AttackDecay(t, 0.0005, tau);
    }
    return b;
}

// One voice of a crowd: a buzzing glottal source through vowel formants, its pitch following
// `contour` (multiplier of f0 over 0..1 of the duration).
Buffer Voice(double f0, double seconds, const double (&formants)[3],
             const std::function<double(double)>& contour, double attack, double release, Rng& rng,
             int rate) {
    Buffer b = Silence(seconds, rate);
    // The three formant filters run side by side on the same source. Bandwidth is centre over Q,
    // so 380 Hz at Q 6 passes a band about 63 Hz wide.
    Biquad f1 = Biquad::BandPass(formants[0], 6.0, rate);
    Biquad f2 = Biquad::BandPass(formants[1], 8.0, rate);
    Biquad f3 = Biquad::BandPass(formants[2], 10.0, rate);
    Biquad tilt = Biquad::LowPass(1800.0, 0.7, rate);
    // A random starting phase keeps the voices of a crowd from beginning in step and adding up to
    // one loud buzz.
    double phase = rng.Uniform();
    double vibratoHz = rng.Range(4.5f, 6.5f), vibratoDepth = rng.Range(0.005f, 0.02f);
    // If attack and release together exceed the length, the hold becomes zero and the buffer ends
    // before the release has finished.
    double hold = std::max(0.0, seconds - attack - release);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The contour gets the position as a fraction from 0 up to 1, and the vibrato bends the
        // result by 0.5 to 2 percent.
        double hz = f0 * contour(t / seconds) * (1.0 + vibratoDepth * std::sin(2.0 * kPi * vibratoHz * t));
        double dt = hz / rate;
        float src = tilt.Process(Saw(phase, dt) + 0.08f * rng.Bipolar());
        // The pitch changes from sample to sample, so the phase is accumulated; computing it as hz
        // times t would make it jump whenever hz moved.
        phase += dt;
        float v = f1.Process(src) * 1.0f + f2.Process(src) * 0.5f + f3.Process(src) * 0.2f;
        b[i] = v * Ahr(t, attack, hold, release);
    }
    return b;
}

// --- the recipes --------------------------------------------------------------------------

Buffer Click(int rate) {
    Rng rng(11);
    Buffer b = Blip(1760.0, 0.05, 0.008, 0.5, rate);
    Mix(b, NoiseBurst(0.01, 0.0015, 4000.0, 1.0, rng, rate), 0, 0.5f);
    // Summed layers may go past full scale in float, so the final level is set here, after the
    // last Mix.
    Normalize(b, 0.6f);
    FadeEdges(b, rate, 0.0005, 0.005);
    return b;
}

Buffer Intro(int rate) {
    // A rising major arpeggio over a soft chord: the game saying hello.
    Buffer b;
    // C5, E5, G5, C6 and E6.
    const double notes[] = {72, 76, 79, 84, 88};
    // Mix grows the empty buffer as the bells arrive. They start 0.09 s apart and last 1.2 s, so
    // the fifth starts at 0.36 s and ends at 1.56 s.
    for (int i = 0; i < 5; ++i)
        Mix(b, Bell(MidiHz(notes[i]), 1.2, 0.35, 1.6, rate), static_cast<std::size_t>(i * 0.09 * rate), 0.5f);
    for (double n : {60.0, 64.0, 67.0}) {
        Buffer pad = Silence(1.4, rate);
        double hz = MidiHz(n);
        for (std::size_t i = 0; i < pad.size(); ++i) {
            double t = static_cast<double>(i) / rate;
            // Attack, hold and release add up to 1.4 s, the pad's own length, so the release
            // reaches zero just as the buffer ends.
            pad[i] = static_cast<float>((std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t)) *
                                        Ahr(t, 0.15, 0.5, 0.75));
        }
        Mix(b, pad, 0, 0.18f);
    }
    AddReverb(b, rate, 0.6f, 0.4f, 0.35f, 3);
    // The floor is compared with the level before Normalize, so changing the layer gains above can
    // also change where the sound is cut.
    TrimTail(b, rate, 0.002f, 0.05);
    Normalize(b, 0.8f);
    FadeEdges(b, rate, 0.001, 0.05);
    return b;
}

Buffer CrowdOohs(int variant, int rate) {
    // A crowd's disappointed "ohhh": many voices rising a little, then sliding down.
    Rng rng(100 + static_cast<std::uint32_t>(variant));
    // Variants 1 to 3 last 1.8, 2.0 and 2.2 s.
    const double seconds = 1.6 + 0.2 * variant;
    const double oo[3] = {380.0, 850.0, 2500.0};
    const double oh[3] = {500.0, 900.0, 2600.0};
    Buffer b;
    for (int v = 0; v < 22; ++v) {
        // Multiples of three are the high voices: 8 of the 22, leaving 14 low.
        bool low = v % 3 != 0;  // mostly lower voices, some higher
        double f0 = low ? rng.Range(95.0f, 150.0f) : rng.Range(190.0f, 280.0f);
        // A higher variant slides further down: variant 3 ends between 0.53 and 0.69 of the
        // starting pitch.
        double rise = rng.Range(1.02f, 1.12f), fall = rng.Range(0.62f, 0.78f) - 0.03 * variant;
        double peakAt = rng.Range(0.15f, 0.3f);
        // Two straight lines that meet at peakAt. With rise 1.1, fall 0.7 and peakAt 0.2, x = 0.1
        // gives 1.05 and x = 0.6 gives 0.9. peakAt stays between 0.15 and 0.3, so neither division
        // can hit zero.
        auto contour = [=](double x) {
            return x < peakAt ? 1.0 + (rise - 1.0) * (x / peakAt)
                              : rise + (fall - rise) * ((x - peakAt) / (1.0 - peakAt));
        };
        double len = seconds * rng.Range(0.8f, 1.0f);
        Buffer voice =
            Voice(f0, len, (v % 2) ? oo : oh, contour, rng.Range(0.08f, 0.2f), len * 0.55, rng, rate);
        Mix(b, voice, static_cast<std::size_t>(rng.Range(0.0f, 0.12f) * static_cast<float>(rate)),
            rng.Range(0.6f, 1.0f));
    }
    // A murmur of the stands underneath.
    Buffer bed = Silence(seconds, rate);
    // A broad band around 700 Hz, about 875 Hz wide at this Q.
    auto lp = Biquad::BandPass(700.0, 0.8, rate);
    for (std::size_t i = 0; i < bed.size(); ++i)
        bed[i] =
            lp.Process(rng.Bipolar()) * Ahr(static_cast<double>(i) / rate, 0.2, seconds * 0.3, seconds * 0.5);
    Mix(b, bed, 0, 0.25f);
    // Rumble is removed before the reverb so the room does not ring on it.
    Biquad hp = Biquad::HighPass(80.0, 0.7, rate);
    hp.Run(b);
    AddReverb(b, rate, 0.75f, 0.5f, 0.4f, 5 + static_cast<std::uint32_t>(variant));
    TrimTail(b, rate, 0.002f, 0.05);
    Normalize(b, 0.75f);
    FadeEdges(b, rate, 0.01, 0.2);
    return b;
}

Buffer CrowdApplause(int variant, int rate) {
    // Many pairs of hands, each clapping at its own pace, plus a few cheers, swelling and dying.
    Rng rng(200 + static_cast<std::uint32_t>(variant));
    // Variants 1 to 3 last 2.9, 3.2 and 3.5 s before the reverb.
    const double seconds = 2.6 + 0.3 * variant;
    Buffer b = Silence(seconds, rate);
    for (int clapper = 0; clapper < 45; ++clapper) {
        double rateHz = rng.Range(3.5f, 6.0f);
        // Drawn once per clapper, so one pair of hands keeps its tone from clap to clap.
        double centre = rng.Range(900.0f, 2600.0f);
        double stopAt = seconds * rng.Range(0.45f, 0.85f);
        float loud = rng.Range(0.4f, 1.0f);
        // Each gap is the clapper's period varied by up to 15 percent: at 5 claps a second, 0.17
        // to 0.23 s.
        for (double t = rng.Range(0.0f, 0.25f); t < stopAt; t += (1.0 / rateHz) * rng.Range(0.85f, 1.15f)) {
            // The loudness climbs over the first 0.35 s and falls to zero over the last 40 percent
            // of the clapper's time. With stopAt 2.0, a clap at 1.6 s is at half strength. The
            // loop ends before stopAt, so the factor cannot turn negative.
            double swell = std::min(1.0, t / 0.35) *
                           (t > stopAt * 0.6 ? 1.0 - (t - stopAt * 0.6) / (stopAt * 0.4) : 1.0);
            Buffer clap = NoiseBurst(0.05, rng.Range(0.006f, 0.012f), centre, 1.2, rng, rate);
            Mix(b, clap, static_cast<std::size_t>(t * rate), static_cast<float>(loud * swell));
        }
    }
    const double ee[3] = {300.0, 2200.0, 3000.0};
    // Four, five or six cheers for variants 1 to 3.
    for (int c = 0; c < 3 + variant; ++c) {
        double f0 = rng.Range(220.0f, 360.0f);
        // The pitch swoops up to 1.5 times f0 at x = 0.625 and comes back to about 1.29 at the
        // end.
        auto whoo = [](double x) { return 1.0 + 0.5 * std::sin(x * kPi * 0.8); };
        double len = rng.Range(0.6f, 1.0f);
        Buffer cheer = Voice(f0, len, ee, whoo, 0.05, len * 0.6, rng, rate);
        Mix(b, cheer, static_cast<std::size_t>(rng.Range(0.1f, 0.9f) * static_cast<float>(rate)),
            rng.Range(0.15f, 0.3f));
    }
    AddReverb(b, rate, 0.7f, 0.6f, 0.35f, 9 + static_cast<std::uint32_t>(variant));
    TrimTail(b, rate, 0.002f, 0.05);
    Normalize(b, 0.75f);
    FadeEdges(b, rate, 0.005, 0.3);
    return b;
}

Buffer Typing(int rate) {
    // A quick run of key strikes, the sound of the result being written out.
    Rng rng(300);
    Buffer b;
    double t = 0.0;
    for (int k = 0; k < 8; ++k) {
        Buffer key = NoiseBurst(0.04, 0.004, rng.Range(2500.0f, 3500.0f), 2.0, rng, rate);
        // The low knock is shorter than the 40 ms strike, so it thickens the key without
        // lengthening it.
        Mix(key, Blip(rng.Range(180.0f, 240.0f), 0.03, 0.006, 0.5, rate), 0, 0.4f);
        Mix(b, key, static_cast<std::size_t>(t * rate), rng.Range(0.6f, 1.0f));
        // The smallest gap, 45 ms, is longer than a key, so dry strikes do not overlap. The eighth
        // begins between 0.315 and 0.525 s.
        t += rng.Range(0.045f, 0.075f);
    }
    AddReverb(b, rate, 0.2f, 0.7f, 0.15f, 13);
    TrimTail(b, rate, 0.002f, 0.03);
    Normalize(b, 0.6f);
    FadeEdges(b, rate, 0.0005, 0.02);
    return b;
}

Buffer Tick(double hz, int rate) {
    // A wood block: a pitched knock that drops a little as it dies.
    Buffer b = Silence(0.16, rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The pitch starts 40 percent high and settles with a 4 ms time constant: 880 Hz begins at
        // 1232 Hz and is near 1009 Hz after 4 ms.
        double f = hz * (1.0 + 0.4 * std::exp(-t / 0.004));
        phase += f / rate;
        b[i] = static_cast<float>(std::sin(2 * kPi * phase) * AttackDecay(t, 0.0008, 0.025));
    }
    // Seeding from the pitch gives each tick its own noise while keeping it repeatable.
    Rng rng(static_cast<std::uint32_t>(hz));
    Mix(b, NoiseBurst(0.01, 0.0012, hz * 3.0, 1.5, rng, rate), 0, 0.3f);
    Normalize(b, 0.7f);
    FadeEdges(b, rate, 0.0003, 0.01);
    return b;
}

Buffer TimeUp(int rate) {
    // The countdown's last word: two falling chimes over a low hum.
    Buffer b;
    Mix(b, Bell(MidiHz(79), 0.9, 0.25, 2.5, rate), 0, 0.6f);
    // The second chime is a fifth lower and enters while the first is still ringing.
    Mix(b, Bell(MidiHz(72), 1.0, 0.35, 2.5, rate), static_cast<std::size_t>(0.16 * rate), 0.7f);
    Buffer hum = Silence(0.9, rate);
    for (std::size_t i = 0; i < hum.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The hum's pitch is constant, so the phase can be computed directly from t. Its envelope
        // ends at 0.82 s, inside the buffer.
        hum[i] = static_cast<float>(Triangle(MidiHz(48) * t) * Ahr(t, 0.02, 0.3, 0.5));
    }
    Mix(b, hum, 0, 0.25f);
    AddReverb(b, rate, 0.5f, 0.5f, 0.25f, 17);
    TrimTail(b, rate, 0.002f, 0.05);
    Normalize(b, 0.75f);
    FadeEdges(b, rate, 0.001, 0.05);
    return b;
}

Buffer Sparkle(const std::vector<double>& notes, double step, std::uint32_t seed, int rate) {
    // Quick bright bells with a shimmer of high noise: something good just happened.
    Rng rng(seed);
    Buffer b;
    // An empty list is allowed and leaves just the shimmer.
    for (std::size_t i = 0; i < notes.size(); ++i)
        Mix(b, Bell(MidiHz(notes[i]), 0.8, 0.2, 1.2, rate),
            static_cast<std::size_t>(static_cast<double>(i) * step * rate), 0.5f);
    Buffer shimmer = Silence(0.8, rate);
    auto hp = Biquad::HighPass(6000.0, 0.7, rate);
    for (std::size_t i = 0; i < shimmer.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // An 18 Hz tremolo between silence and full level makes the noise flicker.
        shimmer[i] = hp.Process(rng.Bipolar()) * Ahr(t, 0.1, 0.15, 0.55) *
                     (0.5f + 0.5f * static_cast<float>(std::sin(2 * kPi * 18 * t)));
    }
    Mix(b, shimmer, 0, 0.15f);
    AddReverb(b, rate, 0.55f, 0.4f, 0.3f, seed);
    TrimTail(b, rate, 0.002f, 0.05);
    Normalize(b, 0.75f);
    FadeEdges(b, rate, 0.001, 0.05);
    return b;
}

Buffer CoinBlip(int rate) {
    // Short enough to play once per counted number without smearing into a buzz.
    Buffer b = Blip(MidiHz(83), 0.035, 0.02, 0.25, rate);
    // The second blip starts at 25 ms, 10 ms before the first ends, so there is no gap; the pair
    // lasts 75 ms.
    Mix(b, Blip(MidiHz(88), 0.05, 0.02, 0.25, rate), static_cast<std::size_t>(0.025 * rate), 1.0f);
    Normalize(b, 0.4f);
    FadeEdges(b, rate, 0.0005, 0.01);
    return b;
}

Buffer CoinDing(double seconds, int rate) {
    Buffer b = Blip(MidiHz(83), 0.09, 0.03, 0.25, rate);
    // The length also sets the decay: 0.7 s rings with a time constant of 0.21 s, and 0.4 s with
    // 0.12 s.
    Mix(b, Bell(MidiHz(88), seconds, seconds * 0.3, 1.0, rate), static_cast<std::size_t>(0.07 * rate), 0.9f);
    AddReverb(b, rate, 0.4f, 0.4f, 0.2f, 23);
    TrimTail(b, rate, 0.002f, 0.05);
    Normalize(b, 0.65f);
    FadeEdges(b, rate, 0.0005, 0.03);
    return b;
}

Buffer Hit(int rate) {
    // A punchy thud with a crack on top.
    Rng rng(400);
    Buffer b = Silence(0.25, rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The thud drops from 230 Hz towards 70 Hz with a 20 ms time constant.
        phase += (70.0 + 160.0 * std::exp(-t / 0.02)) / rate;
        b[i] = static_cast<float>(std::sin(2 * kPi * phase) * AttackDecay(t, 0.001, 0.06));
    }
    Mix(b, NoiseBurst(0.08, 0.012, 1800.0, 0.8, rng, rate), 0, 0.6f);
    // Clipping depends on level, so it comes after the crack is mixed in and before Normalize;
    // swapping the steps would change the sound.
    SoftClip(b, 1.8f);
    Normalize(b, 0.8f);
    FadeEdges(b, rate, 0.0003, 0.02);
    return b;
}

Buffer Death(int rate) {
    // A cartoon "poof": a falling tone inside a puff of noise.
    Rng rng(500);
    Buffer b = Silence(0.45, rate);
    double phase = 0.0;
    auto lp = Biquad::LowPass(2500.0, 0.8, rate);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Falls from 710 Hz towards a floor of 90 Hz.
        double hz = 620.0 * std::exp(-t / 0.15) + 90.0;
        phase += hz / rate;
        float tone = Triangle(phase) * AttackDecay(t, 0.003, 0.1);
        float puff = lp.Process(rng.Bipolar()) * AttackDecay(t, 0.01, 0.07);
        b[i] = tone * 0.7f + puff * 0.6f;
    }
    Normalize(b, 0.7f);
    FadeEdges(b, rate, 0.0005, 0.05);
    return b;
}

Buffer Pop(int rate) {
    // Someone joins the crowd: a quick upward bubble.
    Buffer b = Silence(0.12, rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Climbs in a straight line from 400 Hz to 1300 Hz over the buffer's 0.12 s.
        phase += (400.0 + 900.0 * (t / 0.12)) / rate;
        b[i] = static_cast<float>(std::sin(2 * kPi * phase) * AttackDecay(t, 0.002, 0.03));
    }
    Normalize(b, 0.5f);
    FadeEdges(b, rate, 0.0005, 0.01);
    return b;
}

Buffer Notification(int rate) {
    Buffer b;
    Mix(b, Bell(MidiHz(79), 0.6, 0.18, 0.8, rate), 0, 0.6f);
    // A fourth above the first bell, so the pair rises, unlike the falling chimes of TimeUp.
    Mix(b, Bell(MidiHz(84), 0.7, 0.22, 0.8, rate), static_cast<std::size_t>(0.11 * rate), 0.6f);
    AddReverb(b, rate, 0.4f, 0.5f, 0.2f, 29);
    TrimTail(b, rate, 0.002f, 0.05);
    Normalize(b, 0.6f);
    FadeEdges(b, rate, 0.001, 0.03);
    return b;
}

Buffer Error(int rate) {
    // Two low, slightly sour buzzes: not harsh, but clearly "no".
    Buffer b;
    for (int k = 0; k < 2; ++k) {
        Buffer buzz = Silence(0.14, rate);
        // A new filter for each buzz, so the second does not begin with what is left of the first.
        auto lp = Biquad::LowPass(1400.0, 0.7, rate);
        // G3, then F sharp 3, a semitone lower.
        double phase = 0.0, hz = MidiHz(k == 0 ? 55 : 54);
        for (std::size_t i = 0; i < buzz.size(); ++i) {
            double t = static_cast<double>(i) / rate;
            buzz[i] = lp.Process(Square(phase, hz / rate)) * Ahr(t, 0.005, 0.09, 0.045);
            phase += hz / rate;
        }
        // Each buzz lasts 0.14 s and the second starts at 0.17 s, leaving 30 ms of silence between
        // them.
        Mix(b, buzz, static_cast<std::size_t>(k * 0.17 * rate), 1.0f);
    }
    Normalize(b, 0.3f);  // a square wave is loud for its peak: level it with the others
    FadeEdges(b, rate, 0.001, 0.02);
    return b;
}

}  // namespace

std::vector<Sound> MakeEffects(int rate) {
    std::vector<Sound> out;
    out.push_back({"sfx_intro", Intro(rate)});
    out.push_back({"sfx_click", Click(rate)});
    // The loop value is both the name's suffix and the variant, which sets seed and length, so the
    // names run from 01 to 03.
    for (int v = 1; v <= 3; ++v) {
        out.push_back({"sfx_crowd_oohs_0" + std::to_string(v), CrowdOohs(v, rate)});
        out.push_back({"sfx_crowd_applause_0" + std::to_string(v), CrowdApplause(v, rate)});
    }
    out.push_back({"sfx_type", Typing(rate)});
    out.push_back({"sfx_timer_0", Tick(880.0, rate)});
    out.push_back({"sfx_timer_1", Tick(1320.0, rate)});
    out.push_back({"sfx_timer_-1", TimeUp(rate)});
    out.push_back({"sfx_unlock", Sparkle({72, 76, 79, 84, 88, 91}, 0.06, 31, rate)});
    out.push_back({"sfx_score_loop", CoinBlip(rate)});
    out.push_back({"sfx_score_stop", CoinDing(0.7, rate)});
    // For the toasts and for designers to hang on gameplay events.
    out.push_back({"sfx_notification", Notification(rate)});
    out.push_back({"sfx_error", Error(rate)});
    // The same recipe as sfx_score_stop with a shorter ring.
    out.push_back({"sfx_coin", CoinDing(0.4, rate)});
    out.push_back({"sfx_hit", Hit(rate)});
    out.push_back({"sfx_death", Death(rate)});
    out.push_back({"sfx_pop", Pop(rate)});
    return out;
}

}  // namespace sfx
