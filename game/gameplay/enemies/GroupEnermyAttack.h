#pragma once
// Marks the object that holds a group of enemies on the road, so a designer can find them.
#include <string>

#include "engine/core/Component.h"

namespace game {

class GroupEnermyAttack : public engine::Component {
public:
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "GroupEnermyAttack"; }
};

}  // namespace game
