#pragma once
// Moves its object over the navigation mesh towards a destination. Paths come from Detour; the
// following is our own (steering along the path's corners, braking into the stopping distance,
// a cheap push away from neighbours), run for every agent at once by the NavSystem after the
// scripts' Update.
//
// With updatePosition off the agent still simulates: nextPosition moves, the transform does
// not (the game moves the unit itself and may copy nextPosition). With it on, moving the
// transform from outside (a snap, physics) moves the agent with it.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavSystem;

class NavMeshAgent final : public Component {
public:
    // Designer fields.
    float speed = 3.5f;             // m/s along the path
    float angularSpeed = 120.0f;    // degrees/s, when it turns its object
    float acceleration = 8.0f;      // m/s², speeding up and braking
    float stoppingDistance = 0.0f;  // arrives this far from the destination
    bool autoBraking = true;        // slows down to stop at the destination instead of overshooting
    float radius = 0.5f;            // for the push between neighbours
    float height = 2.0f;
    float baseOffset = 0.0f;  // the object's origin above the surface
    bool separation = true;   // pushed away from overlapping agents while moving

    // Asks for a path to `target` (looked up on the mesh, so a point inside an obstacle goes to
    // the nearest reachable point). False when the agent is not active or not on a mesh.
    bool SetDestination(const glm::vec3& target);
    glm::vec3 destination() const { return destination_; }
    void destination(const glm::vec3& target) { SetDestination(target); }
    // Drops the path; the agent brakes to a stop.
    void ResetPath();
    // Moves the agent at once to the mesh point nearest `position`, dropping its path.
    bool Warp(const glm::vec3& position);

    // Distance left along the path; infinity while a first path is being looked for, 0 with none.
    float remainingDistance() const;
    bool pathPending() const { return pathPending_; }
    bool hasPath() const { return hasPath_; }
    NavMeshPathStatus pathStatus() const { return pathStatus_; }
    bool isOnNavMesh() const { return placed_; }
    const std::vector<glm::vec3>& pathCorners() const { return corners_; }
    // The corner it is heading for now.
    glm::vec3 steeringTarget() const;

    // The simulated position (the object's, when updatePosition is on).
    glm::vec3 nextPosition() const { return position_ + glm::vec3(0.0f, baseOffset, 0.0f); }
    // Moves the simulated position (kept on the mesh) without dropping the path.
    void nextPosition(const glm::vec3& p);
    bool updatePosition() const { return updatePosition_; }
    void updatePosition(bool v);
    bool updateRotation() const { return updateRotation_; }
    void updateRotation(bool v) { updateRotation_ = v; }
    bool isStopped() const { return isStopped_; }
    void isStopped(bool v) { isStopped_ = v; }
    glm::vec3 velocity() const { return velocity_; }
    void velocity(const glm::vec3& v);
    glm::vec3 desiredVelocity() const { return desiredVelocity_; }

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "NavMeshAgent"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;
    // Takes the corners by trading lists: `corners` is left with the agent's old list (its
    // storage, to be filled by the next query).
    void SetCorners(std::vector<glm::vec3>&& corners, NavMeshPathStatus status);
    void RecomputeSuffix();
    bool RetargetEnd(const NavMeshData& mesh, const glm::vec3& target);

    NavSystem* system_ = nullptr;
    int index_ = -1;       // slot in the system's list
    bool queued_ = false;  // waiting for a path query
    int lastQueryFrame_ = std::numeric_limits<int>::min() / 2;
    unsigned meshVersion_ = 0;
    int nextPlaceTry_ = 0;
    int lastPlacedFrame_ = -1;

    glm::vec3 destination_{0.0f};
    glm::vec3 position_{0.0f};     // on the surface
    glm::vec3 lastWritten_{0.0f};  // what we last put in the transform
    bool wroteOnce_ = false;
    NavPolyRef poly_ = 0;
    bool placed_ = false;

    std::vector<glm::vec3> corners_;
    std::vector<float> suffix_;  // path length from each corner to the end
    std::size_t corner_ = 0;
    bool hasPath_ = false;
    bool pathPending_ = false;
    bool arrived_ = false;
    NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
    float remaining_ = 0.0f;

    bool updatePosition_ = true;
    bool updateRotation_ = true;
    bool isStopped_ = false;
    float currentSpeed_ = 0.0f;
    glm::vec3 velocity_{0.0f};
    glm::vec3 desiredVelocity_{0.0f};
};

}  // namespace engine
