#pragma once
// The wide zone around a fighter: the first free unit to come in becomes its opponent, and both
// run at each other. A unit that is already taken leaves the zone armed for the next one.
#include "game/gameplay/enemies/ActionTrigger.h"

namespace game {

class ChaseTrigger : public ActionTrigger {
public:
    std::string typeName() const override { return "ChaseTrigger"; }

protected:
    void TriggerHandle(engine::GameObject* go) override;
};

}  // namespace game
