#pragma once
// The body clips built in code for the humanoid made of parts ("Torso" with "Head", "ArmLeft"
// and "ArmRight" under it, "Pelvis", "LegLeft" and "LegRight" beside it; each pivoted at its
// joint; forearms and shins follow their upper limbs):
// Idle, Run, Attack, Jump, Victory, Defeat (falls on its back and stays) and Hit.
#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class HumanoidClips {
public:
    static std::vector<std::shared_ptr<const AnimationClip>> All();

    static std::shared_ptr<AnimationClip> Idle();
    static std::shared_ptr<AnimationClip> Run();
    static std::shared_ptr<AnimationClip> Attack();
    static std::shared_ptr<AnimationClip> Jump();
    static std::shared_ptr<AnimationClip> Victory();
    static std::shared_ptr<AnimationClip> Defeat();
    static std::shared_ptr<AnimationClip> Hit();

    // A looping sine of `amplitude` around `center` with `cycles` periods over `length`
    // seconds, starting at `phase` (fraction of a period).
    static AnimationCurve Sine(float length, float amplitude, float center = 0.0f, float phase = 0.0f,
                               int cycles = 1);
    // Smooth keys through (time, value) pairs, flat at each key.
    static AnimationCurve Keys(std::initializer_list<std::pair<float, float>> keys);
};

}  // namespace engine
