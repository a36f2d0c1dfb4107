/*
 * Pairs slots and targets by index until the shorter list ends, and registers both fields under
 * the names content uses.
 */
#include "game/util/ShapeTransform.h"

#include "engine/content/Registry.h"

namespace game {

ShapeTransform& ShapeTransform::SetChildPos(const std::vector<engine::Transform*>* list) {
    if (!list) return *this;
    for (int i = 0; i < totalPos(); ++i) {
        if (i >= static_cast<int>(list->size())) break;
        engine::Transform* target = (*list)[static_cast<std::size_t>(i)];
        engine::Transform* slot = posList[static_cast<std::size_t>(i)].get();
        // A null on either side skips only that pair: with slot 1 unset, element 2 still takes
        // slot 2.
        if (target && slot) target->localPosition(slot->localPosition());
    }
    return *this;
}

THRONG_COMPONENT(ShapeTransform, field("steps", &ShapeTransform::steps),
                 field("posList", &ShapeTransform::posList));

}  // namespace game
