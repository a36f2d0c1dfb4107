#pragma once
// A headless world for tests: fixed frames (1/60 s by default), seeded random numbers, and
// a few helpers to build objects and step time.
#include <cmath>
#include <string>

#include "engine/core/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace engine::testing {

class World : public engine::World {
public:
    explicit World(float frameTime = 1.0f / 60.0f, std::uint32_t seed = 1) : frameTime_(frameTime) {
        Random::InitState(seed);
    }

    GameObject& Spawn(const std::string& name = "GameObject") { return *GameObject::Create(name); }
    GameObject& Spawn(const std::string& name, GameObject& parent) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(parent.transform(), false);
        return *g;
    }

    // Steps whole frames of the fixed frame time.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::World::Step(frameTime_);
    }
    // Steps as many frames as `seconds` of real time take (rounded to the nearest frame).
    void RunFor(double seconds) { Step(static_cast<int>(std::lround(seconds / frameTime_))); }
    // Steps until `done` is true or `maxSeconds` pass; returns whether it became true.
    template <class F>
    bool RunUntil(F&& done, double maxSeconds = 30.0) {
        int limit = static_cast<int>(std::lround(maxSeconds / frameTime_));
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step(1);
        }
        return done();
    }
    void StepFrame(float seconds) { engine::World::Step(seconds); }
    float frameTime() const { return frameTime_; }

private:
    float frameTime_;
};

}  // namespace engine::testing
