#pragma once
// The broadphase of the physics world: Bullet's interface over trees of our own.
//
// Proxies are kept in one tree per filter class (a proxy's group and mask words), and a tree is
// only ever searched for a proxy whose class can collide with it. A crowd of allies on a layer
// that ignores itself never walks its own thousands of leaves: each ally meets the ground, the
// zones and the enemies it passes, nothing more.
//
// A leaf is a fattened box: a margin all round and a lead in the direction the proxy moved, so
// a body running on keeps inside its leaf for several steps and is neither re-inserted nor
// searched for until it leaves it. Pairs are kept while the fattened boxes overlap, a superset of
// the bodies that touch; the narrowphase and the exact trigger tests decide what they are.
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine {

class LayerBroadphase : public btBroadphaseInterface {
public:
    // How much room a leaf is given.
    struct Fattening {
        float margin = 0.05f;    // all round, in metres
        float leadSteps = 0.0f;  // the last step's motion times this, ahead of the proxy
        float maxLead = 0.0f;    // per axis, so a teleport does not stretch a leaf across the stage
    };

    LayerBroadphase();
    explicit LayerBroadphase(const Fattening& fattening);
    ~LayerBroadphase() override;
    LayerBroadphase(const LayerBroadphase&) = delete;
    LayerBroadphase& operator=(const LayerBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return cache_.get(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return cache_.get(); }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;
    void printStats() override;

    // Counters for tests and benchmarks.
    std::size_t proxyCount() const { return live_; }
    std::size_t classCount() const { return classes_.size(); }
    // Leaves put back in their tree (created, or left their fattened box) since construction.
    std::uint64_t reinsertions() const { return reinsertions_; }
    // Whether proxies of these two filter words are ever searched for each other.
    static bool Compatible(int groupA, int maskA, int groupB, int maskB) {
        return (groupA & maskB) != 0 && (groupB & maskA) != 0;
    }

private:
    struct Proxy;
    struct Class;
    struct PairAdder;

    Class& ClassOf(int group, int mask);
    void Fatten(const btVector3& mn, const btVector3& mx, const btVector3& motion, btDbvtVolume& out) const;
    void FindPairs(Proxy& p);

    Fattening fattening_;
    std::unique_ptr<btHashedOverlappingPairCache> cache_;
    std::vector<std::unique_ptr<Class>> classes_;    // in order of first use
    std::vector<Proxy*> free_;                       // destroyed proxies, kept for reuse
    btAlignedObjectArray<const btDbvtNode*> stack_;  // search stack, kept between searches
    std::size_t live_ = 0;
    int nextUid_ = 0;
    std::uint64_t reinsertions_ = 0;
    bool moved_ = false;  // some leaf changed since the last pass over the pairs
};

}  // namespace engine
