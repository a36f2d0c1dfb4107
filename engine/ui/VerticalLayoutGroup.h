#pragma once
// Children in a column, top to bottom.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup final : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
    std::string typeName() const override { return "VerticalLayoutGroup"; }
};

}  // namespace engine
