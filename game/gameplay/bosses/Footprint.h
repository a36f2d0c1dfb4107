#pragma once
// A footprint of the invisible boss: the only thing a player sees of it while it wanders. It
// lies on the road for `lifeTime` seconds of game time, then goes back to its pool; a print
// taken from the pool again lies its full time again.
#include "engine/core/Component.h"

namespace game {

class Footprint : public engine::Component {
public:
    float lifeTime = 1.5f;

    void OnEnable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "Footprint"; }

private:
    engine::Routine DoRecycle();
};

}  // namespace game
