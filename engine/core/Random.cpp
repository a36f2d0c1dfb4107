/*
 * Turns four words of state into 32-bit numbers and maps those to ranges, points and rotations.
 * Draws all come from NextU32, so the order of calls decides what a stream gives later. The circle
 * and sphere methods use a varying number of draws, since they reject points and try again.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must be 1 to 31; at 0 the right shift would be by 32, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Rng::Seed(std::uint32_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would give zeros forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Rng::NextU32() {
    const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float Rng::Value() {
    // 24 bits over 2^24 - 1 steps so that both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

int Rng::Range(int min, int maxExclusive) {
    // An empty range draws nothing, so the stream does not advance.
    if (maxExclusive <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // The high half of the product scales the draw to 0..span-1: with span 6, a draw of 0x80000000
    // gives 3.
    std::uint64_t pick = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(pick));
}

int Rng::RangeInclusive(int min, int max) {
    if (max < min) std::swap(min, max);
    // Widened first, because max + 1 overflows an int at INT_MAX.
    std::int64_t top = static_cast<std::int64_t>(max) + 1;
    std::uint64_t span = static_cast<std::uint64_t>(top - min);
    std::uint64_t pick = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(pick));
}

float Rng::Range(float min, float max) {
    float v = min + (max - min) * Value();
    return v;
}

glm::vec2 Rng::InsideUnitCircle() {
    for (;;) {
        glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Dropping the square's corners keeps points even over the disc; about 79% of tries pass.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Rng::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Rng::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        float l = glm::length(p);
        // Avoids dividing by a length near zero.
        if (l > 1e-4f) return p / l;
    }
}

glm::quat Rng::Rotation() {
    // Uniform over rotations (Shoemake).
    float u1 = Value(), u2 = Value() * 6.2831853f, u3 = Value() * 6.2831853f;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

}  // namespace engine
