#pragma once
// Small value types of the physics module: force modes, query options, hits and contacts.
#include <limits>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How AddForce and friends treat their vector.
enum class ForceMode {
    Force,           // a force over this step (mass counts)
    Acceleration,    // an acceleration over this step (mass ignored)
    Impulse,         // an instant impulse (mass counts)
    VelocityChange,  // an instant change of velocity (mass ignored)
};

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // as Physics::queriesHitTriggers says
    Ignore,
    Collide,
};

// Interpolated bodies show a blend of their last two steps between steps, so motion looks
// smooth when frames and fixed steps do not line up.
enum class RigidbodyInterpolation { None, Interpolate };

// Axes a body may not move along or turn about; combine with |.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = std::numeric_limits<float>::infinity();
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};   // points from the other collider toward this one
    float separation = 0.0f;  // negative while the two shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit hear about the other side of a solid contact.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, if any
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    glm::vec3 relativeVelocity{0.0f};    // the other side's velocity minus ours
    glm::vec3 impulse{0.0f};             // total impulse the solver applied this step
    std::vector<ContactPoint> contacts;  // empty on Exit

    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
