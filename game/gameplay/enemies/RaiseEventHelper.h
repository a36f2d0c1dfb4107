#pragma once
// A place on an animated model where animation events may be aimed; it does nothing itself.
#include <string>

#include "engine/core/Component.h"

namespace game {

class RaiseEventHelper : public engine::Component {
public:
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "RaiseEventHelper"; }
};

}  // namespace game
