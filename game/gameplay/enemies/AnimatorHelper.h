#pragma once
// Sits on an animated model: its animations call Ins_RaiseEvent, which tells the bus which
// moment of which animation was reached, and on whose behalf.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class AnimatorHelper : public engine::Component {
public:
    engine::Handle<engine::GameObject> source;  // whom the animation plays for

    // Called by an animation event; animId is an AnimationID.
    void Ins_RaiseEvent(int animId);

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "AnimatorHelper"; }
};

}  // namespace game
