/*
 * Places prefab instances by making them first and setting the world pose afterwards. The free
 * functions forward to the virtual methods, so a loader's own way of making or placing an instance
 * is used.
 */
#include "engine/core/Prefab.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject* Prefab::InstantiateAt(Transform* parent, const glm::vec3& position,
                                  const glm::quat& rotation) const {
    GameObject* g = Instantiate(parent);
    if (g) g->transform()->SetPositionAndRotation(position, rotation);
    return g;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return prefab.Instantiate(parent); }

GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return prefab.InstantiateAt(parent, position, rotation);
}

}  // namespace engine
