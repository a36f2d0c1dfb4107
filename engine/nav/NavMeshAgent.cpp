#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace engine {

namespace {
float DistXZ(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

void NavMeshAgent::OnEnable() {
    World* w = World::Current();
    if (!w || w->quitting()) return;
    NavSystem& nav = InstallNav(*w);
    position_ = transform()->position() - glm::vec3(0.0f, baseOffset, 0.0f);
    placed_ = false;
    wroteOnce_ = false;
    nextPlaceTry_ = 0;
    meshVersion_ = 0;
    // Room for a short path, made as the agent comes into play: its first path then costs a
    // fight nothing (the lists keep their room from then on, also through a pool).
    constexpr std::size_t kShortPath = 8;
    if (corners_.capacity() < kShortPath) corners_.reserve(kShortPath);
    if (suffix_.capacity() < kShortPath) suffix_.reserve(kShortPath);
    nav.AddAgent(this);
    nav.Place(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->RemoveAgent(this);
    ResetPath();
    placed_ = false;
    velocity_ = glm::vec3(0.0f);
    currentSpeed_ = 0.0f;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!system_ || !isActiveAndEnabled()) {
        Log::Error(
            "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    const auto& mesh = system_->mesh();
    if (!placed_ && mesh && meshVersion_ != mesh->version()) system_->Place(*this);
    if (!placed_) {
        Log::Error(
            "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    const bool close =
        hasPath_ && !corners_.empty() && DistXZ(target, destination_) <= system_->reuseDistance;
    destination_ = target;
    arrived_ = false;
    if (close && RetargetEnd(*mesh, target)) {
        // Same path, new end; a full query now and then keeps it honest as the end wanders.
        if (Time::frameCount() - lastQueryFrame_ >= system_->repathFrames) system_->Enqueue(this);
        return true;
    }
    pathPending_ = true;
    system_->Enqueue(this);
    return true;
}

bool NavMeshAgent::RetargetEnd(const NavMeshData& mesh, const glm::vec3& target) {
    NavPolyRef ref = 0;
    glm::vec3 on;
    if (!mesh.FindNearest(target, system_->destinationExtents, ref, on)) return false;
    corners_.back() = on;
    RecomputeSuffix();
    if (corner_ < corners_.size()) remaining_ = DistXZ(position_, corners_[corner_]) + suffix_[corner_];
    return true;
}

void NavMeshAgent::SetCorners(std::vector<glm::vec3>&& corners, NavMeshPathStatus status) {
    corners_.swap(corners);  // the caller's list takes the old storage, to fill next time
    pathStatus_ = status;
    hasPath_ = !corners_.empty();
    arrived_ = false;
    // Corner 0 is where the agent stood when the query ran: aim for the next one.
    corner_ = corners_.size() > 1 ? 1 : 0;
    RecomputeSuffix();
    remaining_ = hasPath_ ? DistXZ(position_, corners_[corner_]) + suffix_[corner_] : 0.0f;
}

void NavMeshAgent::RecomputeSuffix() {
    suffix_.assign(corners_.size(), 0.0f);
    for (std::size_t i = corners_.size(); i-- > 1;)
        suffix_[i - 1] = suffix_[i] + DistXZ(corners_[i - 1], corners_[i]);
}

void NavMeshAgent::ResetPath() {
    corners_.clear();
    suffix_.clear();
    corner_ = 0;
    hasPath_ = false;
    pathPending_ = false;
    arrived_ = false;
    remaining_ = 0.0f;
    pathStatus_ = NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::Warp(const glm::vec3& p) {
    if (!system_) return false;
    const auto& mesh = system_->mesh();
    NavPolyRef ref = 0;
    glm::vec3 on;
    if (!mesh || !mesh->FindNearest(p - glm::vec3(0.0f, baseOffset, 0.0f), mesh->defaultExtents, ref, on))
        return false;
    ResetPath();
    position_ = on;
    poly_ = ref;
    placed_ = true;
    meshVersion_ = mesh->version();
    velocity_ = glm::vec3(0.0f);
    currentSpeed_ = 0.0f;
    if (updatePosition_) {
        transform()->position(nextPosition());
        lastWritten_ = transform()->position();
        wroteOnce_ = true;
    }
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (hasPath_) return remaining_;
    return pathPending_ ? std::numeric_limits<float>::infinity() : 0.0f;
}

glm::vec3 NavMeshAgent::steeringTarget() const {
    return corner_ < corners_.size() ? corners_[corner_] : nextPosition();
}

void NavMeshAgent::nextPosition(const glm::vec3& p) {
    position_ = p - glm::vec3(0.0f, baseOffset, 0.0f);
    placed_ = false;
    if (system_) {
        system_->Place(*this);
        // The path was found from elsewhere: look again soon, keep following meanwhile.
        if (hasPath_) system_->Enqueue(this);
    }
    if (updatePosition_ && placed_) {
        transform()->position(nextPosition());
        lastWritten_ = transform()->position();
        wroteOnce_ = true;
    }
}

void NavMeshAgent::updatePosition(bool v) {
    if (v && !updatePosition_) wroteOnce_ = false;  // the next step puts the object where the agent is
    updatePosition_ = v;
}

void NavMeshAgent::velocity(const glm::vec3& v) {
    velocity_ = v;
    currentSpeed_ = glm::length(glm::vec3(v.x, 0.0f, v.z));
}

}  // namespace engine
