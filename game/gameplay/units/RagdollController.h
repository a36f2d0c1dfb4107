#pragma once
// Turns a character's animated body into a ragdoll when the character dies, and throws it
// backwards and up, away from the way it faced. Until then the parts are kinematic with their
// bodies, colliders and joints off (the animator poses them and the physics never sees them);
// disabling the component (a pooled character going back, a scene ending) stands the body up
// again, animated.
//
// Few ragdolls fall at once however many die: past `maxSimulated` a body that already lies still,
// else the oldest fall, stops where it is (its parts frozen, out of the simulation) until its character goes
// back to the pool.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/events/EventParam.h"

namespace game {

class Character;

class RagdollController : public engine::Component {
public:
    float force = 150.0f;
    engine::Handle<Character> character;    // else the one on an object above
    engine::Handle<engine::Animator> anim;  // else the one on this object or below
    // The parts; left empty in content they are those of the body built below (pelvis first).
    std::vector<engine::Handle<engine::Rigidbody>> rigids;
    std::vector<engine::Handle<engine::Collider>> cols;
    std::vector<engine::Handle<engine::CharacterJoint>> joints;
    std::vector<int> rigidIndexs{0, 5, 8};   // the parts that may take the throw
    std::vector<glm::vec3> originPositions;  // not used

    // How many ragdolls are simulated at most, and how many are now. A falling body costs about
    // 0.1 ms a frame on a desktop core (bench_crowd, the frames after 300 fall at once): 32 keep
    // a mass death to a few milliseconds, and the first bodies of a fight have landed by then.
    static inline int maxSimulated = 32;
    static int SimulatedCount();

    // Active: part colliders on, the animator off, the parts dynamic and one of rigidIndexs
    // thrown by forward * (1..2) * force + up * (0.25 or 1 with exploision, + 0..0.5) * force.
    // Inactive: the reverse, parts kinematic. Three random numbers are drawn either way.
    void DoRagdoll(bool active, const glm::vec3& forward = glm::vec3(0.0f), bool exploision = false);
    // Stops a fall where it lies: the parts kinematic and out of the simulation, the pose kept.
    void Freeze();
    bool isSimulated() const { return simulated_; }
    bool isDown() const { return down_; }  // simulated or frozen
    bool LiesStill() const;                // every part at rest

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "RagdollController"; }

private:
    struct Rest {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void FindParts();
    void SetPartsInWorld(bool in);
    void HandleDeath(const EventParam& param);
    void Enlist();
    void Delist();

    std::vector<Rest> rest_;  // each part's local pose when the body was made
    bool simulated_ = false;
    bool down_ = false;
};

}  // namespace game
