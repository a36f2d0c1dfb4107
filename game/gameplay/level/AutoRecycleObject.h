#pragma once
// Sends a pooled effect back to its pool a fixed time after it first comes out. It acts once per
// component life: its start runs only the first time the object wakes, so an instance reused from
// the pool later is not recycled by it again (pair it with another recycler for effects spawned
// more than once per pool instance).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class AutoRecycleObject : public engine::Component {
public:
    float timeRecycleStep = 0.5f;  // seconds of game time before it goes back

    void Start() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "AutoRecycleObject"; }

private:
    engine::Routine DoRecycle();
    void Recycle();
};

}  // namespace game
