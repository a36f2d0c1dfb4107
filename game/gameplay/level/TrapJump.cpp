#include "game/gameplay/level/TrapJump.h"

#include "engine/content/Content.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace game {

THRONG_COMPONENT(TrapJump, field("tfObject", &TrapJump::tfObject), field("posStart", &TrapJump::posStart),
                 field("posEnd", &TrapJump::posEnd), field("jumpPower", &TrapJump::jumpPower),
                 field("curve", &TrapJump::curve));

void TrapJump::Start() {
    engine::Transform* tf = tfObject.get();
    if (!tf) return;
    tf->localPosition(posStart);
    // The curve shapes each hop: 0 on the ground, 1 at jumpPower.
    engine::LocalMoveYTo(*tf, jumpPower, 1.0f).SetEase(curve).SetLoops(-1, engine::LoopType::Restart);
    glm::vec3 p = tf->localPosition();
    p.x = posStart.x;
    tf->localPosition(p);
    engine::LocalMoveXTo(*tf, posEnd.x, 1.0f).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
}

void TrapJump::OnDisable() {
    if (engine::Transform* tf = tfObject.get()) engine::Tween::Kill(tf);
}

}  // namespace game
