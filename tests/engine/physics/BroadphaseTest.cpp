// Which pairs the broadphase hands on: layers that ignore each other (or themselves) never meet,
// those that do still get every contact and trigger event, and queries see every kind of object.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/LayerBroadphase.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physics_test::Recorder;
using physics_test::Walker;

namespace {
using physics_test::Names;

constexpr float kStep = 0.02f;  // one frame is one fixed step

// Pushes its dynamic body along x at a steady speed, leaving the fall to gravity.
class Runner : public Component {
public:
    float speed = 5.0f;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        glm::vec3 v = rb->velocity();
        rb->velocity(glm::vec3(speed, v.y, 0.0f));
    }
};

GameObject& Put(engine::testing::World& w, const char* name, glm::vec3 p, int layer) {
    auto& g = w.Spawn(name);
    g.transform()->position(p);
    g.layer(layer);
    return g;
}

// What meets the mover in each scene.
enum class Meets {
    StaticZone,    // a trigger standing still; the mover walks through it
    MovingZone,    // a trigger on a kinematic body walking the other way
    StaticGround,  // the mover is a dynamic ball dropped on a still box
    MovingBlock,   // the mover is a floating dynamic ball that a kinematic block walks into
};

// The mover on layer `a`, the other on layer `b`; returns the mover's and the other's recorders.
struct PairScene {
    engine::testing::World world{kStep};
    Recorder* mover = nullptr;
    Recorder* other = nullptr;

    PairScene(Meets meets, int a, int b) {
        InstallPhysics(world);
        switch (meets) {
            case Meets::StaticZone:
            case Meets::MovingZone: {
                auto& m = Put(world, "Mover", {-3, 0, 0}, a);
                m.Add<SphereCollider>().radius = 0.4f;
                m.Add<Rigidbody>().isKinematic = true;
                m.Add<Walker>();
                mover = &m.Add<Recorder>();
                auto& z = Put(world, "Zone", {meets == Meets::MovingZone ? 3.0f : 0.0f, 0, 0}, b);
                z.Add<BoxCollider>().isTrigger = true;
                if (meets == Meets::MovingZone) {
                    z.Add<Rigidbody>().isKinematic = true;
                    z.Add<Walker>().step = glm::vec3(-0.25f, 0, 0);
                }
                other = &z.Add<Recorder>();
                break;
            }
            case Meets::StaticGround: {
                auto& g = Put(world, "Ground", {0, -0.5f, 0}, b);
                g.Add<BoxCollider>().size = glm::vec3(10, 1, 10);
                other = &g.Add<Recorder>();
                auto& m = Put(world, "Mover", {0, 1.0f, 0}, a);
                m.Add<SphereCollider>().radius = 0.4f;
                m.Add<Rigidbody>();
                mover = &m.Add<Recorder>();
                break;
            }
            case Meets::MovingBlock: {
                auto& m = Put(world, "Mover", {0, 0, 0}, a);
                m.Add<SphereCollider>().radius = 0.4f;
                m.Add<Rigidbody>().useGravity = false;
                mover = &m.Add<Recorder>();
                auto& k = Put(world, "Block", {3, 0, 0}, b);
                k.Add<BoxCollider>();
                k.Add<Rigidbody>().isKinematic = true;
                k.Add<Walker>().step = glm::vec3(-0.1f, 0, 0);
                other = &k.Add<Recorder>();
                break;
            }
        }
    }
};

}  // namespace

TEST(Broadphase, TheLayerMatrixDecidesEveryKindOfPairSelfAndCross) {
    struct Case {
        const char* name;
        Meets meets;
        int a, b;
        bool ignored;
        const char* moverHears;  // the first event the mover hears, or "" for none
        const char* otherHears;
    };
    const Case cases[] = {
        {"static zone, self", Meets::StaticZone, 8, 8, false, "Enter Zone", "Enter Mover"},
        {"static zone, self ignored", Meets::StaticZone, 8, 8, true, "", ""},
        {"static zone, cross", Meets::StaticZone, 8, 9, false, "Enter Zone", "Enter Mover"},
        {"static zone, cross ignored", Meets::StaticZone, 8, 9, true, "", ""},
        {"moving zone, self", Meets::MovingZone, 10, 10, false, "Enter Zone", "Enter Mover"},
        {"moving zone, self ignored", Meets::MovingZone, 10, 10, true, "", ""},
        {"moving zone, cross", Meets::MovingZone, 10, 11, false, "Enter Zone", "Enter Mover"},
        {"moving zone, cross ignored", Meets::MovingZone, 10, 11, true, "", ""},
        {"static ground, self", Meets::StaticGround, 8, 8, false, "CollisionEnter Ground",
         "CollisionEnter Mover"},
        {"static ground, self ignored", Meets::StaticGround, 8, 8, true, "", ""},
        {"static ground, cross", Meets::StaticGround, 8, 9, false, "CollisionEnter Ground",
         "CollisionEnter Mover"},
        {"static ground, cross ignored", Meets::StaticGround, 8, 9, true, "", ""},
        {"moving block, self", Meets::MovingBlock, 12, 12, false, "CollisionEnter Block",
         "CollisionEnter Mover"},
        {"moving block, self ignored", Meets::MovingBlock, 12, 12, true, "", ""},
        {"moving block, cross", Meets::MovingBlock, 12, 13, false, "CollisionEnter Block",
         "CollisionEnter Mover"},
        {"moving block, cross ignored", Meets::MovingBlock, 12, 13, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairScene s(c.meets, c.a, c.b);
        Physics::IgnoreLayerCollision(c.a, c.b, c.ignored);
        s.world.Step(40);
        auto first = [](const Recorder& r) { return r.heard.empty() ? std::string() : r.heard.front().what; };
        EXPECT_EQ(first(*s.mover), c.moverHears);
        EXPECT_EQ(first(*s.other), c.otherHears);
        if (c.ignored) {
            EXPECT_EQ(PhysicsWorld::Current()->broadphasePairCount(), 0u);
        }
        // What passes through does not stop: the ball falls through ignored ground and stays
        // put when the ignored block passes it.
        if (c.meets == Meets::StaticGround) {
            EXPECT_EQ(s.mover->transform()->position().y < -0.5f, c.ignored);
        }
        if (c.meets == Meets::MovingBlock) {
            EXPECT_EQ(s.mover->transform()->position().x < -0.1f, !c.ignored);
        }
    }
}

TEST(Broadphase, AMatrixChangedWhilePlayingTakesEffectAtTheNextStep) {
    // Two floating balls of one layer, overlapping.
    engine::testing::World world{kStep};
    InstallPhysics(world);
    Physics::IgnoreLayerCollision(8, 8, true);
    Recorder* ears[2];
    for (int i = 0; i < 2; ++i) {
        auto& g = Put(world, i == 0 ? "Left" : "Right", {0.5f * static_cast<float>(i), 0, 0}, 8);
        g.Add<SphereCollider>().radius = 0.4f;
        g.Add<Rigidbody>().useGravity = false;
        ears[i] = &g.Add<Recorder>();
    }
    world.Step(3);
    EXPECT_TRUE(ears[0]->heard.empty());

    Physics::IgnoreLayerCollision(8, 8, false);
    world.Step(1);
    ASSERT_FALSE(ears[0]->heard.empty());
    EXPECT_EQ(ears[0]->heard.front().what, "CollisionEnter Right");
    EXPECT_EQ(ears[1]->heard.front().what, "CollisionEnter Left");

    // Ignored again before they have pushed apart: the contact ends.
    Physics::IgnoreLayerCollision(8, 8, true);
    world.Step(1);
    EXPECT_EQ(ears[0]->heard.back().what, "CollisionExit Right");
    EXPECT_EQ(ears[1]->heard.back().what, "CollisionExit Left");
}

TEST(Broadphase, WhatLeavesMidOverlapEndsItsContactsAndLeavesNoPairBehind) {
    enum class How { Destroyed, Disabled, Teleported };
    struct Case {
        const char* name;
        bool moverGoes;  // else the zone or the ground goes
        bool solid;
        How how;
    };
    const Case cases[] = {
        {"mover destroyed in a zone", true, false, How::Destroyed},
        {"zone destroyed round a mover", false, false, How::Destroyed},
        {"mover's collider switched off in a zone", true, false, How::Disabled},
        {"zone switched off round a mover", false, false, How::Disabled},
        {"mover teleported out of a zone", true, false, How::Teleported},
        {"ball destroyed on the ground", true, true, How::Destroyed},
        {"ground destroyed under a ball", false, true, How::Destroyed},
        {"ball's collider switched off on the ground", true, true, How::Disabled},
        {"ground switched off under a ball", false, true, How::Disabled},
        {"ball teleported off the ground", true, true, How::Teleported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairScene s(c.solid ? Meets::StaticGround : Meets::StaticZone, 8, 9);
        if (!c.solid) s.mover->GetComponent<Walker>()->step = glm::vec3(0.0f);
        if (!c.solid) s.mover->transform()->position(glm::vec3(0.2f, 0, 0));
        s.world.Step(c.solid ? 40 : 2);
        ASSERT_FALSE(s.mover->heard.empty());
        ASSERT_GT(PhysicsWorld::Current()->broadphasePairCount(), 0u);

        Recorder* goes = c.moverGoes ? s.mover : s.other;
        Recorder* stays = c.moverGoes ? s.other : s.mover;
        switch (c.how) {
            case How::Destroyed:
                Destroy(goes->gameObject());
                break;
            case How::Disabled:
                goes->GetComponent<Collider>()->enabled(false);
                break;
            case How::Teleported:
                if (auto* walker = goes->GetComponent<Walker>()) walker->enabled(false);
                goes->GetComponent<Rigidbody>()->position(glm::vec3(0, 50, 40));
                break;
        }
        std::size_t before = stays->heard.size();
        s.world.Step(3);
        ASSERT_EQ(stays->heard.size(), before + 1) << stays->Road();
        const std::string gone = c.moverGoes ? "Mover" : (c.solid ? "Ground" : "Zone");
        EXPECT_EQ(stays->heard.back().what, std::string(c.solid ? "CollisionExit " : "Exit ") + gone);
        EXPECT_EQ(PhysicsWorld::Current()->broadphasePairCount(), 0u);
    }
}

TEST(Broadphase, QueriesFindObjectsOfEveryFilterClass) {
    // Layers that ignore different things put their objects in different classes; a placeholder
    // body without colliders is one more. Queries look at all of them.
    engine::testing::World world{kStep};
    InstallPhysics(world);
    Physics::IgnoreLayerCollision(8, 8, true);
    Physics::IgnoreLayerCollision(9, 10, true);
    Put(world, "Ally", {1, 0, 0}, 8).Add<SphereCollider>().radius = 0.3f;
    auto& body = Put(world, "Runner", {2, 0, 0}, 8);
    body.Add<SphereCollider>().radius = 0.3f;
    body.Add<Rigidbody>().isKinematic = true;
    Put(world, "Enemy", {3, 0, 0}, 9).Add<BoxCollider>().size = glm::vec3(0.5f);
    auto& zone = Put(world, "Zone", {4, 0, 0}, 10);
    auto& trigger = zone.Add<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = glm::vec3(0.5f);
    Put(world, "Wall", {5, 0, 0}, 0).Add<BoxCollider>().size = glm::vec3(0.5f);
    Put(world, "Empty", {6, 0, 0}, 11).Add<Rigidbody>().useGravity = false;
    world.Step(1);
    EXPECT_GE(PhysicsWorld::Current()->broadphase().classCount(), 5u);

    const std::string all = "Ally,Enemy,Runner,Wall,Zone";
    EXPECT_EQ(Names(Physics::OverlapBox({3, 0, 0}, {3, 1, 1}, glm::quat(1, 0, 0, 0), Physics::AllLayers,
                                        QueryTriggerInteraction::Collide)),
              all);
    auto hits = Physics::RaycastAll({-5, 0, 0}, {1, 0, 0}, Physics::Infinity, Physics::AllLayers,
                                    QueryTriggerInteraction::Collide);
    std::vector<Collider*> hit;
    for (auto& h : hits) hit.push_back(h.collider);
    EXPECT_EQ(Names(hit), all);
    // Nearest first, across classes.
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits.front().collider->gameObject()->name(), "Ally");
    EXPECT_EQ(hits.back().collider->gameObject()->name(), "Wall");
    // Each one alone, by a small sphere round it.
    const char* names[] = {"Ally", "Runner", "Enemy", "Zone", "Wall"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Names(Physics::OverlapSphere({1.0f + static_cast<float>(i), 0, 0}, 0.1f, Physics::AllLayers,
                                               QueryTriggerInteraction::Collide)),
                  names[i]);
}

TEST(Broadphase, APackedCrowdThatIgnoresItselfStillHearsEveryZoneAndTheGround) {
    // Three hundred dynamic balls on one self-ignoring layer, packed so that each overlaps its
    // neighbours, run over a ground through two trigger zones.
    engine::testing::World world{kStep};
    InstallPhysics(world);
    constexpr int kAlly = 8, kGround = 0;
    Physics::IgnoreLayerCollision(kAlly, kAlly, true);
    auto& ground = Put(world, "Ground", {20, -0.5f, 0}, kGround);
    ground.Add<BoxCollider>().size = glm::vec3(60, 1, 30);
    for (int i = 0; i < 2; ++i) {
        auto& z = Put(world, i == 0 ? "Near" : "Far", {6.0f + 8.0f * static_cast<float>(i), 1, 0}, kGround);
        auto& box = z.Add<BoxCollider>();
        box.isTrigger = true;
        box.size = glm::vec3(1, 2, 30);
    }
    std::vector<Recorder*> crowd;
    for (int i = 0; i < 300; ++i) {
        auto& g =
            Put(world, "Ally",
                {-0.3f * static_cast<float>(i % 15), 0.4f, 0.3f * static_cast<float>(i / 15) - 3.0f}, kAlly);
        g.Add<SphereCollider>().radius = 0.35f;
        g.Add<Rigidbody>();
        g.Add<Runner>();
        crowd.push_back(&g.Add<Recorder>());
    }
    world.Step(250);  // 5 s at 5 m/s: everyone is past the far zone

    // Rolling balls may lose and find the ground again; the zones each come exactly once.
    int strays = 0;
    for (Recorder* r : crowd) {
        std::string zones;
        bool landed = false, ally = false;
        for (auto& h : r->heard) {
            landed |= h.what == "CollisionEnter Ground";
            ally |= h.what.find("Ally") != std::string::npos;
            if (h.what.rfind("Enter ", 0) == 0 || h.what.rfind("Exit ", 0) == 0)
                zones += (zones.empty() ? "" : ",") + h.what;
        }
        if (!landed || ally || zones != "Enter Near,Exit Near,Enter Far,Exit Far") {
            ++strays;
            if (strays <= 3)
                ADD_FAILURE() << "an ally heard " << zones << (landed ? "" : ", never the ground")
                              << (ally ? ", another ally" : "");
        }
    }
    EXPECT_EQ(strays, 0);
    // Pairs: each ally with the ground and at most the zones, never with one another.
    EXPECT_LE(PhysicsWorld::Current()->broadphasePairCount(), 3u * crowd.size());
}

TEST(Broadphase, ProxiesOfAClassThatIgnoresItselfAreNeverOfferedToEachOther) {
    // Straight through Bullet's interface, with a filter that writes down what it is asked.
    struct Asked : btOverlapFilterCallback {
        int same = 0, cross = 0;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            auto* self = const_cast<Asked*>(this);
            (a->m_collisionFilterGroup == b->m_collisionFilterGroup ? self->same : self->cross)++;
            return (a->m_collisionFilterGroup & b->m_collisionFilterMask) &&
                   (b->m_collisionFilterGroup & a->m_collisionFilterMask);
        }
    } asked;
    LayerBroadphase bp;
    bp.getOverlappingPairCache()->setOverlapFilterCallback(&asked);
    const int crowd = 1, ground = 2;
    // Fifty boxes on one spot that ignore each other, one ground under them all.
    std::vector<btBroadphaseProxy*> proxies;
    for (int i = 0; i < 50; ++i)
        proxies.push_back(
            bp.createProxy(btVector3(0, 0, 0), btVector3(1, 1, 1), 0, nullptr, crowd, ground, nullptr));
    proxies.push_back(bp.createProxy(btVector3(-10, -1, -10), btVector3(10, 0.01f, 10), 0, nullptr, ground,
                                     crowd | ground, nullptr));
    // They all move a step, far enough to leave their leaves.
    for (int i = 0; i < 50; ++i)
        bp.setAabb(proxies[i], btVector3(0.5f, 0, 0), btVector3(1.5f, 1, 1), nullptr);
    bp.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(asked.same, 0);
    EXPECT_GE(asked.cross, 50 * 2);  // each box met the ground on creation and after its move
    EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 50);

    // The ground leaves: every pair goes with it.
    bp.destroyProxy(proxies.back(), nullptr);
    proxies.pop_back();
    EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
    // The boxes move apart from each other only; still nobody pairs.
    for (int i = 0; i < 50; ++i) {
        const float x = 2.0f * static_cast<float>(i);
        bp.setAabb(proxies[i], btVector3(x, 0, 0), btVector3(x + 1, 1, 1), nullptr);
    }
    bp.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(asked.same, 0);
    EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
    for (btBroadphaseProxy* p : proxies) bp.destroyProxy(p, nullptr);
    EXPECT_EQ(bp.proxyCount(), 0u);
}

namespace {

// A small generator of our own, so the scenes are the same on every library and platform.
struct Dice {
    std::uint64_t state;
    std::uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    float Unit() { return static_cast<float>(Next() & 0xffffff) / static_cast<float>(0x1000000); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    bool Chance(float p) { return Unit() < p; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

// Four layers as the stages use them: the ground and walls, allies that ignore one another,
// enemies that meet everything, zones that ignore one another.
constexpr int kLayerCount = 4;
int GroupOf(int layer) { return 1 << layer; }
int MaskOf(int layer) {
    const int ignores[kLayerCount] = {0, 1 << 1, 0, 1 << 3};
    return 0xf & ~ignores[layer];
}

// Asks only what the layer matrix says; counts what it is asked about pairs it refuses.
struct MatrixFilter : btOverlapFilterCallback {
    mutable int refused = 0;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        bool ok = (a->m_collisionFilterGroup & b->m_collisionFilterMask) &&
                  (b->m_collisionFilterGroup & a->m_collisionFilterMask);
        refused += !ok;
        return ok;
    }
};

struct Box {
    int id = 0;
    int layer = 0;
    bool alive = false;
    btVector3 mn, mx;
    btBroadphaseProxy* ours = nullptr;
    btBroadphaseProxy* theirs = nullptr;
};

bool Touch(const Box& a, const Box& b) { return TestAabbAgainstAabb2(a.mn, a.mx, b.mn, b.mx); }

using PairSet = std::set<std::pair<int, int>>;

std::pair<int, int> Key(const Box& a, const Box& b) { return std::minmax(a.id, b.id); }

// The pairs a cache holds whose boxes touch: what the narrowphase gets to see.
PairSet Touching(btBroadphaseInterface& bp) {
    PairSet out;
    btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<Box*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<Box*>(pairs[i].m_pProxy1->m_clientObject);
        if (Touch(*a, *b)) out.insert(Key(*a, *b));
    }
    return out;
}

// Every proxy a query reports, kept when its box really is hit.
struct RayCollector : btBroadphaseRayCallback {
    btVector3 from, to;
    std::set<int> hit;
    RayCollector(const btVector3& f, const btVector3& t) : from(f), to(t) {
        btVector3 dir = (t - f).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = dir.dot(t - f);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* b = static_cast<Box*>(proxy->m_clientObject);
        btScalar lambda = 1.0f;
        btVector3 normal;
        if (btRayAabb(from, to, b->mn, b->mx, lambda, normal)) hit.insert(b->id);
        return true;
    }
};

struct BoxCollector : btBroadphaseAabbCallback {
    btVector3 mn, mx;
    std::set<int> hit;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* b = static_cast<Box*>(proxy->m_clientObject);
        if (TestAabbAgainstAabb2(mn, mx, b->mn, b->mx)) hit.insert(b->id);
        return true;
    }
};

// The same scene kept in ours and in Bullet's own broadphase side by side.
struct TwinScene {
    MatrixFilter filter, theirFilter;  // each broadphase its own, to count what ours is asked
    LayerBroadphase ours{LayerBroadphase::Fattening{0.05f, 4.0f, 0.5f}};
    btDbvtBroadphase theirs;
    std::vector<Box> boxes = std::vector<Box>(400);  // never reallocated: proxies point in
    int live = 0;
    Dice dice;

    explicit TwinScene(std::uint64_t seed) : dice{seed} {
        ours.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        theirs.getOverlappingPairCache()->setOverlapFilterCallback(&theirFilter);
        for (int i = 0; i < 250; ++i) Add();
    }
    ~TwinScene() {
        for (Box& b : boxes)
            if (b.alive) Remove(b);
    }

    void Place(Box& b, const btVector3& centre) {
        btVector3 half = b.layer == 0 ? btVector3(3, 0.5f, 3) : btVector3(0.3f, 0.5f, 0.3f);
        if (b.layer == 3) half = btVector3(1.5f, 1, 0.5f);
        b.mn = centre - half;
        b.mx = centre + half;
    }
    void Enter(Box& b) {
        b.ours = ours.createProxy(b.mn, b.mx, 0, &b, GroupOf(b.layer), MaskOf(b.layer), nullptr);
        b.theirs = theirs.createProxy(b.mn, b.mx, 0, &b, GroupOf(b.layer), MaskOf(b.layer), nullptr);
    }
    void Leave(Box& b) {
        ours.destroyProxy(b.ours, nullptr);
        theirs.destroyProxy(b.theirs, nullptr);
        b.ours = b.theirs = nullptr;
    }
    void Add() {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            Box& b = boxes[i];
            if (b.alive) continue;
            b.id = static_cast<int>(i);
            b.alive = true;
            b.layer = dice.Below(kLayerCount);
            Place(b, btVector3(dice.Range(-20, 20), dice.Range(0, 2), dice.Range(-20, 20)));
            Enter(b);
            ++live;
            return;
        }
    }
    void Remove(Box& b) {
        Leave(b);
        b.alive = false;
        --live;
    }

    // A step: most boxes run on, some jump, change layer or leave, a few come in.
    void Step() {
        for (Box& b : boxes) {
            if (!b.alive) continue;
            if (dice.Chance(0.01f)) {
                Remove(b);
                continue;
            }
            if (dice.Chance(0.02f)) {  // to another layer, the way the world refreshes a proxy
                Leave(b);
                b.layer = dice.Below(kLayerCount);
                Place(b, (b.mn + b.mx) * 0.5f);
                Enter(b);
                continue;
            }
            btVector3 centre = (b.mn + b.mx) * 0.5f;
            if (dice.Chance(0.02f))
                centre = btVector3(dice.Range(-20, 20), dice.Range(0, 2), dice.Range(-20, 20));
            else if (b.layer != 0 && dice.Chance(0.7f))
                centre +=
                    btVector3(dice.Range(-0.05f, 0.3f), dice.Range(-0.05f, 0.05f), dice.Range(-0.1f, 0.1f));
            else
                continue;
            Place(b, centre);
            ours.setAabb(b.ours, b.mn, b.mx, nullptr);
            theirs.setAabb(b.theirs, b.mn, b.mx, nullptr);
        }
        while (live < 250) Add();
        ours.calculateOverlappingPairs(nullptr);
        theirs.calculateOverlappingPairs(nullptr);
    }

    PairSet Expected() const {
        PairSet out;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box &a = boxes[i], &b = boxes[j];
                if (!a.alive || !b.alive || !Touch(a, b)) continue;
                if (!LayerBroadphase::Compatible(GroupOf(a.layer), MaskOf(a.layer), GroupOf(b.layer),
                                                 MaskOf(b.layer)))
                    continue;
                out.insert(Key(a, b));
            }
        return out;
    }
};

}  // namespace

TEST(Broadphase, HoldsTheSamePairsAsBulletsOwnTreeThroughMovesJumpsLayerChangesAndRemovals) {
    for (std::uint64_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TwinScene s(seed);
        s.ours.calculateOverlappingPairs(nullptr);
        s.theirs.calculateOverlappingPairs(nullptr);
        for (int step = 0; step < 120; ++step) {
            s.Step();
            PairSet want = s.Expected();
            PairSet mine = Touching(s.ours);
            ASSERT_EQ(Touching(s.theirs), want) << "step " << step;  // the reference itself
            ASSERT_EQ(mine, want) << "step " << step;
            // Nothing stale: each pair held is of live boxes of layers that meet, whose leaves
            // (the box, the margin and at most the lead) still reach each other.
            btBroadphasePairArray& pairs = s.ours.getOverlappingPairCache()->getOverlappingPairArray();
            for (int i = 0; i < pairs.size(); ++i) {
                auto* a = static_cast<Box*>(pairs[i].m_pProxy0->m_clientObject);
                auto* b = static_cast<Box*>(pairs[i].m_pProxy1->m_clientObject);
                ASSERT_TRUE(a->alive && b->alive && a->ours == pairs[i].m_pProxy0 &&
                            b->ours == pairs[i].m_pProxy1)
                    << "a pair of a box that left, at step " << step;
                ASSERT_TRUE(LayerBroadphase::Compatible(GroupOf(a->layer), MaskOf(a->layer),
                                                        GroupOf(b->layer), MaskOf(b->layer)));
                // A leaf reaches past its box by two margins and the lead at most.
                const btVector3 reach(1.21f, 1.21f, 1.21f);
                ASSERT_TRUE(TestAabbAgainstAabb2(a->mn - reach, a->mx + reach, b->mn, b->mx))
                    << "boxes " << a->id << " and " << b->id << " are still paired far apart, step " << step;
            }
        }
        EXPECT_EQ(s.filter.refused, 0) << "two layers that ignore each other were searched for each other";
        EXPECT_GT(s.theirFilter.refused, 0);  // the scene does put such layers together
        EXPECT_EQ(static_cast<int>(s.ours.proxyCount()), s.live);

        // Queries see the same boxes in every layer.
        for (int q = 0; q < 40; ++q) {
            btVector3 from(s.dice.Range(-25, 25), s.dice.Range(-1, 3), s.dice.Range(-25, 25));
            btVector3 to(s.dice.Range(-25, 25), s.dice.Range(-1, 3), s.dice.Range(-25, 25));
            RayCollector mine(from, to), theirs(from, to);
            s.ours.rayTest(from, to, mine);
            s.theirs.rayTest(from, to, theirs);
            EXPECT_EQ(mine.hit, theirs.hit);
            BoxCollector inMine, inTheirs;
            inMine.mn = inTheirs.mn = from - btVector3(2, 2, 2);
            inMine.mx = inTheirs.mx = from + btVector3(2, 2, 2);
            s.ours.aabbTest(inMine.mn, inMine.mx, inMine);
            s.theirs.aabbTest(inTheirs.mn, inTheirs.mx, inTheirs);
            EXPECT_EQ(inMine.hit, inTheirs.hit);
        }
        std::set<int> layersHit;
        for (int z = -20; z <= 20; ++z) {
            RayCollector row(btVector3(-30, 1, static_cast<float>(z)),
                             btVector3(30, 1, static_cast<float>(z)));
            s.ours.rayTest(row.from, row.to, row);
            for (int id : row.hit) layersHit.insert(s.boxes[static_cast<std::size_t>(id)].layer);
        }
        EXPECT_EQ(layersHit.size(), static_cast<std::size_t>(kLayerCount));
    }
}
