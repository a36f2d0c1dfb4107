#pragma once
// A formation: the local positions of its slots, copied onto other transforms on demand.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace game {

class ShapeTransform : public engine::Component {
public:
    std::vector<int> steps;  // kept for the designers; nothing reads it
    std::vector<engine::Handle<engine::Transform>> posList;

    int totalPos() const { return static_cast<int>(posList.size()); }
    // Gives element i the local position of slot i, for as many as both have; unset ones skipped.
    ShapeTransform& SetChildPos(const std::vector<engine::Transform*>* list);
    ShapeTransform& SetChildPos(const std::vector<engine::Transform*>& list) { return SetChildPos(&list); }

    bool wantsFrameCalls() const override { return false; }
};

}  // namespace game
