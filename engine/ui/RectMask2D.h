#pragma once
// Clips everything drawn in this object's rectangle and below it to that rectangle (in screen
// pixels, as an axis-aligned box), and keeps the pointer from hitting what is clipped away.
#include "engine/core/Component.h"

namespace engine {

class RectMask2D final : public Component {
public:
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "RectMask2D"; }
};

}  // namespace engine
