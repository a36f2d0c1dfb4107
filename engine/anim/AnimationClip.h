#pragma once
// A clip that poses parts of a body by name: each channel is a curve over the clip's seconds
// for one property of one child transform ("ArmRight" rotation about x, "Torso" height...),
// added on top of the part's rest pose. Any object tree with those child names can play it.
// Events sit at normalised times (0..1) and call named operations on the animated object.
#include <string>
#include <vector>

#include "engine/tween/AnimationCurve.h"

namespace engine {

// Rotations are degrees about the part's local axes; positions are metres from its rest place.
enum class ClipProperty { RotationX, RotationY, RotationZ, PositionX, PositionY, PositionZ };

struct ClipChannel {
    std::string part;  // a child's name; empty for the animated object itself
    ClipProperty property = ClipProperty::RotationX;
    AnimationCurve curve;  // time in seconds, 0..length
};

struct AnimationEvent {
    float time = 0.0f;  // normalised, 0..1 of the clip or state
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0.0f;
    std::string stringParameter;
};

class AnimationClip {
public:
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = true;
    std::vector<ClipChannel> channels;
    std::vector<AnimationEvent> events;

    // Adds a channel and returns its curve, for clips built in code.
    AnimationCurve& Channel(const std::string& part, ClipProperty property);
    // The channel's value at normalised time `t` (wrapped when looping, else clamped).
    float Sample(const ClipChannel& channel, float t) const;
};

}  // namespace engine
