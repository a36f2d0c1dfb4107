// Trees per filter class: which trees a proxy is searched against, when a leaf moves, and when
// a pair is let go.
#include "engine/physics/LayerBroadphase.h"

#include <algorithm>
#include <cstdio>

namespace engine {

struct LayerBroadphase::Proxy : btBroadphaseProxy {
    btDbvtNode* leaf = nullptr;
    Class* cls = nullptr;
};

struct LayerBroadphase::Class {
    int group = 0;
    int mask = 0;
    btDbvt tree;
    std::vector<Class*> partners;  // the classes (itself included) it can collide with
    int inserted = 0;              // leaves put in since the last pass over the pairs
};

// Hands every leaf met in a search to the pair cache, whose filter still has the last word.
struct LayerBroadphase::PairAdder : btDbvt::ICollide {
    btOverlappingPairCache* cache;
    Proxy* self;
    void Process(const btDbvtNode* n) override {
        auto* other = static_cast<Proxy*>(n->data);
        if (other != self) cache->addOverlappingPair(self, other);
    }
};

namespace {
struct AabbTester : btDbvt::ICollide {
    btBroadphaseAabbCallback* callback;
    void Process(const btDbvtNode* n) override {
        callback->process(static_cast<btBroadphaseProxy*>(n->data));
    }
};

struct RayTester : btDbvt::ICollide {
    btBroadphaseRayCallback* callback;
    void Process(const btDbvtNode* n) override {
        callback->process(static_cast<btBroadphaseProxy*>(n->data));
    }
};
}  // namespace

LayerBroadphase::LayerBroadphase() : LayerBroadphase(Fattening{}) {}

LayerBroadphase::LayerBroadphase(const Fattening& fattening)
    : fattening_(fattening), cache_(std::make_unique<btHashedOverlappingPairCache>()) {}

LayerBroadphase::~LayerBroadphase() {
    // The world removes its objects first; what is left is freed with the trees.
    for (auto& c : classes_) {
        if (!c->tree.m_root) continue;
        btAlignedObjectArray<const btDbvtNode*> leaves;
        btDbvt::extractLeaves(c->tree.m_root, leaves);
        for (int i = 0; i < leaves.size(); ++i) delete static_cast<Proxy*>(leaves[i]->data);
    }
    for (Proxy* p : free_) delete p;
}

LayerBroadphase::Class& LayerBroadphase::ClassOf(int group, int mask) {
    for (auto& c : classes_)
        if (c->group == group && c->mask == mask) return *c;
    classes_.push_back(std::make_unique<Class>());
    Class& n = *classes_.back();
    n.group = group;
    n.mask = mask;
    for (auto& c : classes_) {
        if (!Compatible(c->group, c->mask, group, mask)) continue;
        n.partners.push_back(c.get());
        if (c.get() != &n) c->partners.push_back(&n);
    }
    return n;
}

void LayerBroadphase::Fatten(const btVector3& mn, const btVector3& mx, const btVector3& motion,
                             btDbvtVolume& out) const {
    out = btDbvtVolume::FromMM(mn, mx);
    out.Expand(btVector3(fattening_.margin, fattening_.margin, fattening_.margin));
    if (fattening_.leadSteps > 0.0f) {
        btVector3 lead = motion * fattening_.leadSteps;
        for (int i = 0; i < 3; ++i) lead[i] = std::clamp(lead[i], -fattening_.maxLead, fattening_.maxLead);
        out.SignedExpand(lead);
    }
}

void LayerBroadphase::FindPairs(Proxy& p) {
    PairAdder adder;
    adder.cache = cache_.get();
    adder.self = &p;
    const btDbvtVolume& volume = p.leaf->volume;
    for (Class* c : p.cls->partners) c->tree.collideTVNoStackAlloc(c->tree.m_root, volume, stack_, adder);
}

btBroadphaseProxy* LayerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int collisionFilterGroup,
                                                int collisionFilterMask, btDispatcher* dispatcher) {
    (void)shapeType;
    (void)dispatcher;
    Proxy* p;
    if (free_.empty()) {
        p = new Proxy();
        // Room to take every proxy back: a body destroyed in play (a fallen fighter's ragdoll)
        // must not grow the free list then.
        const std::size_t made = live_ + 1;
        if (free_.capacity() < made) free_.reserve(std::max(made, 2 * free_.capacity()));
    } else {
        p = free_.back();
        free_.pop_back();
    }
    p->m_clientObject = userPtr;
    p->m_collisionFilterGroup = collisionFilterGroup;
    p->m_collisionFilterMask = collisionFilterMask;
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    p->m_uniqueId = ++nextUid_;
    p->cls = &ClassOf(collisionFilterGroup, collisionFilterMask);
    btDbvtVolume volume;
    Fatten(aabbMin, aabbMax, btVector3(0, 0, 0), volume);
    p->leaf = p->cls->tree.insert(volume, p);
    ++p->cls->inserted;
    ++live_;
    ++reinsertions_;
    FindPairs(*p);
    return p;
}

void LayerBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    p->cls->tree.remove(p->leaf);
    cache_->removeOverlappingPairsContainingProxy(p, dispatcher);
    p->leaf = nullptr;
    p->cls = nullptr;
    p->m_clientObject = nullptr;
    --live_;
    free_.push_back(p);
}

void LayerBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    (void)dispatcher;
    auto* p = static_cast<Proxy*>(proxy);
    btVector3 motion = aabbMin - p->m_aabbMin;
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (p->leaf->volume.Contain(box)) return;
    btDbvtVolume volume;
    Fatten(aabbMin, aabbMax, motion, volume);
    p->cls->tree.update(p->leaf, volume);
    ++p->cls->inserted;
    ++reinsertions_;
    moved_ = true;
    FindPairs(*p);
}

void LayerBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayerBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    RayTester tester;
    tester.callback = &callback;
    for (auto& c : classes_)
        c->tree.rayTestInternal(c->tree.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                                callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, stack_, tester);
}

void LayerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    AabbTester tester;
    tester.callback = &callback;
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (auto& c : classes_) c->tree.collideTVNoStackAlloc(c->tree.m_root, volume, stack_, tester);
}

void LayerBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Pairs whose leaves have come apart are let go, with their manifolds. A removal moves the
    // last pair into the freed slot, which is looked at again.
    if (moved_) {
        btBroadphasePairArray& pairs = cache_->getOverlappingPairArray();
        for (int i = 0; i < pairs.size();) {
            auto* a = static_cast<Proxy*>(pairs[i].m_pProxy0);
            auto* b = static_cast<Proxy*>(pairs[i].m_pProxy1);
            if (Intersect(a->leaf->volume, b->leaf->volume)) {
                ++i;
                continue;
            }
            cache_->removeOverlappingPair(a, b, dispatcher);
        }
        moved_ = false;
    }
    // Leaves put in one after another in the order a crowd stands (spawned row by row, or
    // re-inserted as it runs) pile up along one branch; without rotations the tree grows as deep
    // as the crowd is long. A tree that took leaves is rotated back into shape along as many
    // paths as it took leaves, which costs no allocation.
    for (auto& c : classes_) {
        if (c->inserted == 0 || c->tree.m_leaves < 2) continue;
        c->tree.optimizeIncremental(c->inserted);
        c->inserted = 0;
    }
}

void LayerBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    btDbvtVolume bounds;
    for (auto& c : classes_) {
        if (!c->tree.m_root) continue;
        if (any) {
            Merge(bounds, c->tree.m_root->volume, bounds);
        } else {
            bounds = c->tree.m_root->volume;
            any = true;
        }
    }
    if (!any) bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    aabbMin = bounds.Mins();
    aabbMax = bounds.Maxs();
}

void LayerBroadphase::resetPool(btDispatcher* dispatcher) {
    (void)dispatcher;
    // Only an empty broadphase starts over: numbering restarts, so a rebuilt scene pairs as the
    // first one did.
    if (live_ != 0) return;
    for (auto& c : classes_) c->tree.clear();
    nextUid_ = 0;
    moved_ = false;
}

void LayerBroadphase::printStats() {
    std::printf("broadphase: %zu proxies in %zu classes, %d pairs, %llu re-insertions\n", live_,
                classes_.size(), cache_->getNumOverlappingPairs(),
                static_cast<unsigned long long>(reinsertions_));
    for (auto& c : classes_)
        std::printf("  group %#x mask %#x: %d leaves, %zu partner classes\n", static_cast<unsigned>(c->group),
                    static_cast<unsigned>(c->mask), c->tree.m_leaves, c->partners.size());
}

}  // namespace engine
