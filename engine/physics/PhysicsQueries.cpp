// Overlap and ray queries against the colliders where the last step left them.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ICollisionHandler.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// The shared state and the conversions between the engine's maths and the library's.
using namespace detail;

// ---------------------------------------------------------------------------------------------
// Queries

namespace {
// Serves both the box and the ray test, since Bullet's ray callback derives from its box callback.
// It only gathers; the exact tests run once the broadphase walk is over.
struct Collect : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// A standalone object stands for one collider, a body's object for all the solid colliders it
// owns. Triggers riding on a body have objects of their own, so they are not visited twice.
template <class F>
void ForEachMember(const btCollisionObject* o, F&& f) {
    auto* p = static_cast<const Proxy*>(o->getUserPointer());
    if (!p) return;
    if (p->collider) {
        f(p->collider);
    } else if (p->body) {
        for (Collider* c : p->body->physicsState()->colliders) f(c);
    }
}

bool Visible(const Collider& c, int layerMask, bool hitTriggers) {
    // Trigger state is read as last applied, so a changed isTrigger counts only once the collider
    // is settled again; the layer is read live from the game object.
    const ColliderState& s = *c.physicsState();
    if (s.dirty || s.empty || c.destroying()) return false;
    if (s.appliedTrigger && !hitTriggers) return false;
    return (layerMask & LayerBit(c.gameObject()->layer())) != 0;
}
}  // namespace

// Returns a new list; the form below fills the caller's, so repeated queries can reuse its
// storage.
std::vector<Collider*> PhysicsWorld::Overlap(const WorldShape& shape, int layerMask, bool hitTriggers) {
    std::vector<Collider*> found;
    Overlap(shape, layerMask, hitTriggers, found);
    return found;
}

void PhysicsWorld::Overlap(const WorldShape& shape, int layerMask, bool hitTriggers,
                           std::vector<Collider*>& found) {
    found.clear();
    // Pending changes go in first, as they may add or replace objects; then the boxes left stale
    // by the last step are refreshed.
    Flush();
    UpdateStaleBounds();
    glm::vec3 mn, mx;
    ShapeBounds(shape, mn, mx);
    // The candidate list is shared by all queries of this world to save allocations, so one query
    // must not start while another still walks it.
    std::vector<const btCollisionObject*>& objects = candidates_;
    objects.clear();
    Collect cb;
    cb.out = &objects;
    broadphase_->aabbTest(Bt(mn), Bt(mx), cb);
    for (const btCollisionObject* o : objects)
        ForEachMember(o, [&](Collider* c) {
            if (Visible(*c, layerMask, hitTriggers) && ShapesOverlap(shape, ShapeOf(*c))) found.push_back(c);
        });
    // The broadphase reports in the order of its own layout. Sorting by serial gives registration
    // order, whatever that layout is.
    std::sort(found.begin(), found.end(),
              [](Collider* a, Collider* b) { return a->physicsState()->serial < b->physicsState()->serial; });
}

std::vector<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance, int layerMask, bool hitTriggers,
                                              bool nearestOnly) {
    std::vector<RaycastHit> hits;
    Raycast(origin, direction, maxDistance, layerMask, hitTriggers, nearestOnly, hits);
    return hits;
}

void PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           int layerMask, bool hitTriggers, bool nearestOnly, std::vector<RaycastHit>& hits) {
    hits.clear();
    float len = glm::length(direction);
    // A direction of no length cannot be normalised, and the negated test also turns away a NaN
    // distance. The hits are already cleared, so the caller gets an empty list.
    if (len < 1e-12f || !(maxDistance > 0.0f)) return;
    Flush();
    UpdateStaleBounds();
    glm::vec3 dir = direction / len;
    // An infinite maxDistance becomes 1e6, which keeps the end point finite; 50 stays 50.
    float reach = std::min(maxDistance, 1e6f);
    glm::vec3 to = origin + dir * reach;
    std::vector<const btCollisionObject*>& objects = candidates_;
    objects.clear();
    Collect cb;
    cb.out = &objects;
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge inverse instead of a division by zero. A direction of
        // (0,0,-1) gives inverses (large, large, -1) and signs 0, 0, 1.
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
    // The direction has length one, so the limit along the ray is simply the distance.
    cb.m_lambda_max = reach;
    broadphase_->rayTest(Bt(origin), Bt(to), cb);
    for (const btCollisionObject* o : objects)
        ForEachMember(o, [&](Collider* c) {
            if (!Visible(*c, layerMask, hitTriggers)) return;
            float d;
            glm::vec3 nrm;
            // The broadphase matched only a box, and for a body that box spans all its colliders,
            // so each is tested by its own shape and may add its own hit.
            if (!RaycastShape(ShapeOf(*c), origin, dir, reach, d, nrm)) return;
            RaycastHit h;
            h.point = origin + dir * d;
            h.normal = nrm;
            h.distance = d;
            h.collider = c;
            hits.push_back(h);
        });
    // Nearest first; equal distances fall back to registration order, so the result is repeatable.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->physicsState()->serial < b.collider->physicsState()->serial;
    });
    // Candidates arrive in no order of distance, so the nearest is known only after all are tested
    // and sorted; nearestOnly shortens the list, not the work.
    if (nearestOnly && hits.size() > 1) hits.resize(1);
}

}  // namespace engine
