#pragma once
// Children in a row, left to right.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
    std::string typeName() const override { return "HorizontalLayoutGroup"; }
};

}  // namespace engine
