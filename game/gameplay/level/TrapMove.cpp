#include "game/gameplay/level/TrapMove.h"

#include "engine/content/Content.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace game {

THRONG_COMPONENT(TrapMove, field("tfMove", &TrapMove::tfMove), field("minPos", &TrapMove::minPos),
                 field("maxPos", &TrapMove::maxPos), field("timeLoop", &TrapMove::timeLoop),
                 field("speedMove", &TrapMove::speedMove), field("typeEase", &TrapMove::typeEase),
                 field("tempX", &TrapMove::tempX));

namespace {
bool Same(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
}  // namespace

void TrapMove::Start() {
    engine::Transform* tf = tfMove.get();
    if (!tf) return;
    tempX = maxPos;
    tf->localPosition(minPos);
    Leg();
}

void TrapMove::Leg() {
    engine::Transform* tf = tfMove.get();
    if (!tf) return;
    engine::LocalMoveTo(*tf, tempX, speedMove).SetEase(typeEase).OnComplete([this] {
        StartRoutine(RestThenTurn());
    });
}

engine::Routine TrapMove::RestThenTurn() {
    co_await engine::WaitForSeconds(timeLoop);
    tempX = Same(tempX, maxPos) ? minPos : maxPos;
    Leg();
}

// Stopped for good: a re-enabled trap stands where it was.
void TrapMove::OnDisable() {
    if (engine::Transform* tf = tfMove.get()) engine::Tween::Kill(tf);
    StopAllRoutines();
}

}  // namespace game
