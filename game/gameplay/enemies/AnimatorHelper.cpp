/*
 * Turns a call made by an animation event into an OnAnimatorTrigger message carrying the animation
 * id and the source object.
 */
#include "game/gameplay/enemies/AnimatorHelper.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAnimator.h"

namespace game {

THRONG_COMPONENT(AnimatorHelper, field("source", &AnimatorHelper::source));

namespace {
// Animation events find the operation by its name.
const bool kRegistered = [] {
    // Runs during static initialisation; the string must match the operation name used in the
    // animation data.
    engine::AnimationEvents::Register<AnimatorHelper>("Ins_RaiseEvent", &AnimatorHelper::Ins_RaiseEvent);
    return true;
}();
}  // namespace

void AnimatorHelper::Ins_RaiseEvent(int animId) {
    MessageAnimator msg;
    msg.animId = static_cast<AnimationID>(animId);
    msg.source = source;
    PostEvent(EventID::OnAnimatorTrigger, msg);
}

}  // namespace game
