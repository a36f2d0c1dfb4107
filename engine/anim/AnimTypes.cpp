/*
 * Describes the animation data to the content registry: the names of enum values and the fields of
 * the structs, the two assets and the component. Declarations run from the leaves up, so a type is
 * described after the types its fields use: channels and events before the clip, conditions and
 * transitions before the state and the controller. RegisterAnimTypes then names the same types in
 * the same order, and the two lists match one for one.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Registry.h"

namespace engine {

// The animator uses the enum's numeric value as an offset into six floats per part, rotations at 0
// to 2 and positions at 3 to 5, so a new or moved property also touches the pose code in
// Animator.cpp.
THRONG_ENUM(ClipProperty, RotationX, RotationY, RotationZ, PositionX, PositionY, PositionZ);
THRONG_ENUM(AnimatorParameterType, Float, Int, Bool, Trigger);
THRONG_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual, Trigger);
THRONG_ENUM(AnimatorUpdateMode, Normal, UnscaledTime);

THRONG_STRUCT(ClipChannel, field("part", &ClipChannel::part), field("property", &ClipChannel::property),
              field("curve", &ClipChannel::curve));
THRONG_STRUCT(AnimationEvent, field("time", &AnimationEvent::time),
              field("functionName", &AnimationEvent::functionName),
              field("intParameter", &AnimationEvent::intParameter),
              field("floatParameter", &AnimationEvent::floatParameter),
              field("stringParameter", &AnimationEvent::stringParameter));
THRONG_ASSET(AnimationClip, field("name", &AnimationClip::name), field("length", &AnimationClip::length),
             field("loop", &AnimationClip::loop), field("channels", &AnimationClip::channels),
             field("events", &AnimationClip::events));

THRONG_STRUCT(AnimatorParameter, field("name", &AnimatorParameter::name),
              field("type", &AnimatorParameter::type),
              field("defaultFloat", &AnimatorParameter::defaultFloat),
              field("defaultInt", &AnimatorParameter::defaultInt),
              field("defaultBool", &AnimatorParameter::defaultBool));
THRONG_STRUCT(AnimatorCondition, field("mode", &AnimatorCondition::mode),
              field("parameter", &AnimatorCondition::parameter),
              field("threshold", &AnimatorCondition::threshold));
// The target state, like a condition's parameter, is a plain name. Compiling the controller turns
// it into an index, drops a transition to an unknown state with an error, and keeps one with an
// unknown parameter, which then never fires.
THRONG_STRUCT(AnimatorTransition, field("to", &AnimatorTransition::to),
              field("conditions", &AnimatorTransition::conditions),
              field("hasExitTime", &AnimatorTransition::hasExitTime),
              field("exitTime", &AnimatorTransition::exitTime),
              field("duration", &AnimatorTransition::duration), field("offset", &AnimatorTransition::offset),
              field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf));
THRONG_STRUCT(BlendTreeChild, field("clip", &BlendTreeChild::clip),
              field("threshold", &BlendTreeChild::threshold), field("speed", &BlendTreeChild::speed),
              field("speedParameter", &BlendTreeChild::speedParameter));
// clip is read only when blendTree is empty; otherwise the tree's children supply the clips and
// blendParameter picks between them.
THRONG_STRUCT(AnimatorState, field("name", &AnimatorState::name), field("clip", &AnimatorState::clip),
              field("speed", &AnimatorState::speed), field("speedParameter", &AnimatorState::speedParameter),
              field("blendParameter", &AnimatorState::blendParameter),
              field("blendTree", &AnimatorState::blendTree), field("events", &AnimatorState::events),
              field("transitions", &AnimatorState::transitions));
THRONG_ASSET(AnimatorController, field("parameters", &AnimatorController::parameters),
             field("states", &AnimatorController::states),
             field("defaultState", &AnimatorController::defaultState),
             field("anyStateTransitions", &AnimatorController::anyStateTransitions));

// Only the settings are listed. The playing state, the parameter values and the rest poses are
// not: the animator builds them itself when it runs.
THRONG_COMPONENT(Animator, field("controller", &Animator::controller), field("speed", &Animator::speed),
                 field("updateMode", &Animator::updateMode),
                 field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable));

void RegisterAnimTypes() {
    THRONG_USE(ClipProperty);
    THRONG_USE(AnimatorParameterType);
    THRONG_USE(AnimatorConditionMode);
    THRONG_USE(AnimatorUpdateMode);
    THRONG_USE(ClipChannel);
    THRONG_USE(AnimationEvent);
    THRONG_USE(AnimationClip);
    THRONG_USE(AnimatorParameter);
    THRONG_USE(AnimatorCondition);
    THRONG_USE(AnimatorTransition);
    THRONG_USE(BlendTreeChild);
    THRONG_USE(AnimatorState);
    THRONG_USE(AnimatorController);
    THRONG_USE(Animator);
}

}  // namespace engine
