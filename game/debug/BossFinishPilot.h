#pragma once
// The autoplay bot's finger at the two finishes a player fights by hand: it taps the invisible
// boss until the seventh hit fells it, and strokes down the screen through the slicing finish's
// body, a little to either side each time, until the blade has counted its cuts. Strokes come
// further apart than the blade's cooldown, so each one that finds the body counts.
namespace game {

class BossFinishPilot {
public:
    static constexpr float kFirstAfter = 0.6f;   // real seconds of looking before the first tap or stroke
    static constexpr float kTapEvery = 0.3f;     // real seconds between taps
    static constexpr float kStrokeEvery = 0.4f;  // real seconds between strokes
    static constexpr int kStrokeFrames = 8;      // frames a stroke takes from top to bottom

    // Once a frame while the boss fight's finish runs. False when the stage's finish is not one
    // of these two (the caller's other hands decide then).
    static bool Finish();

private:
    static inline float lastCall_ = -1.0f;  // real time of the last call; below 0: never called
    static inline float next_ = 0.0f;       // real time of the next tap or stroke
    static inline int strokes_ = 0;
};

}  // namespace game
