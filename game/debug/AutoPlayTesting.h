#pragma once
// Placed in a scene, skips the menus: the game goes to Init and, a frame later, straight to Play.
// For testers and quick stage checks; the start-up scene keeps it on an inactive object.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class AutoPlayTesting : public engine::Component {
public:
    void Start() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "AutoPlayTesting"; }

private:
    engine::Routine DoAutoPlay();
};

}  // namespace game
