/*
 * Lays out colliders and checks what the static Physics calls find: sphere and box overlaps,
 * single and multiple raycasts, and the forms that fill a caller's list. Most tests share the Road
 * row, whose positions and sizes give the expected hits. Overlap results are mostly compared
 * through Names, which sorts them, so the order of finding does not matter there. Later tests
 * cover moved transforms, a convex mesh, and the layer and gravity settings, which are reached
 * through static calls and must go back to their defaults when the world ends.
 */
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PhysicsTestKit.h"
#include "engine/core/Layers.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {
using physics_test::Names;
// A row of things along +x: an ally at 2, a coin (trigger) at 4, an enemy at 6 on their own
// layers, and a rotated plank at (0, 0, 5) lying along x.
struct Road {
    engine::testing::World world{0.02f};
    Road() {
        InstallPhysics(world);
        // The ally must be put down first: several tests reach it as objects()[0]. Its near side
        // is at x = 2 - 0.3 = 1.7.
        Put("Ally", {2, 0, 0}, 8).Add<CapsuleCollider>().radius = 0.3f;
        auto& coin = Put("Coin", {4, 0, 0}, 0).Add<SphereCollider>();
        coin.isTrigger = true;
        Put("Enemy", {6, 0, 0}, 9).Add<BoxCollider>();
        auto& plank = Put("Plank", {0, 0, 5}, 0);
        // The turn carries the 6 m length onto x, so the plank spans x = -3 to 3 and only z = 4.9
        // to 5.1.
        plank.transform()->eulerAngles(glm::vec3(0, 90, 0));
        plank.Add<BoxCollider>().size = glm::vec3(0.2f, 0.2f, 6.0f);  // long along its z, now world x
    }
    // Sets position and layer before the caller adds a collider to the returned object.
    GameObject& Put(const char* name, glm::vec3 p, int layer) {
        auto& g = world.Spawn(name);
        g.transform()->position(p);
        g.layer(layer);
        return g;
    }
};
}  // namespace

TEST(Queries, OverlapSphereByDistanceLayerAndTriggers) {
    Road road;
    struct Case {
        glm::vec3 center;
        float radius;
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    // A mask has one bit for each layer, so layer 8 is 1 << 8, and masks combine with |.
    const int ally = 1 << 8, enemy = 1 << 9;
    // Radius 1 around the origin stops short of the ally's side at 1.7, while 1.75 reaches it.
    // From x = 4, radius 2.1 covers the ally's side at 2.3 and the enemy's face at 5.5. The
    // plank's face is 0.9 from z = 4, inside 0.95; unturned, the plank would be 1.9 away in x and
    // missed.
    const Case cases[] = {
        {{0, 0, 0}, 1.0f, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, ""},
        {{0, 0, 0},
         1.75f,
         Physics::AllLayers,
         QueryTriggerInteraction::UseGlobal,
         "Ally"},  // capsule radius 0.3
        {{4, 0, 0}, 2.1f, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, "Ally,Coin,Enemy"},
        {{4, 0, 0}, 2.1f, Physics::AllLayers, QueryTriggerInteraction::Ignore, "Ally,Enemy"},
        {{4, 0, 0}, 2.1f, enemy, QueryTriggerInteraction::UseGlobal, "Enemy"},
        {{4, 0, 0}, 2.1f, ally | enemy, QueryTriggerInteraction::UseGlobal, "Ally,Enemy"},
        {{2, 0, 4}, 0.95f, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, "Plank"},
    };
    road.world.Step(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Names(Physics::OverlapSphere(c.center, c.radius, c.mask, c.triggers)), c.expected);
    }
    // The call below gives no trigger option, so it follows this global switch and loses the coin.
    Physics::queriesHitTriggers(false);
    EXPECT_EQ(Names(Physics::OverlapSphere({4, 0, 0}, 2.1f)), "Ally,Enemy");
}

TEST(Queries, OverlapBoxFollowsItsRotation) {
    Road road;
    // A long thin box along x at z = 0 finds the row; turned 90 degrees it only finds what is
    // near x = 4.
    glm::vec3 he(4.0f, 0.5f, 0.2f);
    // Half extents reach x = 0 to 8, which spans the whole row.
    EXPECT_EQ(Names(Physics::OverlapBox({4, 0, 0}, he)), "Ally,Coin,Enemy");
    glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // Turned, the box covers x = 3.8 to 4.2 and z = -4 to 4, so it passes between the ally, which
    // ends at 2.3, and the enemy, which begins at 5.5.
    EXPECT_EQ(Names(Physics::OverlapBox({4, 0, 0}, he, turned)), "Coin");
    // Now x runs from 2.8 to 3.2 and z from -1.5 to 6.5, which catches the last 0.2 m of the
    // plank's end at x = 3.
    EXPECT_EQ(Names(Physics::OverlapBox({3, 0, 2.5f}, he, turned)), "Plank");
    EXPECT_EQ(Names(Physics::OverlapBox({4, 0, 0}, he, turned, Physics::AllLayers,
                                        QueryTriggerInteraction::Ignore)),
              "");
}

TEST(Queries, RaycastFindsTheNearestHitWithPointAndNormal) {
    Road road;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {2, 0, 0}, hit));  // direction need not be unit length
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ally");
    // Distance is in world units, from -5 to 1.7, and not in multiples of the direction, which
    // would give 3.35.
    EXPECT_NEAR(hit.distance, 6.7f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 1.7f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hit.transform(), road.world.objects()[0]->transform());

    // Past the ally only: the coin is a trigger, seen unless triggers are ignored.
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Coin");
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {1, 0, 0}, hit, 100.0f, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Enemy");
    // The enemy's near face is at 5.5, and the ray starts at 3. The 2.4 m ray below ends just
    // before it.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {1, 0, 0}, 2.4f, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {1, 0, 0}, 100.0f, 1 << 8));  // only the ally's layer, behind us

    auto all = Physics::RaycastAll({-5, 0, 0}, {1, 0, 0});
    // Ally, coin and enemy; the plank at z = 5 is off the ray. The hits come nearest first.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_LT(all[1].distance, all[2].distance);
}

// The forms that fill a caller's list find what the returning ones find, drop what the list
// held before, and keep its storage from one query to the next.
TEST(Queries, FillingACallersListFindsTheSameAndKeepsItsStorage) {
    Road road;
    road.world.Step(1);
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    std::vector<Collider*> found(16, nullptr);  // stale entries, room for more than any query finds
    // Shrinking or refilling a vector within its capacity keeps its buffer, while swapping in a
    // new vector would change this address. No case finds more than 16 colliders, so growth cannot
    // be the cause of a change.
    Collider* const* storage = found.data();
    struct Case {
        const char* what;
        std::function<std::vector<Collider*>()> returned;
        std::function<void(std::vector<Collider*>&)> filled;
    };
    // Each case runs the same query in both forms. In the filling form the list comes right after
    // the shape's size, before rotation, mask and trigger option.
    const Case cases[] = {
        {"sphere on the row",
         [] {
             return Physics::OverlapSphere({4, 0, 0}, 2.1f);
         },
         [](auto& out) {
             Physics::OverlapSphere({4, 0, 0}, 2.1f, out);
         }},
        {"sphere, triggers ignored",
         [] {
             return Physics::OverlapSphere({4, 0, 0}, 2.1f, Physics::AllLayers,
                                           QueryTriggerInteraction::Ignore);
         },
         [](auto& out) {
             Physics::OverlapSphere({4, 0, 0}, 2.1f, out, Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore);
         }},
        {"sphere on nothing",
         [] {
             return Physics::OverlapSphere({0, 0, 0}, 1.0f);
         },
         [](auto& out) {
             Physics::OverlapSphere({0, 0, 0}, 1.0f, out);
         }},
        {"turned box",
         [&] {
             return Physics::OverlapBox({3, 0, 2.5f}, {4.0f, 0.5f, 0.2f}, turned);
         },
         [&](auto& out) {
             Physics::OverlapBox({3, 0, 2.5f}, {4.0f, 0.5f, 0.2f}, out, turned);
         }},
        {"box on the enemy layer",
         [] {
             // The quaternion lists w first, so {1, 0, 0, 0} means no turn; it is written out to
             // get to the mask after it.
             return Physics::OverlapBox({4, 0, 0}, {4.0f, 0.5f, 0.2f}, {1, 0, 0, 0}, 1 << 9);
         },
         [](auto& out) {
             Physics::OverlapBox({4, 0, 0}, {4.0f, 0.5f, 0.2f}, out, {1, 0, 0, 0}, 1 << 9);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Collider*> expected = c.returned();
        c.filled(found);
        // Compared unsorted, so both forms must also agree on order, and any stale null left in
        // the list would fail here.
        EXPECT_EQ(found, expected);
        EXPECT_EQ(found.data(), storage) << "the list's own storage was used";
    }

    std::vector<RaycastHit> hits(8);
    const RaycastHit* hitStorage = hits.data();
    // The ignoring pass runs second, so the list goes from three hits to two and must shrink.
    for (QueryTriggerInteraction triggers :
         {QueryTriggerInteraction::UseGlobal, QueryTriggerInteraction::Ignore}) {
        const auto expected = Physics::RaycastAll({-5, 0, 0}, {1, 0, 0}, Physics::Infinity,
                                                  Physics::DefaultRaycastLayers, triggers);
        Physics::RaycastAll({-5, 0, 0}, {1, 0, 0}, hits, Physics::Infinity, Physics::DefaultRaycastLayers,
                            triggers);
        ASSERT_EQ(hits.size(), expected.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].collider, expected[i].collider) << i;
            // Exact equality is meant: both forms trace the same ray.
            EXPECT_EQ(hits[i].distance, expected[i].distance) << i;
        }
        EXPECT_EQ(hits.data(), hitStorage);
    }
    EXPECT_EQ(hits.size(), 2u) << "the coin is a trigger";
    // Going back from x = 3, the ray ends at 2.5, short of the ally's side at 2.3. The list still
    // holds two hits from the loop, and the miss has to clear them.
    Physics::RaycastAll({3, 0, 0}, {-1, 0, 0}, hits, 0.5f);
    EXPECT_TRUE(hits.empty()) << "a miss leaves nothing of the last query";
}

TEST(Queries, RaycastSkipsTheIgnoreRaycastLayerByDefault) {
    Road road;
    // Puts the ally on layer 2, which the default raycast mask leaves out, so the ray goes on to
    // the coin. AllLayers brings the ally back.
    road.world.objects()[0]->layer(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Coin");
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit, 100.0f, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ally");
}

TEST(Queries, QueriesSeeCollidersWhereTheLastStepLeftThem) {
    Road road;
    road.world.Step(1);
    GameObject* ally = road.world.objects()[0].get();
    // Setting the transform does not move the collider the queries see. That waits for the next
    // step or for SyncTransforms, which does it without advancing the simulation.
    ally->transform()->position(glm::vec3(20, 0, 0));
    EXPECT_EQ(Names(Physics::OverlapSphere({2, 0, 0}, 0.5f)), "Ally");  // not stepped yet
    Physics::SyncTransforms();
    EXPECT_EQ(Names(Physics::OverlapSphere({2, 0, 0}, 0.5f)), "");
    EXPECT_EQ(Names(Physics::OverlapSphere({20, 0, 0}, 0.5f)), "Ally");
}

TEST(Queries, ConvexMeshColliderFromAVertexList) {
    engine::testing::World world{0.02f};
    auto& half = world.Spawn("Half");
    half.layer(19);
    half.transform()->position(glm::vec3(0, 0, 3));
    half.transform()->localScale(glm::vec3(2.0f));
    auto& mesh = half.Add<MeshCollider>();
    // A wedge: a unit square at y = 0 and an edge at y = 1 above its far side.
    mesh.SetVertices({{-0.5f, 0, -0.5f},
                      {0.5f, 0, -0.5f},
                      {-0.5f, 0, 0.5f},
                      {0.5f, 0, 0.5f},
                      {-0.5f, 1, 0.5f},
                      {0.5f, 1, 0.5f}});
    RaycastHit hit;
    // After scaling and moving, the wedge spans z = 2 to 4 and rises from height 0 to 2, so its
    // slope is at z = 2 + y. A ray at y = 0.2 meets it at z = 2.2.
    ASSERT_TRUE(Physics::Raycast({0, 0.2f, 0}, {0, 0, 1}, hit, 10.0f, 1 << 19));
    EXPECT_EQ(hit.collider, &mesh);
    // Scaled by 2: the wedge's slope at y = 0.2 lies 0.8 - 0.2 = 0.6 in front of its far side.
    EXPECT_NEAR(hit.point.z, 3.0f - 1.0f + 0.2f, 0.03f);
    // At z = 3.9 the slope is 1.9 high, so this centre lies right on it. At z = 2.1 it is only 0.1
    // high, and the second sphere hangs far above it, though still within the mesh's bounding box.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 1.9f, 3.9f}, 0.2f)), "Half");
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 1.9f, 2.1f}, 0.2f)), "");  // above the slope
}

TEST(Queries, LayerSettingsFromContent) {
    engine::testing::World world{0.02f};
    InstallPhysics(world);
    // Pairs to ignore may name a layer or give its number: 12 is GameCore. A pair with the same
    // layer twice stops that layer from colliding with itself.
    auto asset = nlohmann::json::parse(R"({
        "layers": {"8": "Player", "9": "DeadBody", "12": "GameCore"},
        "ignore": [["Player", "Player"], ["DeadBody", "Player"], [12, "DeadBody"]],
        "gravity": [0, -20, 0],
        "queriesHitTriggers": false})");
    std::string error;
    ASSERT_TRUE(Physics::LoadSettings(asset, &error)) << error;
    EXPECT_EQ(Layers::NameToLayer("DeadBody"), 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 8));
    // The asset lists this pair as DeadBody, Player; the order does not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 12));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 9));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 8));
    // The mask holds the layers that 8 does collide with, so an ignored layer has its bit clear.
    EXPECT_EQ(Physics::GetLayerCollisionMask(8) & (1 << 9), 0);
    EXPECT_EQ(Physics::gravity().y, -20.0f);
    EXPECT_FALSE(Physics::queriesHitTriggers());

    // A bad asset names the problem and changes nothing.
    auto bad = nlohmann::json::parse(R"({"ignore": [["Player", "Nobody"]], "gravity": [0, -1, 0]})");
    EXPECT_FALSE(Physics::LoadSettings(bad, &error));
    EXPECT_NE(error.find("Nobody"), std::string::npos);
    // The bad asset also asked for gravity -1. Its unknown layer name must keep that from being
    // applied, so a failed load never leaves half its settings behind.
    EXPECT_EQ(Physics::gravity().y, -20.0f);
    // An int mask has 32 bits, so there is no bit for layer 40.
    EXPECT_FALSE(Physics::LoadSettings(nlohmann::json::parse(R"({"layers": {"40": "X"}})"), &error));
    EXPECT_NE(error.find("40"), std::string::npos);
    // Layer names are reached through static calls, so the test clears its own before the next one
    // runs.
    Layers::Reset();
}

TEST(Queries, SettingsGoBackToDefaultsWithTheWorld) {
    {
        engine::testing::World world{0.02f};
        InstallPhysics(world);
        Physics::IgnoreLayerCollision(3, 4);
        Physics::gravity(glm::vec3(0, -1, 0));
    }
    // The block has ended and its world is gone, so these getters must also work with no world
    // alive.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    EXPECT_EQ(Physics::gravity().y, -9.81f);
}
