#include "engine/core/ObjectPool.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// What the pools know of one instance they made.
struct Made {
    const Prefab* prefab = nullptr;
    bool waiting = false;      // in its pool's free list
    std::uint64_t taking = 0;  // which handing out it is on, counted per instance
};
// One handing out: the entry stands while the instance is alive and still out on that taking.
struct Out {
    Handle<GameObject> instance;
    std::uint64_t taking = 0;
};
struct Pool {
    std::vector<Handle<GameObject>> free;
    std::vector<Out> out;
    std::size_t outPruneAt = 64;  // `out` is swept of what is no longer out when it grows this long
};
struct Pools {
    World* world = nullptr;
    Handle<GameObject> holder;
    std::unordered_map<const Prefab*, Pool> byPrefab;
    std::unordered_map<std::uint64_t, Made> owner;  // instance id -> its template and state
};
Pools& Storage() {
    static Pools p;
    return p;
}
Pools& P() {
    Pools& p = Storage();
    // Pools belong to one world; a new world (a restart, a test) starts with none.
    if (p.world != World::Current()) {
        p = Pools{};
        p.world = World::Current();
        // Straight to the storage: asking P() here would tie the pools to the dying world again.
        if (p.world) p.world->OnTeardown([] { Storage() = Pools{}; });
    }
    return p;
}

Transform* Holder() {
    auto& p = P();
    if (!p.holder && p.world) {
        GameObject* g = p.world->CreateObject("[ObjectPool]", &p.world->startupScene());
        p.holder = g;
    }
    return p.holder ? p.holder->transform() : nullptr;
}

void Prune(std::vector<Handle<GameObject>>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const Handle<GameObject>& h) { return !h.alive(); }),
            v.end());
}

// Recycling only marks an instance back: its old entry in `out` goes at the next sweep, so a
// crowd recycled at once costs each instance the same.
void Prune(Pools& p, std::vector<Out>& v) {
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&p](const Out& o) {
                               GameObject* g = o.instance.get();
                               if (!g) return true;
                               auto it = p.owner.find(g->GetInstanceID());
                               return it == p.owner.end() || it->second.waiting ||
                                      it->second.taking != o.taking;
                           }),
            v.end());
}

GameObject* Take(const Prefab& prefab, Transform* parent, const glm::vec3* pos, const glm::quat* rot) {
    auto& p = P();
    if (!p.world) {
        Log::Error("ObjectPool.Spawn with no running world");
        return nullptr;
    }
    Pool& pool = p.byPrefab[&prefab];
    // Only the instance handed out must be alive: sweeping both lists on every spawn made a
    // crowd spawned at once cost the square of its size.
    while (!pool.free.empty() && !pool.free.back().alive()) pool.free.pop_back();
    if (pool.out.size() >= pool.outPruneAt) {
        Prune(p, pool.out);
        pool.outPruneAt = std::max<std::size_t>(64, 2 * pool.out.size());
    }
    // Out before it wakes, so whatever its waking does (recycling it at once) finds it out.
    auto handOut = [&](GameObject* g) {
        Made& made = p.owner[g->GetInstanceID()];  // references into the map outlive its growth
        made.prefab = &prefab;
        made.waiting = false;
        pool.out.push_back(Out{Handle<GameObject>(g), ++made.taking});
    };
    GameObject* g = nullptr;
    if (!pool.free.empty()) {
        g = pool.free.back().get();
        pool.free.pop_back();
        handOut(g);
        g->transform()->SetParent(parent, false);
        if (pos) g->transform()->position(*pos);
        if (rot) g->transform()->rotation(*rot);
        g->SetActive(true);
    } else {
        g = pos ? prefab.InstantiateAt(parent, *pos, rot ? *rot : glm::quat(1, 0, 0, 0))
                : prefab.Instantiate(parent);
        if (!g) return nullptr;
        if (!pos && rot) g->transform()->rotation(*rot);
        handOut(g);
        if (!g->activeSelf()) g->SetActive(true);
    }
    return g;
}
}  // namespace

void ObjectPool::CreatePool(const Prefab& prefab, int initialSize) {
    auto& p = P();
    if (!p.world) return;
    Pool& pool = p.byPrefab[&prefab];
    Prune(pool.free);
    Transform* holder = Holder();
    for (int i = static_cast<int>(pool.free.size()); i < initialSize; ++i) {
        GameObject* g = prefab.Instantiate(holder);
        if (!g) return;
        g->SetActive(false);
        Made& made = p.owner[g->GetInstanceID()];
        made.prefab = &prefab;
        made.waiting = true;
        pool.free.emplace_back(g);
    }
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Transform* parent) {
    return Take(prefab, parent, nullptr, nullptr);
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation) {
    return Take(prefab, nullptr, &position, &rotation);
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Transform* parent, const glm::vec3& position,
                              const glm::quat& rotation) {
    return Take(prefab, parent, &position, &rotation);
}

void ObjectPool::Recycle(GameObject* instance) {
    if (!instance || instance->destroying()) return;
    auto& p = P();
    auto it = p.owner.find(instance->GetInstanceID());
    if (it == p.owner.end()) {
        Log::Warning("ObjectPool.Recycle: '" + instance->name() + "' was not made by a pool; destroying it");
        engine::Destroy(instance);
        return;
    }
    if (it->second.waiting) return;  // already back
    it->second.waiting = true;
    Pool& pool = p.byPrefab[it->second.prefab];
    instance->SetActive(false);
    instance->transform()->SetParent(Holder(), false);
    pool.free.emplace_back(instance);
}

int ObjectPool::pooledCount(const Prefab& prefab) {
    auto& p = P();
    auto it = p.byPrefab.find(&prefab);
    if (it == p.byPrefab.end()) return 0;
    Prune(it->second.free);
    return static_cast<int>(it->second.free.size());
}

int ObjectPool::spawnedCount(const Prefab& prefab) {
    auto& p = P();
    auto it = p.byPrefab.find(&prefab);
    if (it == p.byPrefab.end()) return 0;
    Prune(p, it->second.out);
    return static_cast<int>(it->second.out.size());
}

bool ObjectPool::IsPooled(const GameObject* instance) {
    return instance && P().owner.count(instance->GetInstanceID()) > 0;
}

// Empty, but still this world's: its teardown hook is already there.
void ObjectPool::Clear() {
    World* world = Storage().world;
    Storage() = Pools{};
    Storage().world = world;
}

}  // namespace engine
