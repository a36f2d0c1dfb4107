#pragma once
// The autoplay bot's hand on a boss road. On the way it keeps the crowd off every danger marker
// the boss has shown ahead (the strike lands on it as the crowd arrives); at the finish it
// slices when the stage ends in the slicing finish, taps a boss that takes taps, and otherwise
// keeps its finger off the screen so that the boss falls to the auto-win. `handsOff` makes it
// always wait for the auto-win.
#include <optional>

#include <glm/glm.hpp>

namespace game {

class BossPilot {
public:
    static inline bool handsOff = false;
    static constexpr float kLookAhead = 26.0f;  // metres ahead of the crowd it heeds markers
    static constexpr float kMargin = 0.6f;      // clearance kept from a marker's edge

    // Where the crowd's middle must go to stay clear of the shown markers near the crowd at
    // `crowd` (x, z), given the bot's own wish `wantX`; nullopt when no marker is near.
    static std::optional<float> SafeX(float wantX, glm::vec3 crowd, float minX, float maxX,
                                      float crowdHalfWidth, float crowdDepth);
    // The bot's wish with the markers heeded: `wantX`, or the nearest safe x to it.
    static float Steer(float wantX, glm::vec3 crowd, float minX, float maxX, float crowdHalfWidth,
                       float crowdDepth);
    // Once a frame while the boss fight's finish runs.
    static void Finish();

private:
    static inline float nextStroke_ = 0.0f;
};

}  // namespace game
