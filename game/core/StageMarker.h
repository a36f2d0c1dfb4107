#pragma once
// Marks a named place of a stage scene (where the crowd starts, where the stage is complete) so
// tools and tests can find it before the level objects that act there are placed.
#include <string>

#include "engine/core/Component.h"

namespace game {

class StageMarker : public engine::Component {
public:
    static constexpr const char* kStart = "Start";
    static constexpr const char* kComplete = "Complete";

    std::string role;  // kStart or kComplete

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "StageMarker"; }
};

}  // namespace game
