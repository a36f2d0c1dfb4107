/*
 * Runs the navigation of one world: each frame it brings agents onto the mesh, answers a limited
 * number of path queries and steers agents along their corners, sliding each step over the surface
 * and writing the result to the transform. Changed walkables mark the mesh dirty, and it is
 * rebuilt when next asked for or at the next update. The order inside a frame matters: a query
 * starts from the polygon found by placement, and steering follows the corners found by the query.
 * One system is installed at a time, and it is dropped with its world.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWalkable.h"

namespace engine {

namespace {
std::unique_ptr<NavSystem> installed;

float DistXZ(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

unsigned CellHash(int x, int z) {
    return static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(z) * 19349663u;
}
}  // namespace

NavSystem* NavSystem::Find() {
    World* w = World::Current();
    return installed && w && installed->world_ == w ? installed.get() : nullptr;
}

NavSystem& NavSystem::Get() {
    if (NavSystem* s = Find()) return *s;
    World* w = World::Current();
    if (!w) {
        // No world (a tool building a mesh): a detached system nobody updates.
        static NavSystem detached(nullptr);
        return detached;
    }
    return InstallNav(*w);
}

NavSystem& InstallNav(World& world) {
    if (installed && installed->world() == &world) return *installed;
    installed = std::make_unique<NavSystem>(&world);
    NavSystem* self = installed.get();
    world.AddHook(FramePhase::AfterUpdate, [self](float dt) {
        // A hook may outlive its system, since installing for another world replaces it; comparing
        // the pointers keeps it from calling a destroyed one.
        if (installed.get() == self) self->Update(dt);
    });
    world.OnTeardown([self] {
        if (installed.get() == self) installed.reset();
    });
    return *installed;
}

const std::shared_ptr<NavMeshData>& NavSystem::mesh() {
    if (dirty_) Rebuild();
    return mesh_;
}

void NavSystem::SetMesh(std::shared_ptr<NavMeshData> mesh) {
    mesh_ = std::move(mesh);
    // Clearing the flag keeps a mesh set by hand from being built over; adding or removing a
    // walkable sets it again.
    dirty_ = false;
}

void NavSystem::Rebuild() {
    // Cleared before building, so a failed build is not tried again on each frame; it waits for
    // the next change.
    dirty_ = false;
    ++buildCount_;
    buildError_.clear();
    if (walkables_.empty()) {
        mesh_.reset();
        return;
    }
    std::vector<const NavWalkable*> pieces(walkables_.begin(), walkables_.end());
    mesh_ = NavMeshBuilder::Build(pieces, settings, &buildError_);
    if (!mesh_) Log::Error("[NavMesh] " + buildError_);
}

int NavSystem::pendingQueries() const {
    int n = 0;
    for (std::size_t k = queueHead_; k < queue_.size(); ++k) n += queue_[k] != nullptr;
    return n;
}

void NavSystem::AddAgent(NavMeshAgent* a) {
    if (a->system_ == this) return;
    a->system_ = this;
    a->index_ = static_cast<int>(agents_.size());
    agents_.push_back(a);
}

void NavSystem::RemoveAgent(NavMeshAgent* a) {
    if (a->system_ != this) return;
    const auto i = static_cast<std::size_t>(a->index_);
    // The last agent fills the gap: removing slot 0 of three puts slot 2 there. The leaving
    // agent's own index is reset further down, because it may itself be the last one.
    agents_[i] = agents_.back();
    agents_[i]->index_ = static_cast<int>(i);
    agents_.pop_back();
    // Queue entries are blanked rather than erased, which keeps queueHead_ and the order of the
    // others intact.
    if (a->queued_)
        for (std::size_t k = queueHead_; k < queue_.size(); ++k)
            if (queue_[k] == a) queue_[k] = nullptr;
    a->queued_ = false;
    a->system_ = nullptr;
    a->index_ = -1;
}

void NavSystem::AddWalkable(NavWalkable* w) {
    if (std::find(walkables_.begin(), walkables_.end(), w) == walkables_.end()) walkables_.push_back(w);
    // A piece added again is not listed twice but still marks the mesh dirty, so it is rebuilt.
    dirty_ = true;
}

void NavSystem::RemoveWalkable(NavWalkable* w) {
    auto it = std::find(walkables_.begin(), walkables_.end(), w);
    if (it == walkables_.end()) return;
    walkables_.erase(it);
    dirty_ = true;
}

void NavSystem::Enqueue(NavMeshAgent* a) {
    // One entry per agent is enough: RunQuery reads the destination when it runs, so a later
    // change is picked up without queueing again.
    if (a->queued_) return;
    a->queued_ = true;
    queue_.push_back(a);
}

bool NavSystem::Place(NavMeshAgent& a) {
    const auto& m = mesh();
    a.placed_ = false;
    a.poly_ = 0;
    if (!m) return false;
    // Noted before the lookup, so that after a failure Update sees the agent as tried on this mesh
    // and applies its retry wait.
    a.meshVersion_ = m->version();
    glm::vec3 on;
    NavPolyRef ref = 0;
    if (!m->FindNearest(a.position_, m->defaultExtents, ref, on)) return false;
    a.position_ = on;
    a.poly_ = ref;
    a.placed_ = true;
    a.lastPlacedFrame_ = Time::frameCount();
    return true;
}

void NavSystem::RunQuery(NavMeshAgent& a) {
    a.queued_ = false;
    a.lastQueryFrame_ = Time::frameCount();
    const bool wasPending = a.pathPending_;
    a.pathPending_ = false;
    const NavMeshData* m = mesh_.get();
    NavPolyRef end = 0;
    glm::vec3 endPos;
    if (!m || !a.placed_ || !m->FindNearest(a.destination_, destinationExtents, end, endPos)) {
        if (wasPending || a.hasPath_) {
            queryCorners_.clear();  // no way: an empty list, traded like any other
            a.SetCorners(std::move(queryCorners_), NavMeshPathStatus::PathInvalid);
        }
        return;
    }
    const NavMeshPathStatus status = m->FindCorners(a.poly_, a.position_, end, endPos, queryCorners_);
    a.SetCorners(std::move(queryCorners_), status);
}

void NavSystem::BuildGrid() {
    float maxRadius = 0.1f;
    for (const NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
    // Two agents touch at no more than twice the largest radius, so searching one cell to either
    // side covers every possible contact.
    gridCell_ = maxRadius * 2.0f;
    // A power of two lets a mask replace the modulo, and at least twice the agent count keeps
    // chains short: 20 agents give 64 buckets.
    std::size_t size = 16;
    while (size < agents_.size() * 2) size <<= 1;
    gridMask_ = static_cast<unsigned>(size - 1);
    gridHead_.assign(size, -1);
    gridNext_.assign(agents_.size(), -1);
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        const NavMeshAgent* a = agents_[i];
        if (!a->placed_) continue;
        // Rounding with floor matters below zero: a quotient of -0.3 belongs to cell -1, while a
        // plain cast would put it in cell 0.
        const int cx = static_cast<int>(std::floor(a->position_.x / gridCell_));
        const int cz = static_cast<int>(std::floor(a->position_.z / gridCell_));
        const unsigned h = CellHash(cx, cz) & gridMask_;
        gridNext_[i] = gridHead_[h];
        gridHead_[h] = static_cast<int>(i);
    }
}

glm::vec3 NavSystem::Push(const NavMeshAgent& a) const {
    glm::vec3 push(0.0f);
    const int cx = static_cast<int>(std::floor(a.position_.x / gridCell_));
    const int cz = static_cast<int>(std::floor(a.position_.z / gridCell_));
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            // Neighbouring cells may hash to one bucket: visit each bucket once.
            const unsigned h = CellHash(cx + dx, cz + dz) & gridMask_;
            bool seen = false;
            // Goes through the cells already visited, in the same order; without this, agents in a
            // shared bucket would push twice.
            for (int pz = -1; pz <= dz && !seen; ++pz)
                for (int px = -1; px <= 1; ++px) {
                    if (pz == dz && px == dx) break;
                    if ((CellHash(cx + px, cz + pz) & gridMask_) == h) {
                        seen = true;
                        break;
                    }
                }
            if (seen) continue;
            for (int j = gridHead_[h]; j >= 0; j = gridNext_[static_cast<std::size_t>(j)]) {
                const NavMeshAgent* b = agents_[static_cast<std::size_t>(j)];
                if (b == &a) continue;
                const float reach = a.radius + b->radius;
                const float ddx = a.position_.x - b->position_.x, ddz = a.position_.z - b->position_.z;
                const float d2 = ddx * ddx + ddz * ddz;
                // An agent more than a body height above or below is on another level and does not
                // push.
                if (d2 >= reach * reach || std::fabs(a.position_.y - b->position_.y) > a.height) continue;
                const float d = std::sqrt(d2);
                if (d < 1e-4f) {
                    // Exactly on top of each other: part them by their order in the list.
                    push.x += (a.index_ < b->index_ ? -0.5f : 0.5f) * reach;
                    continue;
                }
                // This agent takes half the overlap: two radii of 0.5 at 0.6 apart overlap by 0.4
                // and give a push of 0.2. The other gives way by its half only if it is moving
                // with separation too.
                const float overlap = (reach - d) * 0.5f;
                push.x += ddx / d * overlap;
                push.z += ddz / d * overlap;
            }
        }
    return push;
}

void NavSystem::Update(float dt) {
    queriesLastFrame_ = 0;
    if (dirty_) Rebuild();
    const NavMeshData* m = mesh_.get();
    const int frame = Time::frameCount();

    // Agents off the mesh (or on an old one) find their place first; moved objects drag theirs.
    for (NavMeshAgent* a : agents_) {
        if (a->updatePosition_ && a->wroteOnce_) {
            const glm::vec3 now = a->transform()->position();
            const glm::vec3 d = now - a->lastWritten_;
            if (glm::dot(d, d) > 1e-8f) {
                a->position_ = now - glm::vec3(0.0f, a->baseOffset, 0.0f);
                a->placed_ = false;
                a->meshVersion_ = 0;          // place it again below
                if (a->hasPath_) Enqueue(a);  // the path was found from elsewhere
            }
        }
        if (!m) {
            a->placed_ = false;
            continue;
        }
        if (a->placed_ && a->meshVersion_ == m->version()) continue;
        // A new version skips the retry wait, since the mesh may now reach the agent, and has its
        // path looked for again.
        const bool newMesh = a->meshVersion_ != m->version();
        if (!newMesh && frame < a->nextPlaceTry_) continue;
        if (Place(*a)) {
            if (newMesh && (a->hasPath_ || a->pathPending_)) Enqueue(a);
        } else {
            a->nextPlaceTry_ = frame + 30;  // not near the mesh: do not look every frame
        }
    }
    if (!m) return;

    // Path queries, oldest first, within the frame's budget.
    while (queueHead_ < queue_.size() && queriesLastFrame_ < maxQueriesPerFrame) {
        NavMeshAgent* a = queue_[queueHead_++];
        if (!a) continue;
        RunQuery(*a);
        ++queriesLastFrame_;
    }
    if (queueHead_ == queue_.size()) {
        queue_.clear();
        queueHead_ = 0;
    } else if (queueHead_ > 1024) {
        // Consumed entries are dropped in bulk, so a queue that never runs empty neither grows for
        // good nor shifts on each query.
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueHead_));
        queueHead_ = 0;
    }
    // The division by dt further down relies on this exit as well.
    if (dt <= 0.0f) return;  // a paused game: nobody moves

    // The grid serves only the push between moving agents; a crowd standing or snapped to its
    // formation has none, and no grid to build.
    if (std::any_of(agents_.begin(), agents_.end(), [](const NavMeshAgent* a) {
            return a->placed_ && a->separation && a->hasPath_ && !a->isStopped_;
        }))
        BuildGrid();
    for (NavMeshAgent* a : agents_) {
        if (!a->placed_) continue;
        NavMeshAgent& ag = *a;
        const glm::vec3 start = ag.position_;
        // An agent just placed, or not yet written, needs its transform set even if it does not
        // move in this frame.
        const bool replaced = !ag.wroteOnce_ || ag.lastPlacedFrame_ == frame;

        // Steering: head for the next corner at the speed the brake allows.
        glm::vec3 dir(0.0f);
        float targetSpeed = 0.0f;
        float toCorner = 0.0f;
        bool lastCorner = false;
        if (ag.hasPath_ && !ag.corners_.empty()) {
            // A corner counts as passed within one frame's travel, at least 5 cm, so a fast agent
            // does not circle it: at 5 m/s and 0.02 s that is 0.1 m. The last corner is kept as
            // the target.
            const float reach = std::max(0.05f, ag.currentSpeed_ * dt);
            while (ag.corner_ + 1 < ag.corners_.size() && DistXZ(start, ag.corners_[ag.corner_]) <= reach)
                ++ag.corner_;
            const glm::vec3& c = ag.corners_[ag.corner_];
            lastCorner = ag.corner_ + 1 == ag.corners_.size();
            toCorner = DistXZ(start, c);
            ag.remaining_ = toCorner + ag.suffix_[ag.corner_];
            // While a new query is pending, the end of the old path does not count as arrival.
            if (ag.remaining_ <= ag.stoppingDistance + 1e-4f && !ag.pathPending_) ag.arrived_ = true;
            if (toCorner > 1e-6f)
                dir = glm::vec3((c.x - start.x) / toCorner, 0.0f, (c.z - start.z) / toCorner);
            if (!ag.arrived_ && !ag.isStopped_) {
                targetSpeed = ag.speed;
                if (ag.autoBraking) {
                    const float left = std::max(0.0f, ag.remaining_ - ag.stoppingDistance);
                    // The highest speed that can still be braked to zero over the distance left,
                    // sqrt(2as): 8 m/s² over 1 m gives 4 m/s.
                    targetSpeed = std::min(targetSpeed, std::sqrt(2.0f * ag.acceleration * left));
                }
            }
        }
        ag.desiredVelocity_ = dir * targetSpeed;
        const float dv = ag.acceleration * dt;
        ag.currentSpeed_ = ag.currentSpeed_ < targetSpeed ? std::min(targetSpeed, ag.currentSpeed_ + dv)
                                                          : std::max(targetSpeed, ag.currentSpeed_ - dv);
        if (ag.acceleration <= 0.0f) ag.currentSpeed_ = targetSpeed;
        float stepLen = ag.currentSpeed_ * dt;
        if (lastCorner && ag.autoBraking && stepLen > toCorner) stepLen = toCorner;
        glm::vec3 step = dir * stepLen;
        if (dir == glm::vec3(0.0f) && ag.currentSpeed_ > 0.0f) {
            // Braking without a direction (path dropped): keep going the way it went.
            const glm::vec3 flat(ag.velocity_.x, 0.0f, ag.velocity_.z);
            const float l = glm::length(flat);
            if (l > 1e-5f) step = flat / l * stepLen;
        }
        const bool moving = ag.hasPath_ && !ag.arrived_ && !ag.isStopped_;
        if (ag.separation && moving) {
            glm::vec3 push = Push(ag);
            const float l = glm::length(push);
            // Spreads a large push over several frames to avoid jumps: radius 0.5 at 0.02 s allows
            // 0.08 m a frame.
            const float cap = ag.radius * std::min(1.0f, 8.0f * dt);
            if (l > cap) push *= cap / l;
            step += push;
        }

        if (glm::dot(step, step) > 1e-12f) {
            glm::vec3 result;
            const NavPolyRef ref = m->MoveAlongSurface(ag.poly_, start, start + step, result);
            if (ref) {
                ag.poly_ = ref;
                ag.position_ = result;
            } else {
                Place(ag);
            }
        }
        // Taken from the distance really covered, so walls and pushes show up in it, unlike in
        // desiredVelocity_.
        ag.velocity_ = (ag.position_ - start) / dt;
        if (ag.hasPath_ && !ag.corners_.empty()) {
            ag.remaining_ = DistXZ(ag.position_, ag.corners_[ag.corner_]) + ag.suffix_[ag.corner_];
            if (ag.remaining_ < 1e-4f) ag.remaining_ = 0.0f;  // at the end, up to rounding
        }

        Transform* t = ag.transform();
        if (ag.updatePosition_ && (replaced || ag.position_ != start)) {
            const glm::vec3 p = ag.nextPosition();
            t->position(p);
            // Read back instead of copying p, so the check at the start of the next update
            // compares with what the transform itself reports.
            ag.lastWritten_ = t->position();
            ag.wroteOnce_ = true;
        }
        if (ag.updateRotation_) {
            const glm::vec3 v(ag.velocity_.x, 0.0f, ag.velocity_.z);
            if (glm::dot(v, v) > 0.01f) {
                const float want = std::atan2(v.x, v.z);
                const glm::vec3 f = t->forward();
                const float have = std::atan2(f.x, f.z);
                // Brought to within half a turn either way, so the shorter side is taken: from
                // -170 to 170 degrees gives 340, which becomes -20.
                float diff = want - have;
                while (diff > glm::pi<float>()) diff -= glm::two_pi<float>();
                while (diff < -glm::pi<float>()) diff += glm::two_pi<float>();
                // angularSpeed is in degrees per second: 120 at 0.02 s allows a turn of 2.4
                // degrees.
                const float maxTurn = glm::radians(ag.angularSpeed) * dt;
                const float yaw = have + std::clamp(diff, -maxTurn, maxTurn);
                t->rotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
            }
        }
    }
}

}  // namespace engine
