/*
 * Forgets the main camera when it is destroyed, leaving no dangling pointer.
 */
#include "engine/input/ScreenToWorld.h"

namespace engine {

ScreenToWorld::~ScreenToWorld() {
    if (main_ == this) main_ = nullptr;
}

}  // namespace engine
