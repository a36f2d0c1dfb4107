/*
 * Gives each object a rising id and an anchor, emptied on destruction so handles read null.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
std::uint64_t g_nextId = 1;
}

Object::Object() : anchor_(std::make_shared<detail::Anchor>()), id_(g_nextId++) { anchor_->object = this; }

Object::~Object() {
    anchor_->object = nullptr;
    ++destroyed_;
}

}  // namespace engine
