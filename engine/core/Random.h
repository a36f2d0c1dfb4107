#pragma once
// Seeded random numbers, the same on every machine for the same seed (our own generator and
// mappings; the standard distributions differ between libraries).
//
// As engines do: whole-number ranges exclude the top, real ranges include both ends. Callers
// who mean "from 1 to 3" ask for RangeInclusive(1, 3).
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// One stream of numbers (xoshiro128** seeded through splitmix64).
class Rng {
public:
    explicit Rng(std::uint32_t seed = 1) { Seed(seed); }
    void Seed(std::uint32_t seed);
    std::uint32_t NextU32();
    // [0, 1], both ends included.
    float Value();
    // [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive);
    // [min, max], both ends included (and in either order).
    int RangeInclusive(int min, int max);
    // [min, max], both ends included.
    float Range(float min, float max);
    glm::vec2 InsideUnitCircle();
    glm::vec3 InsideUnitSphere();
    glm::vec3 OnUnitSphere();
    glm::quat Rotation();

private:
    std::uint32_t s_[4];
};

// The game's shared stream, seeded by --seed (and by every test world).
class Random {
public:
    static void InitState(std::uint32_t seed) {
        seed_ = seed;
        rng_.Seed(seed);
    }
    static std::uint32_t seed() { return seed_; }
    static float value() { return rng_.Value(); }
    static int Range(int min, int maxExclusive) { return rng_.Range(min, maxExclusive); }
    static float Range(float min, float max) { return rng_.Range(min, max); }
    static int RangeInclusive(int min, int max) { return rng_.RangeInclusive(min, max); }
    static glm::vec2 insideUnitCircle() { return rng_.InsideUnitCircle(); }
    static glm::vec3 insideUnitSphere() { return rng_.InsideUnitSphere(); }
    static glm::vec3 onUnitSphere() { return rng_.OnUnitSphere(); }
    static glm::quat rotation() { return rng_.Rotation(); }
    static Rng& stream() { return rng_; }

private:
    static inline std::uint32_t seed_ = 1;
    static inline Rng rng_{1};
};

}  // namespace engine
