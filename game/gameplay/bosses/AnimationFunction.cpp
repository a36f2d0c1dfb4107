/*
 * Passes a boss animation's events on to the game's event bus. The operations are registered by
 * name during static initialisation, and each one that does something posts a single event, so
 * whoever listens needs no link to the model.
 */
#include "game/gameplay/bosses/AnimationFunction.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/content/Registry.h"
#include "game/gameplay/bosses/Boss.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace game {

THRONG_COMPONENT(AnimationFunction, field("bos", &AnimationFunction::bos));

namespace {
// Animation events find the operations by their names.
const bool kRegistered = [] {
    // The names must match the animation events letter for letter, odd spellings included. This
    // first operation has an empty body, so its event posts nothing.
    engine::AnimationEvents::Register<AnimationFunction>("ShowAttackAnimfunction",
                                                         &AnimationFunction::ShowAttackAnimfunction);
    engine::AnimationEvents::Register<AnimationFunction>("HideAttackAnimfunction",
                                                         &AnimationFunction::HideAttackAnimfunction);
    engine::AnimationEvents::Register<AnimationFunction>("AttackDamge", &AnimationFunction::AttackDamge);
    engine::AnimationEvents::Register<AnimationFunction>("EndAttackDamge",
                                                         &AnimationFunction::EndAttackDamge);
    engine::AnimationEvents::Register<AnimationFunction>("ShowFxImpact", &AnimationFunction::ShowFxImpact);
    return true;
}();

// Looked up at each call. If the boss is gone the parameter is empty but the event is still
// posted, so listeners must accept one without a point.
EventParam AttackPointOf(const engine::Handle<Boss>& bos) {
    if (Boss* b = bos.get()) return EventParam(b->tfAttack);
    return {};
}
}  // namespace

void AnimationFunction::HideAttackAnimfunction() { PostEvent(EventID::OnHidePointAttack); }
void AnimationFunction::AttackDamge() { PostEvent(EventID::OnStartAttackDame, AttackPointOf(bos)); }
void AnimationFunction::EndAttackDamge() { PostEvent(EventID::OnEndAttackDame, AttackPointOf(bos)); }
// Sends the object this component sits on, not the boss's attack point.
void AnimationFunction::ShowFxImpact() { PostEvent(EventID::OnShowFxImpact, gameObject()); }

}  // namespace game
