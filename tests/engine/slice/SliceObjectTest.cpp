// The scene-level cut: a scene object's look cut by a world plane into two new objects that
// keep its pose, materials and tint, carry the cap with the cross-section material, and fall
// as rigid bodies with small convex colliders.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConvexHull.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slice/MeshSlicer.h"
#include "tests/engine/slice/SliceTestKit.h"

using namespace engine;
using namespace slicetest;

namespace {

// Everything an object draws (its own renderer and its children's) in world space; a mirrored
// renderer's triangles are turned so that they face out in world space.
std::shared_ptr<Mesh> WorldLook(const GameObject& g) {
    // Puts everything in one mesh so that the kit's volume and edge measures can be used on scene
    // objects, whose surface and cap are drawn by separate renderers.
    auto out = std::make_shared<Mesh>("World");
    for (MeshRenderer* r : g.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->mesh()) continue;
        const glm::mat4 m = r->transform()->localToWorldMatrix();
        // Remembers where this renderer's triangles begin, so that the swap below leaves those of
        // earlier renderers alone.
        const std::size_t first = out->triangles.size();
        out->Append(*r->mesh(), m);
        // A negative determinant means the transform mirrors. Swapping two corners of a triangle
        // reverses its winding; without that the part would count as negative volume.
        if (glm::determinant(glm::mat3(m)) < 0)
            for (std::size_t t = first; t + 2 < out->triangles.size(); t += 3)
                std::swap(out->triangles[t + 1], out->triangles[t + 2]);
    }
    return out;
}

// Each test gets a fresh world and its own two materials: stone for the surface, flesh for the
// cut. The tests tell caps from surfaces by comparing material pointers.
struct SliceObjects : ::testing::Test {
    engine::testing::World world;
    std::shared_ptr<Material> stone = Material::Create("Stone");
    std::shared_ptr<Material> flesh = Material::Create("Flesh", Color(1, 0.2f, 0.2f, 1));

    // Tag, layer and tint are set to distinct values so that a half that fails to take them over
    // shows up in the checks.
    GameObject& Block(glm::vec3 at, glm::quat rotation, glm::vec3 scale) {
        GameObject& g = world.Spawn("Block");
        g.tag("Boss");
        g.layer(9);
        g.transform()->position(at);
        g.transform()->rotation(rotation);
        g.transform()->localScale(scale);
        auto& r = g.Add<MeshRenderer>(Mesh::CreateBox(), stone);
        r.color = Color(0.2f, 0.4f, 0.9f, 1);
        g.Add<BoxCollider>();
        return g;
    }
};

TEST_F(SliceObjects, HalvesTakeTheObjectsPlaceAndLookAndSplitItAtTheWorldPlane) {
    // Turned and scaled unevenly on purpose: under such a scale a plane's normal does not
    // transform like an ordinary direction, so a cut that treats it as one would come out tilted
    // in the world.
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
    GameObject& block = Block({2, 1, 0}, turned, {2, 1, 1});
    const double whole = Volume(*WorldLook(block));
    // The unit box stretched to 2 along x has volume 2. This checks WorldLook itself before the
    // halves are measured with it.
    ASSERT_NEAR(whole, 2.0, 1e-5);

    const glm::vec3 point(2.2f, 1.1f, 0.0f), normal = glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f));
    auto hull = Slice(block, point, normal, flesh);
    ASSERT_TRUE(hull);
    // Slice only computes the cut. The new objects are made by these two calls, which are given
    // the original again to take its place and look from.
    GameObject* lower = hull->CreateLowerHull(block);
    GameObject* upper = hull->CreateUpperHull(block);
    ASSERT_TRUE(lower && upper);

    for (GameObject* half : {lower, upper}) {
        EXPECT_EQ(half->scene(), block.scene());
        EXPECT_EQ(half->tag(), "Boss");
        EXPECT_EQ(half->layer(), 9);
        EXPECT_NEAR(glm::length(half->transform()->position() - block.transform()->position()), 0.0f, 1e-5f);
        // A rotation and its negated quaternion are the same turn, so the sign of the dot product
        // is ignored.
        EXPECT_NEAR(std::abs(glm::dot(half->transform()->rotation(), turned)), 1.0f, 1e-5f);
        // The surface keeps the block's material and tint; the cap is drawn with the cut's.
        auto* own = half->GetComponent<MeshRenderer>();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->sharedMaterial(), stone);
        EXPECT_EQ(own->color, Color(0.2f, 0.4f, 0.9f, 1));
        std::vector<MeshRenderer*> caps;
        // The search covers the half's own renderer too, so a surface drawn with the cut's
        // material by mistake would raise the count above one.
        for (MeshRenderer* r : half->GetComponentsInChildren<MeshRenderer>())
            if (r->sharedMaterial() == flesh) caps.push_back(r);
        ASSERT_EQ(caps.size(), 1u);
        // The block's blue tint must not carry over to the cap.
        EXPECT_EQ(caps[0]->color, colors::white);
        EXPECT_GT(caps[0]->mesh()->triangleCount(), 0);
        // Surface and cap are measured together; the surface alone would be open along the cut.
        EXPECT_EQ(OpenEdges(*WorldLook(*half)), 0);
    }
    const double lowerVolume = Volume(*WorldLook(*lower)), upperVolume = Volume(*WorldLook(*upper));
    EXPECT_NEAR(lowerVolume + upperVolume, whole, 1e-4 * whole);
    // The sum would also hold if one half were the whole block and the other almost nothing; these
    // bounds rule that out.
    EXPECT_GT(lowerVolume, 0.1);
    EXPECT_GT(upperVolume, 0.1);
    const auto lowerLook = WorldLook(*lower), upperLook = WorldLook(*upper);
    // Checked in world space against the plane as it was passed in, so a mistake in carrying it to
    // the object's space and back is caught.
    for (const glm::vec3& p : lowerLook->vertices) EXPECT_LE(glm::dot(p - point, normal), 1e-4f);
    for (const glm::vec3& p : upperLook->vertices) EXPECT_GE(glm::dot(p - point, normal), -1e-4f);
}

TEST_F(SliceObjects, AHalfCutAgainTakesItsCapAlongAndKeepsOneCapRenderer) {
    GameObject& block = Block({0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1});
    // The fifth argument is false here, whereas the test of falling halves leaves it at its
    // default and expects a Rigidbody on each half.
    auto first = SliceIntoHalves(block, {0, 0.1f, 0}, {0, 1, 0}, flesh, false);
    ASSERT_TRUE(first);
    GameObject& half = *first->lower;
    const double before = Volume(*WorldLook(half));
    // This plane crosses the first cut's cap as well, so each new half holds a part of the old cap
    // beside its new one.
    auto second = SliceIntoHalves(half, {0.1f, 0, 0}, {1, 0, 0.2f}, flesh, false);
    ASSERT_TRUE(second);
    for (GameObject* g : {second->lower, second->upper}) {
        EXPECT_EQ(OpenEdges(*WorldLook(*g)), 0);
        int capRenderers = 0;
        for (MeshRenderer* r : g->GetComponentsInChildren<MeshRenderer>())
            capRenderers += r->sharedMaterial() == flesh;
        // Old and new cap share a material and must end up in one renderer, or repeated cuts would
        // pile up renderers.
        EXPECT_EQ(capRenderers, 1);
    }
    EXPECT_NEAR(Volume(*WorldLook(*second->lower)) + Volume(*WorldLook(*second->upper)), before,
                1e-4 * before);
    // The cut objects go at the end of the frame.
    EXPECT_TRUE(block.destroying());
    EXPECT_TRUE(half.destroying());
    // The handle is taken while the block still exists. Once the frame has run, the references
    // block and half must not be used any more; only the handle can be asked.
    const Handle<GameObject> gone(&block);
    world.Step(1);
    EXPECT_FALSE(gone);
}

TEST_F(SliceObjects, ADrawingChildMirroredOrMovedIsCutWithTheObjectAndFacesOut) {
    // A body with a drawn child that has no collider: both are the object's look. The child is
    // mirrored on x, which turns its triangles' winding around in the body's space.
    GameObject& body = Block({0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1});
    GameObject& side = world.Spawn("Side", body);
    side.transform()->localPosition({1.5f, 0, 0});
    // The sphere spans x from 1 to 2 and the box ends at 0.5, so they do not overlap and their
    // volumes simply add up. The slanted plane is at y = 0.1 in the box's middle and at y = -0.05
    // in the sphere's, so it cuts both.
    side.transform()->localScale({-1, 1, 1});
    side.Add<MeshRenderer>(Mesh::CreateSphere(0.5f, 16, 12), flesh);
    const double whole = Volume(*WorldLook(body));
    auto halves = SliceIntoHalves(body, {0, 0.1f, 0}, {0.1f, 1, 0}, flesh, false);
    ASSERT_TRUE(halves);
    for (GameObject* g : {halves->lower, halves->upper}) {
        const auto look = WorldLook(*g);
        EXPECT_EQ(OpenEdges(*look), 0);
        // OpenEdges cannot see a surface that is turned inside out as a whole, because its edges
        // still pair up; the sign of the volume can.
        EXPECT_GT(Volume(*look), 0.0) << "inside out";
    }
    // If only the mirrored child were inside out, its part would be subtracted instead of added,
    // and the sum would fall short even with both halves positive.
    EXPECT_NEAR(Volume(*WorldLook(*halves->lower)) + Volume(*WorldLook(*halves->upper)), whole, 1e-4 * whole);
}

TEST_F(SliceObjects, ObjectsWithoutAMeshOrMissedByThePlaneStayWhole) {
    GameObject& empty = world.Spawn("Empty");
    // A collider gives the object a shape for physics but nothing to draw, and only what is drawn
    // can be cut.
    empty.Add<BoxCollider>();
    EXPECT_FALSE(HasSliceableMesh(empty));
    EXPECT_FALSE(Slice(empty, {0, 0, 0}, {0, 1, 0}, flesh));
    EXPECT_FALSE(SliceIntoHalves(empty, {0, 0, 0}, {0, 1, 0}, flesh));
    // A cut that gives nothing must not remove the object, or it would vanish with no halves in
    // its place.
    EXPECT_FALSE(empty.destroying());

    GameObject& block = Block({0, 5, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1});
    // Asks only whether there is a mesh to cut, not whether a plane would hit it: the block spans
    // y from 4.5 to 5.5, and the plane at y = 0 misses it.
    EXPECT_TRUE(HasSliceableMesh(block));
    EXPECT_FALSE(SliceIntoHalves(block, {0, 0, 0}, {0, 1, 0}, flesh));
    EXPECT_FALSE(block.destroying());
}

TEST_F(SliceObjects, HalvesFallAsBodiesWithSmallConvexColliders) {
    InstallPhysics(world);
    GameObject& ball = world.Spawn("Ball");
    ball.transform()->position({0, 10, 0});
    ball.Add<MeshRenderer>(Mesh::CreateSphere(0.5f, 32, 24), stone);
    auto halves = SliceIntoHalves(ball, {0, 10, 0}, {1, 1, 0}, flesh);
    ASSERT_TRUE(halves);
    for (GameObject* half : {halves->lower, halves->upper}) {
        auto* body = half->GetComponent<Rigidbody>();
        auto* collider = half->GetComponent<MeshCollider>();
        ASSERT_TRUE(body && collider);
        EXPECT_EQ(body->interpolation, RigidbodyInterpolation::Interpolate);
        // The sphere has several hundred vertices, so a collider that took them all over would
        // break this limit.
        EXPECT_LE(collider->vertices().size(), 48u);
        EXPECT_GE(collider->vertices().size(), 8u);
        // The hull's points come from the half's own vertices.
        for (const glm::vec3& p : collider->vertices()) {
            // Starts above any distance that can occur here. Both loops compare plain mesh
            // coordinates with no transform applied; the second expects the cap's renderer on the
            // half's first child.
            float nearest = 1e9f;
            for (const glm::vec3& v : half->GetComponent<MeshRenderer>()->mesh()->vertices)
                nearest = std::min(nearest, glm::length(v - p));
            for (const glm::vec3& v :
                 half->transform()->GetChild(0)->gameObject()->GetComponent<MeshRenderer>()->mesh()->vertices)
                nearest = std::min(nearest, glm::length(v - p));
            EXPECT_LT(nearest, 1e-4f);
        }
    }
    // Half a second of free fall at 9.81 is about 1.2 units, enough to get from 10 to below 9.
    world.RunFor(0.5);
    for (GameObject* half : {halves->lower, halves->upper}) EXPECT_LT(half->transform()->position().y, 9.0f);
}

TEST(ConvexHullPoints, ThinsALargeCloudToItsOutsideWithinTheLimit) {
    std::vector<glm::vec3> cloud;
    auto sphere = Mesh::CreateSphere(1.0f, 48, 32);
    cloud = sphere->vertices;
    for (int i = 0; i < 500; ++i) {
        const float x = static_cast<float>(i);
        // Each coordinate is at most 0.5, so these points are at most about 0.87 from the centre,
        // clearly inside the sphere of radius 1. That lets the length check below tell a kept
        // inside point from a surface one.
        cloud.push_back(0.5f * glm::vec3(std::sin(x * 1.3f), std::cos(x * 0.7f), std::sin(x * 2.1f)));
    }
    for (int limit : {8, 24, 48}) {
        const auto hull = SimplifyConvexHull(cloud, limit);
        EXPECT_LE(hull.size(), static_cast<std::size_t>(limit));
        EXPECT_GE(hull.size(), static_cast<std::size_t>(std::min(limit, 8)));
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const glm::vec3& p : hull) {
            EXPECT_NEAR(glm::length(p), 1.0f, 1e-3f) << "an inside point was kept";
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // Spread all round, not bunched on one side.
        EXPECT_GT(glm::min(hi.x - lo.x, glm::min(hi.y - lo.y, hi.z - lo.z)), 1.5f) << limit;
    }
    const std::vector<glm::vec3> few{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // A cloud already within the limit comes back as it was, in the same order.
    EXPECT_EQ(SimplifyConvexHull(few, 48), few);
}

}  // namespace
