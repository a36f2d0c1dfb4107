/*
 * Moves a part back and forth between two local positions, resting at each end. Leg starts one
 * tween, its completion starts RestThenTurn, and that picks the other end and calls Leg again. The
 * start point, start time and resting flag kept along the way let PoseIn work out a later position
 * without touching the part.
 */
#include "game/gameplay/level/TrapMove.h"

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace game {

THRONG_COMPONENT(TrapMove, field("tfMove", &TrapMove::tfMove), field("minPos", &TrapMove::minPos),
                 field("maxPos", &TrapMove::maxPos), field("timeLoop", &TrapMove::timeLoop),
                 field("speedMove", &TrapMove::speedMove), field("typeEase", &TrapMove::typeEase),
                 field("tempX", &TrapMove::tempX));

namespace {
// Compares squared distance, so points less than about 0.00001 apart count as equal and rounding
// cannot upset the choice of end.
bool Same(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
}  // namespace

void TrapMove::Start() {
    engine::Transform* tf = tfMove.get();
    if (!tf) return;
    // Despite its name, `tempX` is the whole target position of the current leg. Start overwrites
    // any value set for it in content.
    tempX = maxPos;
    tf->localPosition(minPos);
    Leg();
}

void TrapMove::Leg() {
    engine::Transform* tf = tfMove.get();
    if (!tf) return;
    legFrom_ = tf->localPosition();
    phaseStart_ = engine::Time::time();
    resting_ = false;
    started_ = true;
    // speedMove is the leg's duration in seconds, so a larger value makes the trap slower.
    engine::LocalMoveTo(*tf, tempX, speedMove).SetEase(typeEase).OnComplete([this] {
        resting_ = true;
        phaseStart_ = engine::Time::time();
        StartRoutine(RestThenTurn());
    });
}

engine::Routine TrapMove::RestThenTurn() {
    co_await engine::WaitForSeconds(timeLoop);
    tempX = Same(tempX, maxPos) ? minPos : maxPos;
    Leg();
}

TrapPose TrapMove::PoseIn(float seconds) const {
    TrapPose pose;
    const engine::Transform* tf = tfMove.get();
    if (!tf) return pose;
    pose.localPosition = tf->localPosition();
    pose.localRotation = tf->localRotation();
    pose.localScale = tf->localScale();
    // The last test keeps out a cycle of no length, which could never use up the time.
    if (!started_ || !enabled() || speedMove + timeLoop <= 0.0f) return pose;
    glm::vec3 from = legFrom_, to = tempX;
    bool resting = resting_;
    float t = engine::Time::time() - phaseStart_ + seconds;
    // A few cycles at most: the bot looks a few seconds ahead.
    for (int step = 0; step < 64; ++step) {
        // Each pass takes off one leg and one rest. With speedMove 2, timeLoop 1 and t = 4 at the
        // start of the leg to maxPos, 1 s is left, so the part is half of its time into the way
        // back to minPos.
        if (!resting) {
            if (t < speedMove) {
                pose.localPosition = from + (to - from) * engine::EvaluateEase(typeEase, t / speedMove);
                return pose;
            }
            t -= speedMove;
            resting = true;
        }
        // The time ends within a rest, so the part stands at `to`.
        if (t < timeLoop) break;
        t -= timeLoop;
        from = to;
        to = Same(to, maxPos) ? minPos : maxPos;
        resting = false;
    }
    pose.localPosition = to;
    return pose;
}

// Stopped for good: a re-enabled trap stands where it was.
void TrapMove::OnDisable() {
    if (engine::Transform* tf = tfMove.get()) engine::Tween::Kill(tf);
    StopAllRoutines();
}

}  // namespace game
