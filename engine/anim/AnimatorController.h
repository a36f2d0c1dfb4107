#pragma once
// What an animator plays, as designers describe it (a data asset, {"type": "AnimatorController",
// "fields": {...}}, or built in code): parameters, states (one clip, or a 1D blend tree of clips
// along a float parameter), transitions between states on parameter conditions and exit times,
// and "any state" transitions that can leave whichever state is playing.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot read a bool or a trigger (Trigger is If, spelt for triggers); the others compare a
// float or int with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual, Trigger };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string to;                             // the state it goes to
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;                   // also waits for the state's normalised time to pass exitTime
    float exitTime = 1.0f;                      // below 1 it comes round every loop
    float duration = 0.1f;                      // cross-fade seconds; 0 switches at once
    float offset = 0.0f;                        // normalised time the new state starts at
    bool canTransitionToSelf = false;           // any-state transitions only
};

struct BlendTreeChild {
    std::string clip;
    float threshold = 0.0f;
    float speed = 1.0f;
    std::string speedParameter;  // a float multiplying this child's speed (e.g. "IdleSpeed")
};

struct AnimatorState {
    std::string name;
    std::string clip;  // a clip name or a clip asset path; unused when blendTree is set
    float speed = 1.0f;
    std::string speedParameter;  // a float multiplying the state's speed
    std::string blendParameter;  // the float the blend tree is laid out along
    std::vector<BlendTreeChild> blendTree;
    std::vector<AnimationEvent> events;  // in addition to the clips' own
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;  // the first state when empty
    std::vector<AnimatorTransition> anyStateTransitions;
};

}  // namespace engine
