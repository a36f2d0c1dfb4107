/*
 * Builds each body clip from scratch on every call, by assigning curves to named parts and
 * properties. Repeating motion comes from Sine and posed motion from Keys. Attack, Jump and Hit
 * bring their curves back to 0 by the end, while Defeat holds its last pose.
 */
#include "engine/anim/HumanoidClips.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {
constexpr float kHipHeight = 0.42f;  // where torso and legs are pivoted above the feet

std::shared_ptr<AnimationClip> NewClip(const char* name, float length, bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    return c;
}
}  // namespace

AnimationCurve HumanoidClips::Sine(float length, float amplitude, float center, float phase, int cycles) {
    // Eight keys a period with the sine's own slopes: close enough to a sine for a body.
    AnimationCurve curve;
    // Both length and cycles must be above 0, since each ends up as a divisor. The loop runs to i
    // == steps inclusive, so one cycle gives nine keys, and with whole cycles the last repeats the
    // first's value and slope, which lets a loop close without a jerk.
    const int steps = 8 * cycles;
    const float w = glm::two_pi<float>() * static_cast<float>(cycles) / length;
    for (int i = 0; i <= steps; ++i) {
        const float t = length * static_cast<float>(i) / static_cast<float>(steps);
        const float a = w * t + glm::two_pi<float>() * phase;
        // The derivative in units per second: Run's left leg has w = 2 pi / 0.6, about 10.47, so
        // at t = 0 its slope is 35 * 10.47, about 367 degrees a second.
        const float slope = amplitude * w * std::cos(a);
        curve.AddKey(Keyframe{t, center + amplitude * std::sin(a), slope, slope});
    }
    return curve;
}

AnimationCurve HumanoidClips::Keys(std::initializer_list<std::pair<float, float>> keys) {
    AnimationCurve curve;
    for (auto [t, v] : keys) curve.AddKey(t, v);
    return curve;
}

std::shared_ptr<AnimationClip> HumanoidClips::Idle() {
    auto c = NewClip("Idle", 2.0f, true);
    c->Channel("Torso", ClipProperty::PositionY) = Sine(2.0f, 0.01f);  // breathing
    // A quarter period of phase puts the nod at its 3 degree peak at t = 0, half a second ahead of
    // the torso's rise.
    c->Channel("Head", ClipProperty::RotationX) = Sine(2.0f, 3.0f, 0.0f, 0.25f);
    c->Channel("ArmLeft", ClipProperty::RotationZ) = Sine(2.0f, 2.0f, -5.0f);
    c->Channel("ArmRight", ClipProperty::RotationZ) = Sine(2.0f, -2.0f, 5.0f);
    return c;
}

std::shared_ptr<AnimationClip> HumanoidClips::Run() {
    const float len = 0.6f;
    auto c = NewClip("Run", len, true);
    // Legs swing opposite each other, arms opposite the legs; forward is a negative x turn.
    c->Channel("LegLeft", ClipProperty::RotationX) = Sine(len, 35.0f);
    c->Channel("LegRight", ClipProperty::RotationX) = Sine(len, 35.0f, 0.0f, 0.5f);
    c->Channel("ArmLeft", ClipProperty::RotationX) = Sine(len, 40.0f, 0.0f, 0.5f);
    c->Channel("ArmRight", ClipProperty::RotationX) = Sine(len, 40.0f);
    c->Channel("Torso", ClipProperty::RotationX) = Keys({{0.0f, 8.0f}, {len, 8.0f}});  // leaning in
    // The center equals the amplitude, so the bob runs from 0 to 0.04 and does not dip below 0.
    // Pelvis repeats it because it is no child of Torso.
    c->Channel("Torso", ClipProperty::PositionY) = Sine(len, 0.02f, 0.02f, 0.0f, 2);   // a bob a step
    c->Channel("Pelvis", ClipProperty::PositionY) = Sine(len, 0.02f, 0.02f, 0.0f, 2);
    return c;
}

std::shared_ptr<AnimationClip> HumanoidClips::Attack() {
    auto c = NewClip("Attack", 0.8f, false);
    // The arm winds up over 0.3 s, then covers 120 degrees in 0.15 s; the torso's twist shares
    // these key times, so change them together.
    c->Channel("ArmRight", ClipProperty::RotationX) =
        Keys({{0.0f, 0.0f}, {0.3f, -150.0f}, {0.45f, -30.0f}, {0.8f, 0.0f}});  // wind up, strike
    c->Channel("Torso", ClipProperty::RotationY) =
        Keys({{0.0f, 0.0f}, {0.3f, -20.0f}, {0.45f, 25.0f}, {0.8f, 0.0f}});
    c->Channel("Torso", ClipProperty::RotationX) = Keys({{0.0f, 0.0f}, {0.45f, 12.0f}, {0.8f, 0.0f}});
    return c;
}

std::shared_ptr<AnimationClip> HumanoidClips::Jump() {
    auto c = NewClip("Jump", 0.8f, false);
    // The height comes from the game; the body tucks its legs and throws its arms up.
    c->Channel("LegLeft", ClipProperty::RotationX) = Keys({{0.0f, 0.0f}, {0.35f, -45.0f}, {0.8f, 0.0f}});
    c->Channel("LegRight", ClipProperty::RotationX) = Keys({{0.0f, 0.0f}, {0.4f, -30.0f}, {0.8f, 0.0f}});
    c->Channel("ArmLeft", ClipProperty::RotationX) = Keys({{0.0f, 0.0f}, {0.3f, -160.0f}, {0.8f, 0.0f}});
    c->Channel("ArmRight", ClipProperty::RotationX) = Keys({{0.0f, 0.0f}, {0.3f, -160.0f}, {0.8f, 0.0f}});
    return c;
}

std::shared_ptr<AnimationClip> HumanoidClips::Victory() {
    const float len = 1.0f;
    auto c = NewClip("Victory", len, true);
    c->Channel("ArmLeft", ClipProperty::RotationZ) = Sine(len, 20.0f, -150.0f, 0.0f, 2);  // arms up, waving
    c->Channel("ArmRight", ClipProperty::RotationZ) = Sine(len, -20.0f, 150.0f, 0.0f, 2);
    c->Channel("Torso", ClipProperty::PositionY) =
        Keys({{0.0f, 0.0f}, {0.25f, 0.1f}, {0.5f, 0.0f}, {0.75f, 0.1f}, {1.0f, 0.0f}});  // hops
    // Legs and pelvis are not under the torso, so each carries the same hop keys; a change to one
    // list alone would pull the body apart.
    c->Channel("LegLeft", ClipProperty::PositionY) =
        Keys({{0.0f, 0.0f}, {0.25f, 0.1f}, {0.5f, 0.0f}, {0.75f, 0.1f}, {1.0f, 0.0f}});
    c->Channel("Pelvis", ClipProperty::PositionY) =
        Keys({{0.0f, 0.0f}, {0.25f, 0.1f}, {0.5f, 0.0f}, {0.75f, 0.1f}, {1.0f, 0.0f}});
    c->Channel("LegRight", ClipProperty::PositionY) =
        Keys({{0.0f, 0.0f}, {0.25f, 0.1f}, {0.5f, 0.0f}, {0.75f, 0.1f}, {1.0f, 0.0f}});
    return c;
}

std::shared_ptr<AnimationClip> HumanoidClips::Defeat() {
    auto c = NewClip("Defeat", 1.2f, false);
    // Falls on its back as one piece about the feet: the hips end up on the ground behind.
    auto fall = [](float end) {
        // Overshoots by 5% and settles: an end of -90 gives -94.5 at 0.7 s, -90 at 0.85 s, then
        // holds to the clip's end.
        return Keys({{0.0f, 0.0f}, {0.7f, end * 1.05f}, {0.85f, end}, {1.2f, end}});
    };
    for (const char* part : {"Pelvis", "Torso", "LegLeft", "LegRight"}) {
        c->Channel(part, ClipProperty::RotationX) = fall(-90.0f);
        // Turning a part about its own pivot leaves the pivot where it was, so it is moved too:
        // 0.42 back and 0.34 down, ending 0.08 above the ground.
        c->Channel(part, ClipProperty::PositionY) = fall(-kHipHeight + 0.08f);
        c->Channel(part, ClipProperty::PositionZ) = fall(-kHipHeight);
    }
    c->Channel("ArmLeft", ClipProperty::RotationZ) = Keys({{0.0f, 0.0f}, {0.6f, -70.0f}, {1.2f, -80.0f}});
    c->Channel("ArmRight", ClipProperty::RotationZ) = Keys({{0.0f, 0.0f}, {0.6f, 70.0f}, {1.2f, 80.0f}});
    return c;
}

std::shared_ptr<AnimationClip> HumanoidClips::Hit() {
    auto c = NewClip("Hit", 0.4f, false);
    c->Channel("Torso", ClipProperty::RotationX) =
        Keys({{0.0f, 0.0f}, {0.1f, -15.0f}, {0.4f, 0.0f}});  // recoil
    c->Channel("Head", ClipProperty::RotationX) = Keys({{0.0f, 0.0f}, {0.12f, -20.0f}, {0.4f, 0.0f}});
    return c;
}

std::vector<std::shared_ptr<const AnimationClip>> HumanoidClips::All() {
    return {Idle(), Run(), Attack(), Jump(), Victory(), Defeat(), Hit()};
}

}  // namespace engine
