// The plane cut at mesh level: halves that keep the volume and close, caps with the right
// outlines (concave, several, with holes), and nothing when the plane misses.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/slice/MeshSlicer.h"
#include "tests/engine/slice/SliceTestKit.h"

using engine::Mesh;
using engine::SlicePlane;
using namespace slicetest;

namespace {

// A closed test mesh with the planes that are expected to miss it.
struct Solid {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    // Positions in the list from PlanesThrough. The two boxes have a gap around x = 0, so plane 1
    // (x = 0) passes between them and plane 3 (x + y = 0) only touches an edge of each. Reordering
    // that list means changing these numbers.
    std::vector<int> missedPlanes = {};  // planes of the list that pass it by (or only touch it)
};

std::shared_ptr<Mesh> FarSphere() {
    auto m = std::make_shared<Mesh>("FarSphere");
    m->Append(*Mesh::CreateSphere(0.5f, 16, 12),
              glm::translate(glm::mat4(1.0f), glm::vec3(3000, -2000, 500)));
    return m;
}

std::vector<Solid> Solids() {
    return {{"box (a vertex per face corner)", Mesh::CreateBox()},
            {"cube sharing its corners", WeldedCube()},
            {"sphere", Mesh::CreateSphere(0.5f, 16, 12)},
            {"capsule", Mesh::CreateCapsule()},
            {"cylinder", Mesh::CreateCylinder()},
            {"U prism", UPrism()},
            {"L prism", LPrism()},
            {"torus", Torus(1.0f, 0.3f, 24, 12)},
            {"two boxes", TwoBoxes(), {1, 3}},
            {"a sphere far from its origin", FarSphere()}};
}

// Planes through a point near the middle of each solid's bounds, in many directions; some
// pass exactly through vertices and edges.
std::vector<SlicePlane> PlanesThrough(const Mesh& m) {
    const glm::vec3 c = m.boundsCenter();
    // The normals are deliberately not all of unit length, so Slice has to cope with that. The
    // last plane sits 80% of the way from the lowest to the highest corner of the bounds, well off
    // the middle.
    return {{c, {0, 1, 0}},
            {c, {1, 0, 0}},
            {c, {0, 0, -1}},
            {c, {1, 1, 0}},
            {c, {1, -1, 1}},
            {c + glm::vec3(0.1f, 0.05f, -0.07f), {0.3f, 0.8f, 0.5f}},
            {c + glm::vec3(-0.2f, 0.13f, 0.1f), {-0.7f, 0.2f, 0.4f}},
            {m.boundsMin() + (m.boundsMax() - m.boundsMin()) * 0.8f, {0.1f, 1.0f, 0.05f}}};
}

}  // namespace

// The checks on halves mean something only if the whole passes them too: an open or inside-out
// solid would make the cut look wrong.
TEST(MeshSlicer, TestSolidsAreClosedToBeginWith) {
    for (const Solid& s : Solids()) {
        EXPECT_EQ(OpenEdges(*s.mesh), 0) << s.name;
        EXPECT_GT(Volume(*s.mesh), 0.0) << s.name;
    }
}

TEST(MeshSlicer, HalvesKeepTheVolumeAndAreClosed) {
    for (const Solid& s : Solids()) {
        const double whole = Volume(*s.mesh);
        int planeNo = 0;
        for (const SlicePlane& plane : PlanesThrough(*s.mesh)) {
            // The counter moves on here, so from this line down the current plane is planeNo - 1.
            SCOPED_TRACE(std::string(s.name) + ", plane " + std::to_string(planeNo++));
            auto hull = engine::Slice(*s.mesh, plane);
            if (std::count(s.missedPlanes.begin(), s.missedPlanes.end(), planeNo - 1)) {
                EXPECT_FALSE(hull.has_value());
                continue;
            }
            // Has to be an ASSERT, because the lines below read through hull; a failure ends the
            // whole test, not just this plane.
            ASSERT_TRUE(hull.has_value());
            const double lower = Volume(hull->lower), upper = Volume(hull->upper);
            EXPECT_GT(lower, 0.0);
            EXPECT_GT(upper, 0.0);
            // The tolerance scales with the solid's volume. A gap or overlap between the halves
            // shows up here even when each of them is closed.
            EXPECT_NEAR(lower + upper, whole, 1e-4 * whole);
            EXPECT_EQ(OpenEdges(hull->lower), 0);
            EXPECT_EQ(OpenEdges(hull->upper), 0);
            ASSERT_NE(hull->lower.cap(), nullptr);
            ASSERT_NE(hull->upper.cap(), nullptr);
            EXPECT_GE(hull->outlines, 1);

            // Each half lies on its own side of the plane.
            const glm::vec3 n = glm::normalize(plane.normal);
            // Scaled to the solid's size: for the unit box, whose diagonal is about 1.73, a point
            // may stray 0.00017 over the plane.
            const float tolerance = 1e-4f * glm::length(s.mesh->boundsMax() - s.mesh->boundsMin());
            for (const glm::vec3& p : hull->lower.Points())
                ASSERT_LE(glm::dot(p - plane.point, n), tolerance);
            for (const glm::vec3& p : hull->upper.Points())
                ASSERT_GE(glm::dot(p - plane.point, n), -tolerance);
        }
    }
}

// The lower half lies behind the plane, so its cap looks along the normal, and the upper half's
// cap looks against it. Normals and winding are checked separately, since either can be wrong
// alone.
TEST(MeshSlicer, CapsFaceOutOfTheirHalfAndCoverTheSameArea) {
    const SlicePlane plane{{0.05f, 0.02f, 0.0f}, {0.2f, 1.0f, -0.3f}};
    auto hull = engine::Slice(*Mesh::CreateSphere(0.5f, 24, 16), plane);
    ASSERT_TRUE(hull);
    const glm::vec3 n = glm::normalize(plane.normal);
    const Mesh& lowerCap = *hull->lower.cap();
    const Mesh& upperCap = *hull->upper.cap();
    for (const glm::vec3& normal : lowerCap.normals) EXPECT_NEAR(glm::dot(normal, n), 1.0f, 1e-5f);
    for (const glm::vec3& normal : upperCap.normals) EXPECT_NEAR(glm::dot(normal, n), -1.0f, 1e-5f);
    double facing = 0.0;
    for (std::size_t t = 0; t + 2 < lowerCap.triangles.size(); t += 3) {
        const glm::vec3 a = lowerCap.vertices[lowerCap.triangles[t]],
                        b = lowerCap.vertices[lowerCap.triangles[t + 1]],
                        c = lowerCap.vertices[lowerCap.triangles[t + 2]];
        // Twice the triangle's area, positive when its winding faces along n. The small slack is
        // for slivers whose sign is lost to rounding.
        const float along = glm::dot(glm::cross(b - a, c - a), n);
        EXPECT_GE(along, -1e-7f) << "a cap triangle of the lower half faces into it";
        facing += 0.5 * along;
    }
    // Area counts every triangle as positive, while facing is signed. The two agree only if no
    // triangle of any size is turned over or tilted out of the plane.
    EXPECT_NEAR(facing, Area(lowerCap), 1e-6);
    EXPECT_NEAR(Area(lowerCap), Area(upperCap), 1e-6);
    // The cap's uvs span it once.
    for (const glm::vec2& uv : lowerCap.uv) {
        EXPECT_GE(uv.x, -1e-5f);
        EXPECT_LE(uv.x, 1.0f + 1e-5f);
        EXPECT_GE(uv.y, -1e-5f);
        EXPECT_LE(uv.y, 1.0f + 1e-5f);
    }
}

TEST(MeshSlicer, OutlinesAndHolesOfTheCut) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        SlicePlane plane;
        // A hole counts as an outline as well: the flat ring cut across gives 2 outlines, of which
        // 1 is a hole, while the two arms of the U give 2 outlines and no hole.
        int outlines, holes;
        double capArea;  // < 0: not checked
    };
    // At y = 0 the torus is cut along its own vertices, at radii 1 + 0.3 and 1 - 0.3. Both
    // outlines are 24-sided polygons, so the area is that of a 24-gon times 1.69 - 0.49, about
    // 3.73.
    const double ringArea = 0.5 * 24 * std::sin(glm::two_pi<double>() / 24) * (1.3 * 1.3 - 0.7 * 0.7);
    // The L cases at y = 1 have the plane lying in the face of the step. Only the upright arm
    // continues above it, so the cap is 1 x 1 and not the full 2 x 1 of the foot, whichever way
    // the normal points.
    const Case cases[] = {
        {"box across", Mesh::CreateBox(), {{0, 0.1f, 0}, {0, 1, 0}}, 1, 0, 1.0},
        {"U across its foot", UPrism(), {{0, 0.5f, 0}, {0, 1, 0}}, 1, 0, 3.0},
        {"U across both arms", UPrism(), {{0, 2.0f, 0}, {0, 1, 0}}, 2, 0, 2.0},
        {"U along its depth: a concave cap", UPrism(), {{0, 0, 0.5f}, {0, 0, 1}}, 1, 0, 7.0},
        {"U along its depth, tilted",
         UPrism(0.0f, 2.0f),
         {{1.5f, 1.5f, 1.0f}, {0.05f, -0.1f, 1.0f}},
         1,
         0,
         -1},
        {"L along its depth: a concave cap", LPrism(), {{0, 0, 0.25f}, {0, 0, -1}}, 1, 0, 3.0},
        {"L through its inner corner", LPrism(), {{1, 1, 0}, {1, 1, 0}}, 1, 0, -1},
        {"L level with its step", LPrism(), {{0, 1, 0}, {0, 1, 0}}, 1, 0, 1.0},
        {"L level with its step, facing down", LPrism(), {{0, 1, 0}, {0, -1, 0}}, 1, 0, 1.0},
        {"two boxes at once", TwoBoxes(), {{0, 0, 0}, {0, 1, 0}}, 2, 0, 2.0},
        {"ring across its hole", Torus(1.0f, 0.3f, 24, 12), {{0, 0, 0}, {0, 1, 0}}, 2, 1, ringArea},
        {"ring across its hole, upside down",
         Torus(1.0f, 0.3f, 24, 12),
         {{0, 0.05f, 0}, {0, -1, 0}},
         2,
         1,
         -1},
        {"ring through its axis", Torus(1.0f, 0.3f, 24, 12), {{0, 0, 0}, {1, 0, 0}}, 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hull = engine::Slice(*c.mesh, c.plane);
        ASSERT_TRUE(hull);
        EXPECT_EQ(hull->outlines, c.outlines);
        EXPECT_EQ(hull->holes, c.holes);
        EXPECT_EQ(OpenEdges(hull->lower), 0);
        EXPECT_EQ(OpenEdges(hull->upper), 0);
        // Compares with the uncut mesh, so the cases without a known cap area are still held to
        // account for their volume.
        EXPECT_NEAR(Volume(hull->lower) + Volume(hull->upper), Volume(*c.mesh), 1e-4 * Volume(*c.mesh));
        if (c.capArea >= 0) {
            EXPECT_NEAR(Area(*hull->lower.cap()), c.capArea, 1e-4 * c.capArea);
            EXPECT_NEAR(Area(*hull->upper.cap()), c.capArea, 1e-4 * c.capArea);
        }
    }
}

TEST(MeshSlicer, APlaneThatMissesGivesNothing) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        SlicePlane plane;
    };
    // Touching is not cutting: a plane in the top face or at the pole gives no halves. Between the
    // two boxes the plane lies inside the mesh's bounds, so a test of the bounds alone would not
    // settle that case. The last three are input with no usable plane or no triangles, which must
    // give an empty result too.
    const Case cases[] = {
        {"above the box", Mesh::CreateBox(), {{0, 0.6f, 0}, {0, 1, 0}}},
        {"below the box, facing down", Mesh::CreateBox(), {{0, -2, 0}, {0, -1, 0}}},
        {"on the box's top face", Mesh::CreateBox(), {{0, 0.5f, 0}, {0, 1, 0}}},
        {"touching the sphere's pole", Mesh::CreateSphere(), {{0, 0.5f, 0}, {0, 1, 0}}},
        {"just above the ring", Torus(1.0f, 0.3f, 24, 12), {{0, 0.31f, 0}, {0, 1, 0}}},
        {"between two boxes", TwoBoxes(), {{0, 0, 0}, {1, 0, 0}}},
        {"a plane through no point", Mesh::CreateBox(), {{std::nanf(""), 0, 0}, {0, 1, 0}}},
        {"a normal of zero", Mesh::CreateBox(), {{0, 0, 0}, {0, 0, 0}}},
        {"an empty mesh", std::make_shared<Mesh>(), {{0, 0, 0}, {0, 1, 0}}},
    };
    for (const Case& c : cases) EXPECT_FALSE(engine::Slice(*c.mesh, c.plane).has_value()) << c.name;
}

TEST(MeshSlicer, ADamagedMeshIsLeftWholeWithAWarning) {
    engine::ScopedLogCapture log;
    Mesh damaged("Broken");
    damaged.vertices = {{0, -1, 0}, {1, 1, 0}, {0, 1, 1}};
    // The first triangle is sound and spans y = 0, so the plane would cut it; index 7, with just 3
    // vertices, is what makes the mesh be refused as a whole.
    damaged.triangles = {0, 1, 2, 0, 2, 7};
    EXPECT_FALSE(engine::Slice(damaged, {{0, 0, 0}, {0, 1, 0}}).has_value());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                              "[Slice] Mesh \"Broken\" has a triangle corner past its 3 vertices"))
        << log->Dump();

    // Streams shorter than the positions are left out of the halves, not read past their end.
    Mesh partial("Partial");
    partial.Append(*Mesh::CreateBox());
    // One stream is cut short and the next emptied, so neither matches the number of positions any
    // longer.
    partial.uv.resize(5);
    partial.normals.clear();
    auto hull = engine::Slice(partial, {{0, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(hull);
    // The short stream is dropped altogether rather than cut down, so no half carries uvs for only
    // some of its vertices.
    EXPECT_TRUE(hull->lower.pieces.front().mesh->uv.empty());
    EXPECT_EQ(OpenEdges(hull->lower), 0);
}

TEST(MeshSlicer, CutEdgesCarryInterpolatedNormalsAndUvs) {
    // On the box's +x face uv = (y + 0.5, z + 0.5) and the normal is +x; points made on that
    // face by the cut must keep both.
    auto box = Mesh::CreateBox();
    // The plane is tilted so that the two points made on the +x face differ in both coordinates.
    // There y = 0.05 - 0.2z, giving y = -0.05 at z = 0.5 with uv (0.45, 1), and y = 0.15 at z =
    // -0.5 with uv (0.65, 0).
    auto hull = engine::Slice(*box, {{0, 0.2f, 0}, {0.3f, 1.0f, 0.2f}});
    ASSERT_TRUE(hull);
    int checked = 0;
    for (const engine::Hull* h : {&hull->lower, &hull->upper}) {
        const Mesh& surface = *h->pieces.front().mesh;
        // The first piece must be the cut surface; the cap has uvs and normals of its own that do
        // not follow the face's formula.
        ASSERT_FALSE(h->pieces.front().cap);
        ASSERT_EQ(surface.normals.size(), surface.vertices.size());
        ASSERT_EQ(surface.uv.size(), surface.vertices.size());
        for (std::size_t i = 0; i < surface.vertices.size(); ++i) {
            const glm::vec3 p = surface.vertices[i];
            // Position alone is not enough: corners at x = 0.5 also belong to the neighbouring
            // faces, which have other normals and uvs.
            if (std::abs(p.x - 0.5f) > 1e-6f || glm::length(surface.normals[i] - glm::vec3(1, 0, 0)) > 1e-5f)
                continue;
            EXPECT_NEAR(surface.uv[i].x, p.y + 0.5f, 1e-5f);
            EXPECT_NEAR(surface.uv[i].y, p.z + 0.5f, 1e-5f);
            ++checked;
        }
    }
    // Without this count the loop could skip every vertex and still pass.
    EXPECT_GE(checked, 6);  // the face's corners on both sides and the two cut points
}

TEST(MeshSlicer, ACutHalfCutAgainStaysClosed) {
    auto hull = engine::Slice(*Mesh::CreateSphere(0.5f, 16, 12), {{0, 0.1f, 0}, {0, 1, 0}});
    ASSERT_TRUE(hull);
    // Joins surface and cap into one mesh, so the second cut starts from a closed solid. At the
    // first cap's height, y = 0.1, the second plane crosses at x = 0.06, so it also runs through
    // the triangles that the first cut made.
    auto lower = hull->lower.Combined();
    auto again = engine::Slice(*lower, {{0.1f, 0, 0}, {1, 0.4f, 0}});
    ASSERT_TRUE(again);
    EXPECT_EQ(OpenEdges(again->lower), 0);
    EXPECT_EQ(OpenEdges(again->upper), 0);
    EXPECT_NEAR(Volume(again->lower) + Volume(again->upper), Volume(*lower), 1e-4 * Volume(*lower));
}
