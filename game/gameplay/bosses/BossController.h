#pragma once
// The swaying boss: it trails the crowd's marker down the road, stands a while, crosses to the
// other side of the road, and so on; a strike zone stops it where it is to smash the marked
// point, and it takes up the sway again once the strike is over.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/gameplay/bosses/Boss.h"
#include "game/gameplay/events/EventParam.h"

namespace game {

class BossController : public Boss {
public:
    float timeDelayMove = 5.0f;                  // the stand before each crossing
    engine::Handle<engine::Transform> tfFollow;  // the crowd's marker; set by Move
    float tempMove = 0.0f;                       // where the current or last crossing went
    engine::RoutineHandle coroutineMoving;       // the running sway

    BossController();

    void OnEnable() override;
    void OnDisable() override;
    // Trails the marker's z; its own x and y are the sway's.
    void Update() override;
    void Move(engine::GameObject* follow) override;
    void StopMove() override;
    void AttackGameOver() override;

    std::string typeName() const override { return "BossController"; }

private:
    void HandleBossAttack(const EventParam& param);
    void HandleHidePointAttack(const EventParam& param);
    void RestartSway();
    engine::Routine DoSway();
};

}  // namespace game
