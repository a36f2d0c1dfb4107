#pragma once
// The physics settings and queries of the game: gravity, the layer collision matrix, overlap
// tests and rays against the current world's colliders.
//
// Settings are the project's: they last until the world that used physics is torn down.
// Content sets the matrix either through IgnoreLayerCollision or with LoadSettings from a
// data asset:
//
//     {"layers": {"8": "Player", "9": "DeadBody"},
//      "ignore": [["Player", "Player"], ["DeadBody", "Player"]],
//      "gravity": [0, -9.81, 0], "queriesHitTriggers": true}
//
// Queries see colliders where the last physics step left them (SyncTransforms moves the
// ones scripts have moved since).
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static glm::vec3 gravity();
    static void gravity(const glm::vec3& g);
    static bool queriesHitTriggers();
    static void queriesHitTriggers(bool v);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // The layers `layer` collides with, as a mask.
    static int GetLayerCollisionMask(int layer);
    // Everything collides again; gravity and query settings back to their defaults.
    static void ResetSettings();
    // Reads the settings asset above. Unknown layer names are an error; nothing is changed
    // unless the whole asset reads well.
    static bool LoadSettings(const nlohmann::json& asset, std::string* error = nullptr);

    static std::vector<Collider*> OverlapSphere(
        const glm::vec3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        const glm::vec3& center, const glm::vec3& halfExtents,
        const glm::quat& orientation = glm::quat(1, 0, 0, 0), int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same, into `out` (emptied first, its storage kept): nothing is allocated once the list
    // has held as many as a query finds.
    static void OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                              int layerMask = AllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static void OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, std::vector<Collider*>& out,
                           const glm::quat& orientation = glm::quat(1, 0, 0, 0), int layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const glm::vec3& center, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The nearest hit along `direction` (need not be of unit length) within `maxDistance`.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& out,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Moves colliders and bodies whose transforms scripts changed since the last step.
    static void SyncTransforms();

    // Bumped by every change of the matrix, so worlds know to re-filter their pairs.
    static unsigned settingsRevision();
};

}  // namespace engine
