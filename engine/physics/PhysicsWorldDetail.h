#pragma once
// Conversions and helpers shared by the files of the physics world; not for game code.
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine::detail {

inline btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 Glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion Bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat Glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

inline int LayerBit(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer & 31)); }

}  // namespace engine::detail

namespace engine {

// Bullet's dispatcher, with our pair callback in front of its contact generation.
struct PhysicsWorld::Dispatcher : btCollisionDispatcher {
    PhysicsWorld* owner;
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld* o) : btCollisionDispatcher(config), owner(o) {
        setNearCallback(&Near);
    }
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        static_cast<Dispatcher&>(d).owner->NearPair(pair, d, info);
    }
};

}  // namespace engine
