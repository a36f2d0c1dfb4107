#include "game/gameplay/enemies/GunFireHelper.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/Character.h"

namespace game {

THRONG_COMPONENT(GunFireHelper, field("source", &GunFireHelper::source));

namespace {
const bool kRegistered = [] {
    engine::AnimationEvents::Register<GunFireHelper>("Ins_Fire", &GunFireHelper::Ins_Fire);
    return true;
}();
}  // namespace

void GunFireHelper::Ins_Fire() {
    engine::GameObject* shooter = source.get();
    if (!shooter) return;
    MessageAttack msg;
    msg.attacker = source;
    // The shot is aimed at whoever the fighter is paired with; the trade itself stays the attack's.
    if (const Character* c = shooter->GetComponent<Character>()) msg.victim = c->target;
    PostEvent(EventID::OnFire, msg);
}

}  // namespace game
