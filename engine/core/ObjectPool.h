#pragma once
// Pools of scene objects per template. CreatePool prepares inactive instances; Spawn returns an
// active instance placed where asked, reusing a pooled one when there is one; Recycle
// deactivates an instance and keeps it for a later Spawn. Pooled instances wait under a holder
// object in the start-up scene, so a stage unload does not take them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Prefab;
class Transform;

class ObjectPool {
public:
    static void CreatePool(const Prefab& prefab, int initialSize);
    static GameObject* Spawn(const Prefab& prefab, Transform* parent = nullptr);
    static GameObject* Spawn(const Prefab& prefab, const glm::vec3& position,
                             const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    static GameObject* Spawn(const Prefab& prefab, Transform* parent, const glm::vec3& position,
                             const glm::quat& rotation);
    // An instance the pools did not make is destroyed instead (with a warning).
    static void Recycle(GameObject* instance);

    static int pooledCount(const Prefab& prefab);   // waiting to be reused
    static int spawnedCount(const Prefab& prefab);  // out in the scene
    static bool IsPooled(const GameObject* instance);
    // Forgets every pool (their objects stay to their scenes).
    static void Clear();
};

}  // namespace engine
