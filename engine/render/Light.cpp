/*
 * Takes the main light from the registry and the light's direction from its transform.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace engine {

Light* Light::main() {
    const auto& all = RenderRegistry<Light>::items();
    return all.empty() ? nullptr : all.front();
}

glm::vec3 Light::direction() const { return transform()->forward(); }

}  // namespace engine
