// The boss's stand-in for the slicing finish, as shipped: every part is a closed mesh with a
// solid collider on the sliceable layer, and swipe planes across the body cut the parts they
// cross into closed halves that keep each part's volume and wear the cut-face material.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/MeshSlicer.h"
#include "game/core/GameContentTypes.h"
#include "tests/engine/slice/SliceTestKit.h"

namespace slicingtest {
namespace {

constexpr int kSliceableLayer = 18;

// Merges the meshes of an object and its children into one, in world space, so that a part and its
// halves can be compared whatever their own transforms are. Renderers without a mesh are skipped.
std::shared_ptr<engine::Mesh> WorldLook(const engine::GameObject& g) {
    auto out = std::make_shared<engine::Mesh>("World");
    for (engine::MeshRenderer* r : g.GetComponentsInChildren<engine::MeshRenderer>())
        if (r->mesh()) out->Append(*r->mesh(), r->transform()->localToWorldMatrix());
    return out;
}

struct SwipeBody : ::testing::Test {
    // Declared before the world, so it is built first and destroyed last and also captures what
    // the world logs while it is torn down.
    engine::ScopedLogCapture log;
    engine::testing::World world;
    engine::GameObject* body = nullptr;
    std::shared_ptr<engine::Material> cutFace;

    // The content types are registered before any prefab is loaded. A constructor cannot use
    // ASSERT, so a failed load leaves body null and each test checks for that first.
    SwipeBody() {
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        engine::InstallContent(world, THRONG_CONTENT_DIR);
        std::string error;
        auto prefab = engine::Resources::LoadPrefab("prefabs/Boss1Swipe", &error);
        EXPECT_TRUE(prefab) << error;
        cutFace = engine::Resources::Load<engine::Material>("prefabs/materials/CutFace", &error);
        EXPECT_TRUE(cutFace) << error;
        // Where the boss manager puts it: on the road ahead, turned to face the crowd.
        if (prefab)
            body = engine::Instantiate(*prefab, glm::vec3(0, 0, 30),
                                       glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
        world.Step(1);
    }

    // Direct children only, in a new list on each call, so objects created while a caller loops
    // over it are not visited.
    std::vector<engine::GameObject*> Parts() const {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* t : body->transform()->children()) out.push_back(t->gameObject());
        return out;
    }
};

TEST_F(SwipeBody, EveryPartIsAClosedSolidTheSwipeSearchFinds) {
    ASSERT_NE(body, nullptr);
    const auto parts = Parts();
    EXPECT_GE(parts.size(), 8u);
    float top = 0.0f;
    for (engine::GameObject* part : parts) {
        SCOPED_TRACE(part->name());
        EXPECT_EQ(part->layer(), kSliceableLayer);
        auto* collider = part->GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->isTrigger);
        EXPECT_TRUE(engine::HasSliceableMesh(*part));
        const auto look = WorldLook(*part);
        // This comes before the volume because the volume of a mesh is only meaningful when its
        // surface is closed.
        EXPECT_EQ(slicetest::OpenEdges(*look), 0);
        EXPECT_GT(slicetest::Volume(*look), 1e-3);
        for (const glm::vec3& p : look->vertices) {
            // The body stands at y = 0, so world height is height above its feet; the small slack
            // absorbs rounding.
            EXPECT_GE(p.y, -1e-3f) << "below the feet";
            top = std::max(top, p.y);
        }
    }
    EXPECT_GT(top, 3.5f);  // boss-sized
}

TEST_F(SwipeBody, SwipePlanesCutThePartsTheyCrossIntoClosedHalvesOfTheSameVolume) {
    ASSERT_NE(body, nullptr);
    struct Case {
        const char* name;
        glm::vec3 point, normal;
        int minParts;  // parts the plane must cross
    };
    // The normals need not have unit length. The last one works out as (-0.577, 0.577, 0), which
    // points the same way as the rising diagonal's.
    const Case cases[] = {
        {"level through the belly and arms", {0, 2.2f, 30}, {0, 1, 0}, 3},
        {"a rising diagonal", {0, 2.5f, 30}, {-1, 1, 0}, 2},
        {"a falling diagonal, tilted towards the camera", {0.3f, 2.0f, 30}, {1, 1, 0.3f}, 3},
        {"down the middle", {0.05f, 2, 30}, {1, 0, 0.05f}, 4},
        {"across the knees", {0, 0.8f, 30}, {0.05f, 1, 0}, 2},
        {"through the head and horns", {0, 3.95f, 30}, {0.2f, 1, 0}, 2},
        // What the blade does for an automatic win: 2.5 above the body, right axis to (1, 1, 1).
        {"the automatic cut",
         {0, 2.5f, 30},
         glm::cross(glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 1, 1))),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int cut = 0;
        for (engine::GameObject* part : Parts()) {
            auto hull = engine::Slice(*part, c.point, c.normal, cutFace);
            // Every part is convex: the plane crosses it when its corners lie on both sides.
            float lo = 1e9f, hi = -1e9f;
            const auto partLook = WorldLook(*part);
            for (const glm::vec3& p : partLook->vertices) {
                // With the normal scaled to length 1, d is a true distance in world units;
                // otherwise the thresholds below would mean something different for each case.
                const float d = glm::dot(p - c.point, glm::normalize(c.normal));
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            // A part reaching clearly to both sides must be cut, and one lying wholly on one side
            // must not. In between, say lo = -0.0005 and hi = 1, the plane only grazes the part
            // and either answer is accepted.
            if (lo < -1e-3f && hi > 1e-3f) {
                EXPECT_TRUE(hull) << part->name();
            }
            if (lo > -1e-5f || hi < 1e-5f) {
                EXPECT_FALSE(hull) << part->name();
            }
            if (!hull) continue;
            ++cut;
            engine::GameObject* lower = hull->CreateLowerHull(*part);
            engine::GameObject* upper = hull->CreateUpperHull(*part);
            // Creating the hulls leaves the original part in place, so its volume can still be
            // measured here and the next plane meets it uncut.
            const double whole = slicetest::Volume(*WorldLook(*part));
            const auto lowerLook = WorldLook(*lower), upperLook = WorldLook(*upper);
            // The tolerance is a share of the part's own volume, so small and large parts are held
            // to the same precision.
            EXPECT_NEAR(slicetest::Volume(*lowerLook) + slicetest::Volume(*upperLook), whole, 1e-4 * whole)
                << part->name();
            EXPECT_EQ(slicetest::OpenEdges(*lowerLook), 0) << part->name();
            EXPECT_EQ(slicetest::OpenEdges(*upperLook), 0) << part->name();
            int capRenderers = 0;
            for (auto* half : {lower, upper})
                for (auto* r : half->GetComponentsInChildren<engine::MeshRenderer>())
                    capRenderers += r->sharedMaterial() == cutFace;
            // Each half closes its cut with one renderer wearing the cut-face material, hence two
            // for the pair.
            EXPECT_EQ(capRenderers, 2) << part->name();
            engine::Destroy(lower);
            engine::Destroy(upper);
        }
        // Without this minimum, a plane that missed the whole body would pass without having
        // checked any halves.
        EXPECT_GE(cut, c.minParts);
        // Lets a frame pass after the halves are destroyed, before the next plane is tried.
        world.Step(1);
    }
}

TEST_F(SwipeBody, ACutPartFallsApartAndTheRestStands) {
    ASSERT_NE(body, nullptr);
    // Only this test needs physics, because here the halves have to fall; the others look at
    // geometry alone.
    engine::InstallPhysics(world);
    // A fist hangs free: nothing of the body is under it.
    engine::GameObject* fist = body->transform()->Find("FistL")->gameObject();
    // Read before the cut, because afterwards the fist is no longer found under the body.
    const glm::vec3 at = fist->transform()->position();
    auto halves = engine::SliceIntoHalves(*fist, at, {0.3f, 1, 0}, cutFace);
    ASSERT_TRUE(halves);
    for (auto* half : {halves->lower, halves->upper}) {
        EXPECT_NE(half->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NE(half->GetComponent<engine::MeshCollider>(), nullptr);
    }
    const glm::vec3 belly = body->transform()->Find("Belly")->position();
    world.RunFor(1.0);
    EXPECT_EQ(body->transform()->Find("FistL"), nullptr);
    // With gravity near 9.81, a free fall of one second covers about 4.9 units, so a drop of 2
    // leaves a wide margin.
    for (auto* half : {halves->lower, halves->upper}) EXPECT_LT(half->transform()->position().y, at.y - 2.0f);
    // Compared exactly, since a part that was not cut must not move at all, not even by a little
    // settling.
    EXPECT_EQ(body->transform()->Find("Belly")->position(), belly);
}

}  // namespace
}  // namespace slicingtest
