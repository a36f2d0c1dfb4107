/*
 * Copies a material by value; the copy still points at the same texture.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Instantiate() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

}  // namespace engine
