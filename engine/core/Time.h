#pragma once
// The two clocks of the game. Scaled time stands still while timeScale is 0 (a pause);
// unscaled time always runs. The frame loop (World) is the only writer.

namespace engine {

// The clocks' values; only the frame loop writes them.
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    int frameCount = 0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 60;
    int vSyncCount = 0;
    bool inFixedStep = false;
    float frameDeltaTime = 0.0f;  // deltaTime of the frame, kept while in a fixed step
};

class Time {
public:
    // Scaled seconds of this frame: min(unscaled, maximumDeltaTime) * timeScale.
    static float deltaTime() { return s_.deltaTime; }
    static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
    // Seconds of game time since start; stands still in a pause.
    static float time() { return static_cast<float>(s_.time); }
    static double timeAsDouble() { return s_.time; }
    static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
    static double unscaledTimeAsDouble() { return s_.unscaledTime; }
    // Real seconds since start; in a headless run the fixed-step clock.
    static float realtimeSinceStartup() { return static_cast<float>(s_.realtime); }
    static double realtimeSinceStartupAsDouble() { return s_.realtime; }
    static int frameCount() { return s_.frameCount; }

    static float timeScale() { return s_.timeScale; }
    static void timeScale(float v) { s_.timeScale = v < 0.0f ? 0.0f : v; }
    static float fixedDeltaTime() { return s_.fixedDeltaTime; }
    static void fixedDeltaTime(float v) { s_.fixedDeltaTime = v > 0.0001f ? v : 0.0001f; }
    static float maximumDeltaTime() { return s_.maximumDeltaTime; }
    static void maximumDeltaTime(float v) { s_.maximumDeltaTime = v > 0.0f ? v : 0.0f; }
    // Inside FixedUpdate, deltaTime reads the fixed step, as engines do.
    static bool inFixedTimeStep() { return s_.inFixedStep; }

    static int targetFrameRate() { return s_.targetFrameRate; }
    static void targetFrameRate(int v) { s_.targetFrameRate = v; }
    static int vSyncCount() { return s_.vSyncCount; }
    static void vSyncCount(int v) { s_.vSyncCount = v < 0 ? 0 : (v > 4 ? 4 : v); }

    // The frame loop's side.
    using State = TimeState;
    static void Reset() { s_ = State{}; }
    // Starts a new frame of `unscaledSeconds` real seconds.
    static void BeginFrame(float unscaledSeconds);
    static void BeginFixedStep();
    static void EndFixedStep();
    static State& state() { return s_; }

private:
    static inline State s_{};
};

inline void Time::BeginFrame(float unscaledSeconds) {
    if (unscaledSeconds < 0.0f) unscaledSeconds = 0.0f;
    s_.frameCount += 1;
    s_.realtime += unscaledSeconds;
    float capped = unscaledSeconds < s_.maximumDeltaTime ? unscaledSeconds : s_.maximumDeltaTime;
    s_.unscaledDeltaTime = capped;
    s_.unscaledTime += capped;
    s_.deltaTime = capped * s_.timeScale;
    s_.time += s_.deltaTime;
}

inline void Time::BeginFixedStep() {
    s_.inFixedStep = true;
    s_.frameDeltaTime = s_.deltaTime;
    s_.deltaTime = s_.fixedDeltaTime;
}

inline void Time::EndFixedStep() {
    s_.inFixedStep = false;
    s_.deltaTime = s_.frameDeltaTime;
}

}  // namespace engine
