#pragma once
// One attack point on a boss road: a danger marker on the road that carries the strike's kill
// zone, a warning zone the crowd crosses first (it shows the marker) and a strike zone it
// crosses next (it sends the boss to smash the marker). The boss's strike animation opens and
// closes the kill zone through the bus.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/gameplay/events/EventParam.h"

namespace game {

class PointBossAttack : public engine::Component {
public:
    engine::Handle<engine::Transform> pointAttack;      // the danger marker, with its box collider
    engine::Handle<engine::Transform> tfTriggerShow;    // the warning zone
    engine::Handle<engine::Transform> tfTriggerAttack;  // the strike zone

    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "PointBossAttack"; }

private:
    void HandleShowDanger(const EventParam& param);
    void HandleHidePointAttack(const EventParam& param);
    void HandleStartAttackDame(const EventParam& param);
    void HandleEndAttackDame(const EventParam& param);
    void MarkerCollider(bool on);
};

}  // namespace game
