#pragma once
// A private tween manager made current for one test, driven by hand with fixed frame times.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

class TweenTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    TweenTest() : previous_(engine::TweenManager::SetCurrent(&manager)) {}
    ~TweenTest() override { engine::TweenManager::SetCurrent(previous_); }

    // Frames with the same delta on both clocks.
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) manager.Update(dt, dt);
    }
    // Frames of `unscaled` real seconds under a time scale.
    void ScaledFrames(int n, float timeScale, float unscaled = kFrame) {
        for (int i = 0; i < n; ++i) manager.Update(unscaled * timeScale, unscaled);
    }

    // A tween of a plain float, the smallest thing a tween can drive.
    static engine::TweenHandle TweenOf(float& x, float end, float duration) {
        return engine::Tween::To([&x] { return x; }, [&x](float v) { x = v; }, end, duration);
    }

    engine::TweenManager manager;
    std::vector<std::string> log;  // callback order, for tests that care

private:
    engine::TweenManager* previous_;
};
