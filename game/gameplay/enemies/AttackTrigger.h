#pragma once
// The narrow zone in front of a fighter: when its opponent comes in, both strike at once, and
// each blow kills the other. In the finale the blows take longer, so the fights can be seen.
#include "game/gameplay/enemies/ActionTrigger.h"

namespace game {

class AttackTrigger : public ActionTrigger {
public:
    static constexpr float kAttackTime = 0.25f;  // seconds of a blow during the run

    std::string typeName() const override { return "AttackTrigger"; }

protected:
    void TriggerHandle(engine::GameObject* go) override;
    bool ActsOn(const engine::GameObject* go) const override;
};

}  // namespace game
