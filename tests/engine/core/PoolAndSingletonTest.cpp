// Object pools and self-creating single-instance components.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/LazySingleton.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Prefab.h"
#include "engine/core/testing/TestWorld.h"

using engine::ObjectPool;
using engine::testing::World;

namespace {

// Exercises objects whose life is managed for their users: pooled instances, components that
// create themselves on first use, and hooks run when a world ends. The prefab counts how often it
// really builds something, which separates reuse from creation, while the pool reports how many
// instances wait and how many are out. Pools and singletons belong to the current world, so a test
// creates a world before using them and a later world starts fresh.
class Counter : public engine::Component {
public:
    int enables = 0;
    // Stored inside OnEnable because reading the position afterwards could not tell whether the
    // object was placed before or after it woke.
    glm::vec3 positionAtEnable{0};
    void OnEnable() override {
        ++enables;
        positionAtEnable = transform()->position();
    }
};

// The counter goes up once for each instance built, never for a reused one. It is held by pointer,
// so it must outlive the prefab and the pools that call it.
engine::FunctionPrefab MakeBulletPrefab(int* made) {
    return engine::FunctionPrefab("Bullet", [made](engine::Transform* parent) {
        ++*made;
        auto* g = engine::GameObject::Create("Bullet");
        g->transform()->SetParent(parent, false);
        g->AddComponent<Counter>();
        return g;
    });
}

TEST(ObjectPool, CreatePoolPreparesInactiveInstancesThatSpawnReuses) {
    World world;
    int made = 0;
    auto prefab = MakeBulletPrefab(&made);
    // All three are built here, before any is asked for, so the Spawn below leaves the count at 3.
    ObjectPool::CreatePool(prefab, 3);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(ObjectPool::pooledCount(prefab), 3);
    auto* a = ObjectPool::Spawn(prefab, glm::vec3(1, 2, 3));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(made, 3) << "a pooled one was reused";
    EXPECT_EQ(a->GetComponent<Counter>()->positionAtEnable, glm::vec3(1, 2, 3))
        << "placed before it wakes, so OnEnable sees where it is";
    EXPECT_EQ(ObjectPool::spawnedCount(prefab), 1);
}

TEST(ObjectPool, RecycleDeactivatesAndTheNextSpawnGetsTheSameInstance) {
    World world;
    int made = 0;
    auto prefab = MakeBulletPrefab(&made);
    auto& parent = world.Spawn("Gun");
    auto* a = ObjectPool::Spawn(prefab, parent.transform());
    EXPECT_EQ(a->transform()->parent(), parent.transform());
    ObjectPool::Recycle(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_NE(a->transform()->parent(), parent.transform()) << "it waits in the pool, not under the gun";
    ObjectPool::Recycle(a);  // twice is harmless
    // One entry, though Recycle was called twice. A second entry would let two later spawns hand
    // out the same object.
    EXPECT_EQ(ObjectPool::pooledCount(prefab), 1);
    // GLM's quaternion constructor takes w first, so this is the identity rotation.
    auto* b = ObjectPool::Spawn(prefab, glm::vec3(0, 0, 9), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(a, b);
    EXPECT_EQ(made, 1);
    // One OnEnable for each time it was handed out: a reused instance wakes again but is not built
    // again.
    EXPECT_EQ(b->GetComponent<Counter>()->enables, 2);
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST(ObjectPool, SpawnedObjectsDestroyedByTheirSceneAreNotReused) {
    World world;
    int made = 0;
    auto prefab = MakeBulletPrefab(&made);
    auto* a = ObjectPool::Spawn(prefab);
    ObjectPool::Recycle(a);
    engine::Destroy(a);  // e.g. someone destroyed it anyway
    // Destruction takes effect at the end of the frame. The pool then holds an entry for a dead
    // object, which the next Spawn must pass over and build a second instance.
    world.Step(1);
    auto* b = ObjectPool::Spawn(prefab);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(made, 2);
}

TEST(ObjectPool, AmongManyWaitingAndOutOnesTheDestroyedAreNeverHandedOutNorCounted) {
    World world;
    int made = 0;
    auto prefab = MakeBulletPrefab(&made);
    ObjectPool::CreatePool(prefab, 10);
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < 200; ++i) out.push_back(ObjectPool::Spawn(prefab));
    // Some waiting ones and most of those out are destroyed by their scene.
    for (int i = 0; i < 150; ++i) engine::Destroy(out[static_cast<std::size_t>(i)]);
    for (int i = 150; i < 160; ++i) ObjectPool::Recycle(out[static_cast<std::size_t>(i)]);
    // Entries 150 to 159 have just been recycled, so these two are destroyed while waiting in the
    // pool, unlike the 150 destroyed while out.
    engine::Destroy(out[151]);
    engine::Destroy(out[155]);
    world.Step(1);
    // Of 200 out, 150 were destroyed and 10 recycled, leaving 40. Of those 10 waiting, two were
    // destroyed, leaving 8.
    EXPECT_EQ(ObjectPool::spawnedCount(prefab), 40);
    EXPECT_EQ(ObjectPool::pooledCount(prefab), 8);
    const int before = made;
    for (int i = 0; i < 300; ++i) {
        engine::GameObject* g = ObjectPool::Spawn(prefab);
        ASSERT_NE(g, nullptr);
        ASSERT_FALSE(g->destroying());
        ASSERT_TRUE(g->activeInHierarchy());
    }
    EXPECT_EQ(made - before, 300 - 8) << "the eight still waiting were reused";
    // The 40 still out plus the 300 just taken, 8 of them reused and 292 newly built.
    EXPECT_EQ(ObjectPool::spawnedCount(prefab), 340);
}

TEST(ObjectPool, ACrowdRecycledAndTakenAgainIsCountedOnceForEachTurnOut) {
    World world;
    int made = 0;
    auto prefab = MakeBulletPrefab(&made);
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < 300; ++i) out.push_back(ObjectPool::Spawn(prefab));
    for (engine::GameObject* g : out) ObjectPool::Recycle(g);
    // Every seventh object is returned a second time while it already waits. The counts must stay
    // at 0 out and 300 waiting.
    for (int i = 0; i < 300; i += 7) ObjectPool::Recycle(out[static_cast<std::size_t>(i)]);  // again
    EXPECT_EQ(ObjectPool::spawnedCount(prefab), 0);
    EXPECT_EQ(ObjectPool::pooledCount(prefab), 300);

    // Taken, some given back, more taken: each turn out counts once, and only the ones out.
    std::vector<engine::GameObject*> again;
    for (int i = 0; i < 150; ++i) again.push_back(ObjectPool::Spawn(prefab));
    for (int i = 0; i < 50; ++i) ObjectPool::Recycle(again[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 100; ++i) again.push_back(ObjectPool::Spawn(prefab));
    EXPECT_EQ(made, 300) << "every one was reused";
    // 150 taken, 50 given back and 100 more taken leave 200 out, and 100 of the 300 still wait.
    EXPECT_EQ(ObjectPool::spawnedCount(prefab), 200);
    EXPECT_EQ(ObjectPool::pooledCount(prefab), 100);
    std::vector<engine::GameObject*> active;
    // Counts the active objects directly, as a check independent of the pool's own figures. The
    // list out holds each of the 300 once, and none has been destroyed, so its pointers are still
    // good.
    for (engine::GameObject* g : out)
        if (g->activeSelf()) active.push_back(g);
    EXPECT_EQ(active.size(), 200u);
    // What waits is handed out before anything new is made, each once.
    for (int i = 0; i < 100; ++i) {
        engine::GameObject* g = ObjectPool::Spawn(prefab);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(std::count(active.begin(), active.end(), g), 0) << "handed out while out";
        active.push_back(g);
    }
    EXPECT_EQ(made, 300);
    // The 100 waiting ones are used up by now, so this request has to build number 301.
    ObjectPool::Spawn(prefab);
    EXPECT_EQ(made, 301);
    EXPECT_EQ(ObjectPool::spawnedCount(prefab), 301);
    EXPECT_EQ(ObjectPool::pooledCount(prefab), 0);
}

TEST(ObjectPool, RecyclingAForeignObjectDestroysIt) {
    engine::ScopedLogCapture log;
    World world;
    auto& stray = world.Spawn("Stray");
    engine::Handle<engine::GameObject> h(&stray);
    ObjectPool::Recycle(&stray);
    // The pool destroys what it did not make, and the handle reads empty only once the frame has
    // ended.
    world.Step(1);
    EXPECT_FALSE(h);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "was not made by a pool"));
}

class Registry : public engine::LazySingleton<Registry> {
public:
    int awakes = 0;

protected:
    // Runs for the instance that becomes the singleton and not for a duplicate, so start-up work
    // belongs here rather than in Awake.
    void SingletonAwake() override { ++awakes; }
};

TEST(LazySingleton, MakesItselfOnFirstUseNamedAfterItsType) {
    World world;
    // HasInstance only asks. Instance would create the object and spoil the check.
    EXPECT_FALSE(Registry::HasInstance());
    Registry* r = Registry::Instance();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->gameObject()->name(), "Registry");
    EXPECT_EQ(Registry::Instance(), r);
    EXPECT_EQ(r->awakes, 1);
}

TEST(LazySingleton, ASecondInstanceRemovesItself) {
    World world;
    Registry* first = Registry::Instance();
    auto& other = world.Spawn("Placed").Add<Registry>();
    // The duplicate is recognised while it is being added, before any frame runs.
    EXPECT_TRUE(other.isDuplicate());
    EXPECT_EQ(other.awakes, 0) << "the duplicate does no start-up work";
    world.Step(1);
    EXPECT_EQ(world.Spawn("Probe").GetComponent<Registry>(), nullptr);
    EXPECT_EQ(Registry::Instance(), first);
}

TEST(LazySingleton, AfterShutdownReturnsNothingAndWarns) {
    engine::ScopedLogCapture log;
    {
        World world;
        Registry::Instance();
        world.Quit();
        // After Quit a request gets null instead of a new object, so code that runs during
        // shutdown must check the result.
        EXPECT_EQ(Registry::Instance(), nullptr);
    }
    EXPECT_EQ(Registry::Instance(), nullptr) << "with no world at all, too";
    // Both null results above log this text, once each. The first request, made before Quit, logs
    // nothing.
    EXPECT_EQ(log->Count(engine::LogLevel::Warning,
                         "[Singleton] Singleton was already destroyed by quiting game. Returning null"),
              2);
    World fresh;
    EXPECT_NE(Registry::Instance(), nullptr) << "a new run makes a new one";
}

}  // namespace

// A module touched again while it clears itself (the pools, cleared during the world's life and
// used again) adds a hook while the hooks run: it runs too, after the one that added it.
TEST(WorldTeardown, AHookAddedWhileTheHooksRunRunsToo) {
    // Declared outside the world's scope because the hooks write to it while the world is being
    // destroyed.
    std::vector<int> ran;
    {
        World world;
        world.OnTeardown([&] { ran.push_back(1); });
        world.OnTeardown([&] {
            ran.push_back(2);
            // The current world can still be reached while its hooks run. Hooks run newest first:
            // 2 runs and adds 3, which is now the newest and goes next, and 1 comes last.
            engine::World::Current()->OnTeardown([&] { ran.push_back(3); });
        });
    }
    EXPECT_EQ(ran, (std::vector<int>{2, 3, 1}));
}

TEST(ObjectPool, APoolClearedAndUsedAgainLeavesWithItsWorld) {
    int made = 0;
    auto prefab = MakeBulletPrefab(&made);
    {
        World world;
        ObjectPool::CreatePool(prefab, 2);
        ObjectPool::Clear();
        ObjectPool::CreatePool(prefab, 1);
        // One and not three: Clear dropped the two prepared earlier, and the pool made afterwards
        // starts from nothing.
        EXPECT_EQ(ObjectPool::pooledCount(prefab), 1);
    }
    World next;
    EXPECT_EQ(ObjectPool::pooledCount(prefab), 0) << "a new world starts with no pools";
}
