// Contacts: trigger pairs tested in closed form, solid contacts gathered from Bullet's
// manifolds, and their delivery to the handlers of both sides.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <typeinfo>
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

namespace {
// Contacts further apart than this are kept by Bullet for stability but do not count as touching.
constexpr float kTouchDistance = 0.01f;
// Pairs a body in the simulation is given room for, and the most points Bullet keeps in a pair's
// manifold.
constexpr std::size_t kPairsPerBody = 8, kManifoldPoints = 4;

// Components of `g` that implement handler interface H, as handles (callbacks may add or
// destroy components while we go through them). A callback may set off another delivery (a
// collider switched off inside one is told its exits at once), so each nesting level fills a list
// of its own; the lists stay, and once they have grown a delivery allocates nothing.
template <class H>
class HandlerList {
public:
    using Entry = std::pair<Handle<Component>, H*>;

    explicit HandlerList(GameObject& g) : list_(Level(depth_++)) {
        list_.clear();
        for (auto& c : g.components()) {
            if (c->destroying() || !MayHandle(*c)) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) list_.emplace_back(Handle<Component>(c.get()), h);
        }
    }
    ~HandlerList() {
        for (Entry& e : list_) e.first.reset();  // hold no object's anchor past the delivery
        list_.clear();
        --depth_;
    }
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    auto begin() { return list_.begin(); }
    auto end() { return list_.end(); }

private:
    // Whether a component of this class implements H, asked of the class once: every contact
    // of a step goes through all the components of both objects, and most implement nothing.
    static bool MayHandle(Component& c) {
        static std::unordered_map<const std::type_info*, bool> known;
        const std::type_info* type = &typeid(c);
        if (auto it = known.find(type); it != known.end()) return it->second;
        return known.emplace(type, dynamic_cast<H*>(&c) != nullptr).first->second;
    }
    // A deque: growing it for a deeper level leaves the shallower levels' lists where they are.
    static std::vector<Entry>& Level(std::size_t depth) {
        static std::deque<std::vector<Entry>> levels;
        while (levels.size() <= depth) levels.emplace_back();
        return levels[depth];
    }
    static inline std::size_t depth_ = 0;
    std::vector<Entry>& list_;
};

bool Receives(const GameObject* g) { return g && g->activeInHierarchy() && !g->destroying(); }

// The objects that hear about a collider's contacts: its own, and its body's if elsewhere.
int Receivers(Collider& c, GameObject* out[2]) {
    int n = 0;
    out[n++] = c.gameObject();
    Rigidbody* body = c.physicsState() ? c.physicsState()->attached : c.attachedRigidbody();
    if (body && body->gameObject() != c.gameObject()) out[n++] = body->gameObject();
    return n;
}
}  // namespace

void PhysicsWorld::NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto* a = static_cast<Proxy*>(o0->getUserPointer());
    auto* b = static_cast<Proxy*>(o1->getUserPointer());
    if (a && b) {
        if (a->trigger || b->trigger) {
            TriggerPair(*a, *b);  // our own exact test; no contact points, no manifold
            return;
        }
        if (!a->dynamic && !b->dynamic) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::TriggerPair(const Proxy& a, const Proxy& b) {
    auto members = [](const Proxy& p, Collider* const*& first) -> std::size_t {
        if (p.collider) {
            first = &p.collider;
            return 1;
        }
        const auto& list = p.body->physicsState()->colliders;
        first = list.data();
        return list.size();
    };
    Collider* const* la = nullptr;
    Collider* const* lb = nullptr;
    std::size_t na = members(a, la), nb = members(b, lb);
    for (std::size_t i = 0; i < na; ++i) {
        Collider* ca = la[i];
        ColliderState* sa = ca->state_.get();
        if (ca->destroying() || sa->empty) continue;
        WorldShape wa = ShapeOf(*ca);
        for (std::size_t j = 0; j < nb; ++j) {
            Collider* cb = lb[j];
            ColliderState* sb = cb->state_.get();
            if (cb->destroying() || sb->empty) continue;
            if (!sa->appliedTrigger && !sb->appliedTrigger) continue;
            if (ShapesOverlap(wa, ShapeOf(*cb))) triggers_.Add(sa->serial, ca, sb->serial, cb);
        }
    }
}

namespace {
Collider* ColliderOf(const Proxy* p, int index) {
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    if (!p->body) return nullptr;
    const auto& list = p->body->physicsState()->colliders;
    if (index >= 0 && index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(index)];
    return list.size() == 1 ? list[0] : nullptr;
}

// A body's velocity as it came into the step: after the step the solver has already
// stopped what hit something.
glm::vec3 VelocityOf(const btCollisionObject* o) {
    auto* p = static_cast<const Proxy*>(o->getUserPointer());
    return p && p->body ? p->body->physicsState()->velocityBefore : glm::vec3(0.0f);
}
}  // namespace

namespace {
// The step's solid pairs by their packed serials: an open-addressed table whose storage stays
// between steps, so gathering a step's contacts allocates nothing once it has grown. One for
// every world: steps never run inside one another.
class PairIndex {
public:
    // Empties the table, with room for `most` pairs at half load at most, and storage for
    // `room` kept ahead.
    void Reset(std::size_t most, std::size_t room) {
        std::size_t want = 16;
        while (want < 2 * most) want *= 2;
        if (slots_.capacity() < 2 * room) slots_.reserve(4 * room);
        slots_.assign(want, Slot{});
        mask_ = want - 1;
    }
    // The value kept for `key`, and whether it was put there now (as `value`).
    std::pair<int, bool> Emplace(std::uint64_t key, int value) {
        std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
        for (;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.value < 0) {
                s = Slot{key, value};
                return {value, true};
            }
            if (s.key == key) return {s.value, false};
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        int value = -1;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// A step's contact points, every pair's in one list and each pair's in a run of its own, in
// the order they were found: a payload in a step of falling bodies gets a different pair every
// step, and a list of its own would grow somewhere new each time. The lists stay between steps.
struct StepPoints {
    struct Run {
        std::uint32_t first = 0, count = 0;
    };
    std::vector<std::pair<int, ContactPoint>> gathered;  // (payload, point) as found
    std::vector<ContactPoint> sorted;                    // by payload, found order within each
    std::vector<Run> runs;                               // by payload

    void Reserve(std::size_t pairs) {
        if (runs.capacity() >= pairs && sorted.capacity() >= kManifoldPoints * pairs) return;
        runs.reserve(2 * pairs);
        gathered.reserve(2 * kManifoldPoints * pairs);
        sorted.reserve(2 * kManifoldPoints * pairs);
    }
    static StepPoints& Of() {
        static StepPoints points;
        return points;
    }
    void Sort(std::size_t payloads) {
        runs.assign(payloads, Run{});
        for (const auto& [payload, point] : gathered) ++runs[static_cast<std::size_t>(payload)].count;
        std::uint32_t at = 0;
        for (Run& r : runs) {
            r.first = at;
            at += r.count;
            r.count = 0;
        }
        sorted.resize(gathered.size());
        for (const auto& [payload, point] : gathered) {
            Run& r = runs[static_cast<std::size_t>(payload)];
            sorted[r.first + r.count++] = point;
        }
    }
    // The payload's points, into `out` (whose storage stays).
    void Fill(int payload, std::vector<ContactPoint>& out) const {
        const Run& r = runs[static_cast<std::size_t>(payload)];
        out.assign(sorted.begin() + r.first, sorted.begin() + r.first + r.count);
    }
};
}  // namespace

void PhysicsWorld::GatherCollisions() {
    // The payloads stay in place from step to step, each keeping its contact list's storage;
    // only the first `used` belong to this step (the pairs' payload indices name no others).
    std::size_t used = 0;
    static PairIndex index;  // packed serial pair -> payload
    StepPoints& points = StepPoints::Of();
    points.gathered.clear();
    // Room for a few pairs for every moving body, made as bodies enter the simulation: a fight's
    // falling bodies settle into more and more contacts, and their lists would grow step by step.
    const auto moving =
        std::count_if(live_.begin(), live_.end(), [](const Rigidbody* b) { return !b->isKinematic; });
    const std::size_t room = kPairsPerBody * static_cast<std::size_t>(moving) + 64;
    collisions_.Reserve(room);
    points.Reserve(room);
    if (collisionData_.capacity() < room) collisionData_.reserve(2 * room);
    const int n = dispatcher_->getNumManifolds();
    std::size_t found = 0;
    for (int i = 0; i < n; ++i)
        found += static_cast<std::size_t>(dispatcher_->getManifoldByIndexInternal(i)->getNumContacts());
    index.Reset(found, room);
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto* p0 = static_cast<const Proxy*>(o0->getUserPointer());
        auto* p1 = static_cast<const Proxy*>(o1->getUserPointer());
        if (!p0 || !p1 || p0->trigger || p1->trigger) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* c0 = ColliderOf(p0, pt.m_index0);
            Collider* c1 = ColliderOf(p1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || c0->destroying() || c1->destroying()) continue;
            std::uint64_t s0 = c0->state_->serial, s1 = c1->state_->serial;
            bool flip = s0 > s1;  // the payload is told from the lower serial's side
            Collider* ca = flip ? c1 : c0;
            Collider* cb = flip ? c0 : c1;
            std::uint64_t key = (std::min(s0, s1) << 32) ^ std::max(s0, s1);
            const auto [payload, fresh] = index.Emplace(key, static_cast<int>(used));
            if (fresh) {
                if (used == collisionData_.size()) collisionData_.emplace_back();
                Collision& col = collisionData_[used++];
                col.collider = cb;
                col.rigidbody = cb->physicsState()->attached;
                col.gameObject = cb->gameObject();
                col.transform = cb->transform();
                glm::vec3 va = VelocityOf(flip ? o1 : o0), vb = VelocityOf(flip ? o0 : o1);
                col.relativeVelocity = vb - va;
                col.impulse = glm::vec3(0.0f);
                collisions_.Add(s0, c0, s1, c1, payload);
            }
            Collision& col = collisionData_[static_cast<std::size_t>(payload)];
            // Bullet's normal points from body 1 to body 0.
            glm::vec3 normal = Glm(pt.m_normalWorldOnB);
            if (flip) normal = -normal;
            ContactPoint cp;
            cp.point = Glm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = normal;
            cp.separation = pt.getDistance();
            cp.thisCollider = ca;
            cp.otherCollider = cb;
            points.gathered.emplace_back(payload, cp);
            col.impulse += normal * pt.getAppliedImpulse();
        }
    }
    points.Sort(used);
}

// ---------------------------------------------------------------------------------------------
// Handlers

namespace {
// Calls one phase's handler on every receiver of `self`: its own object and its body's object.
template <class Handler, class Arg>
void SendToHandlers(Collider& self, const Arg& arg, ContactTracker::Phase phase,
                    const char* const (&names)[3], void (Handler::*const (&calls)[3])(Arg)) {
    const int slot = static_cast<int>(phase);
    GameObject* targets[2];
    int n = Receivers(self, targets);
    for (int i = 0; i < n; ++i) {
        GameObject* g = targets[i];
        if (!Receives(g)) continue;
        HandlerList<Handler> handlers(*g);
        for (auto& [handle, h] : handlers) {
            if (!handle.alive() || !Receives(g)) continue;
            Handler* handler = h;
            World::Guard(names[slot], handle.get(), [&] { (handler->*calls[slot])(arg); });
        }
    }
}

void SendTrigger(Collider& self, Collider& other, ContactTracker::Phase phase) {
    static const char* const names[3] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    static void (ITriggerHandler::*const calls[3])(Collider&) = {
        &ITriggerHandler::OnTriggerEnter, &ITriggerHandler::OnTriggerStay, &ITriggerHandler::OnTriggerExit};
    SendToHandlers<ITriggerHandler, Collider&>(self, other, phase, names, calls);
}

void SendCollision(Collider& self, const Collision& c, ContactTracker::Phase phase) {
    static const char* const names[3] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    static void (ICollisionHandler::*const calls[3])(const Collision&) = {
        &ICollisionHandler::OnCollisionEnter, &ICollisionHandler::OnCollisionStay,
        &ICollisionHandler::OnCollisionExit};
    SendToHandlers<ICollisionHandler, const Collision&>(self, c, phase, names, calls);
}

Collision Bare(Collider& other) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.physicsState() ? other.physicsState()->attached : other.attachedRigidbody();
    c.gameObject = other.gameObject();
    c.transform = other.transform();
    return c;
}

// The same contact told from the other side, written into `m` (whose contact list keeps its
// storage from one delivery to the next).
void Mirror(const Collision& c, Collider& other, Collision& m) {
    m.collider = &other;
    m.rigidbody = other.physicsState() ? other.physicsState()->attached : other.attachedRigidbody();
    m.gameObject = other.gameObject();
    m.transform = other.transform();
    m.relativeVelocity = -c.relativeVelocity;
    m.impulse = -c.impulse;
    m.contacts.assign(c.contacts.begin(), c.contacts.end());
    for (ContactPoint& p : m.contacts) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
    }
}

// A collision told to handlers, kept with its contact list's storage. A handler may set off
// another delivery inside one; each one in progress has a collision of its own.
class CollisionSlot {
public:
    CollisionSlot() : c_(Level(depth_++)) {}
    ~CollisionSlot() { --depth_; }
    CollisionSlot(const CollisionSlot&) = delete;
    CollisionSlot& operator=(const CollisionSlot&) = delete;
    Collision& get() { return c_; }

private:
    static Collision& Level(std::size_t depth) {
        static std::deque<Collision> levels;
        while (levels.size() <= depth) levels.emplace_back();
        return levels[depth];
    }
    static inline std::size_t depth_ = 0;
    Collision& c_;
};
}  // namespace

void PhysicsWorld::Deliver(const std::vector<ContactTracker::Event>& triggerEvents,
                           const std::vector<ContactTracker::Event>& collisionEvents) {
    for (const auto& e : triggerEvents) {
        SendTrigger(*e.pair.ca, *e.pair.cb, e.phase);
        SendTrigger(*e.pair.cb, *e.pair.ca, e.phase);
    }
    for (const auto& e : collisionEvents) {
        if (e.pair.payload < 0) {
            SendCollision(*e.pair.ca, Bare(*e.pair.cb), e.phase);
            SendCollision(*e.pair.cb, Bare(*e.pair.ca), e.phase);
            continue;
        }
        // Told from A's side as gathered, and from B's mirrored, each in a collision whose
        // contact list keeps its storage: a step of falling bodies has hundreds of them.
        const Collision& header = collisionData_[static_cast<std::size_t>(e.pair.payload)];
        CollisionSlot forA;
        Collision& a = forA.get();
        a.collider = header.collider;
        a.rigidbody = header.rigidbody;
        a.gameObject = header.gameObject;
        a.transform = header.transform;
        a.relativeVelocity = header.relativeVelocity;
        a.impulse = header.impulse;
        StepPoints::Of().Fill(e.pair.payload, a.contacts);
        SendCollision(*e.pair.ca, a, e.phase);
        CollisionSlot forB;
        Mirror(a, *e.pair.ca, forB.get());
        SendCollision(*e.pair.cb, forB.get(), e.phase);
    }
}

void PhysicsWorld::DeliverNow(const std::vector<ContactTracker::Pair>& triggerExits,
                              const std::vector<ContactTracker::Pair>& collisionExits) {
    for (const auto& p : triggerExits) {
        SendTrigger(*p.ca, *p.cb, ContactTracker::Phase::Exit);
        SendTrigger(*p.cb, *p.ca, ContactTracker::Phase::Exit);
    }
    for (const auto& p : collisionExits) {
        SendCollision(*p.ca, Bare(*p.cb), ContactTracker::Phase::Exit);
        SendCollision(*p.cb, Bare(*p.ca), ContactTracker::Phase::Exit);
    }
}

}  // namespace engine
