#include "game/gameplay/level/TrapRotate.h"

#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace game {

THRONG_COMPONENT(TrapRotate, field("tfRotate", &TrapRotate::tfRotate), field("velocity", &TrapRotate::velocity),
                 field("speedRotate", &TrapRotate::speedRotate));

void TrapRotate::OnEnable() {
    if (gameObject()->CompareTag("Coin")) speedRotate = static_cast<float>(engine::Random::RangeInclusive(100, 119));
}

void TrapRotate::Update() {
    if (engine::Transform* tf = tfRotate.get()) tf->Rotate(velocity * speedRotate * engine::Time::deltaTime());
}

}  // namespace game
