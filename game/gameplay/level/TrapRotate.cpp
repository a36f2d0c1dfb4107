/*
 * Turns a part by velocity times speedRotate on every update, and predicts a later pose by
 * applying that same rate over the whole span at once.
 */
#include "game/gameplay/level/TrapRotate.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace game {

THRONG_COMPONENT(TrapRotate, field("tfRotate", &TrapRotate::tfRotate),
                 field("velocity", &TrapRotate::velocity), field("speedRotate", &TrapRotate::speedRotate));

void TrapRotate::OnEnable() {
    // Coins draw a whole number from 100 to 119 each time they are enabled, replacing the
    // registered speed.
    if (gameObject()->CompareTag("Coin"))
        speedRotate = static_cast<float>(engine::Random::RangeInclusive(100, 119));
}

void TrapRotate::Update() {
    if (engine::Transform* tf = tfRotate.get())
        tf->Rotate(velocity * speedRotate * engine::Time::deltaTime());
}

TrapPose TrapRotate::PoseIn(float seconds) const {
    TrapPose pose;
    const engine::Transform* tf = tfRotate.get();
    if (!tf) return pose;
    pose.localPosition = tf->localPosition();
    pose.localScale = tf->localScale();
    pose.localRotation = tf->localRotation();
    // With velocity (0, 1, 0), speedRotate 100 and 0.5 s this adds 50 degrees about the part's own
    // y; while disabled the part keeps its rotation.
    if (enabled())
        pose.localRotation = pose.localRotation * engine::EulerToQuat(velocity * speedRotate * seconds);
    return pose;
}

}  // namespace game
