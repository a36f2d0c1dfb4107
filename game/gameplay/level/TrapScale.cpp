#include "game/gameplay/level/TrapScale.h"

#include "engine/content/Content.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace game {

THRONG_COMPONENT(TrapScale, field("tfScale", &TrapScale::tfScale), field("mesh", &TrapScale::mesh),
                 field("timeLoop", &TrapScale::timeLoop), field("minScale", &TrapScale::minScale),
                 field("maxScale", &TrapScale::maxScale), field("speed", &TrapScale::speed),
                 field("typeEase", &TrapScale::typeEase), field("temp", &TrapScale::temp));

namespace {
bool Same(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
}  // namespace

// The first leg grows from whatever scale the part was given.
void TrapScale::Start() {
    temp = maxScale;
    Leg();
}

void TrapScale::Leg() {
    engine::Transform* tf = tfScale.get();
    if (!tf) return;
    engine::ScaleTo(*tf, temp, speed).SetEase(typeEase).OnComplete([this] { StartRoutine(RestThenTurn()); });
}

engine::Routine TrapScale::RestThenTurn() {
    co_await engine::WaitForSeconds(timeLoop);
    const bool shrink = Same(temp, maxScale);
    temp = shrink ? minScale : maxScale;
    if (engine::Collider* c = mesh.get()) c->enabled(!shrink);
    Leg();
}

void TrapScale::OnDisable() {
    if (engine::Transform* tf = tfScale.get()) engine::Tween::Kill(tf);
    StopAllRoutines();
}

}  // namespace game
