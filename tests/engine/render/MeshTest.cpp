/*
 * Checks generated meshes by their geometry, then the humanoid built from such meshes. Two helpers
 * do the geometric work: one welds vertices by position and counts directed edges, the other adds
 * up signed tetrahedron volumes. A table of primitives goes through counts, normals, closedness
 * and winding, with volume measured only for the closed ones. The humanoid tests cover part names,
 * joint hierarchy, meshes and tint.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/constants.hpp>

#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/render/Humanoid.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

// Counts each directed edge after welding vertices that share a position (seams duplicate
// vertices for their uvs). A closed, consistently wound surface uses every edge exactly once in
// each direction.
bool ClosedAndConsistent(const Mesh& m, std::string* why) {
    // Rounds positions to a grid of one ten-thousandth, so 0.5 becomes 5000 and two copies of a
    // seam vertex that differ only by float noise normally get the same key.
    auto key = [&](std::uint32_t i) {
        const glm::vec3 p = m.vertices[i] * 1e4f;
        return std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
    };
    using K = decltype(key(0));
    std::map<std::pair<K, K>, int> edges;
    for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
        const K a = key(m.triangles[t]), b = key(m.triangles[t + 1]), c = key(m.triangles[t + 2]);
        // Two corners welded into one make a triangle with no area. A sphere must therefore leave
        // out the half of each quad that collapses at its poles.
        if (a == b || b == c || a == c) {
            *why = "degenerate triangle at " + std::to_string(t / 3);
            return false;
        }
        // Edges are counted in winding order. A neighbour wound the same way runs along the shared
        // edge in the opposite direction, so each directed edge should turn up once.
        ++edges[{a, b}];
        ++edges[{b, c}];
        ++edges[{c, a}];
    }
    for (const auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        // A count above one means two triangles run the same way along an edge, or more than two
        // meet there. A missing reverse edge is an open border, which is why the plane and the
        // quad are expected to fail here.
        if (n != 1 || back == edges.end() || back->second != 1) {
            *why = "an edge is used " + std::to_string(n) + " times one way and " +
                   std::to_string(back == edges.end() ? 0 : back->second) + " the other";
            return false;
        }
    }
    return true;
}

// Divergence theorem: positive when the triangles face outwards.
float SignedVolume(const Mesh& m) {
    // Each triangle forms a tetrahedron with the origin, whose signed volume is a dot (b cross c)
    // over 6. On a closed surface the parts outside the solid cancel, wherever the origin lies.
    // The sum is kept in double so that many small terms don't lose precision.
    double v = 0.0;
    for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                        c = m.vertices[m.triangles[t + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

struct PrimitiveCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    int vertices, indices;
    // What ClosedAndConsistent should return. Volume and tolerance are read only when this is
    // true.
    bool closed;
    float volume;  // of the ideal solid; faceted ones come out a little smaller
    // A fraction of the volume, not an absolute amount: 0.06 on the sphere's 0.524 allows about
    // 0.031 either way.
    float tolerance;
};

TEST(Mesh, PrimitivesHaveTheirCountsUnitNormalsAndClosedOutwardSurfaces) {
    const float pi = glm::pi<float>();
    // The counts follow from the grids. A sphere of 16 by 12 has 17 * 13 vertices, because the
    // seam column is repeated, and loses one triangle per slice at each pole: 6 * (192 - 16) =
    // 1056 indices. The cylinder adds two caps of 18 vertices to its side. The capsule is 2 high
    // with radius 0.5, so its straight part is 1 high and the two halves make one sphere.
    const PrimitiveCase cases[] = {
        {"box", Mesh::CreateBox({1, 2, 3}), 24, 36, true, 6.0f, 1e-4f},
        {"sphere", Mesh::CreateSphere(0.5f, 16, 12), 17 * 13, 6 * (16 * 12 - 16), true,
         4.0f / 3.0f * pi * 0.125f, 0.06f},
        {"capsule", Mesh::CreateCapsule(0.5f, 2.0f, 12, 4), 13 * 10, 6 * (12 * 9 - 12), true,
         pi * 0.25f * 1.0f + 4.0f / 3.0f * pi * 0.125f, 0.06f},
        {"cylinder", Mesh::CreateCylinder(0.5f, 2.0f, 16), 2 * 17 + 2 * 18, 6 * 16 + 2 * 3 * 16, true,
         pi * 0.25f * 2.0f, 0.03f},
        {"plane", Mesh::CreatePlane({10, 10}, 10), 121, 600, false, 0, 0},
        {"quad", Mesh::CreateQuad(), 4, 6, false, 0, 0},
    };
    for (const auto& c : cases) {
        const Mesh& m = *c.mesh;
        EXPECT_EQ(m.vertexCount(), c.vertices) << c.name;
        EXPECT_EQ(m.indexCount(), c.indices) << c.name;
        // These stop the test on failure, because the winding loop below looks up normals by
        // vertex index.
        ASSERT_EQ(m.normals.size(), m.vertices.size()) << c.name;
        ASSERT_EQ(m.uv.size(), m.vertices.size()) << c.name;
        for (const auto& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f) << c.name;
        // Must hold before the helpers run, since they use these indices without a bounds check.
        for (auto i : m.triangles) ASSERT_LT(i, m.vertices.size()) << c.name;
        std::string why;
        EXPECT_EQ(ClosedAndConsistent(m, &why), c.closed) << c.name << ": " << why;
        if (c.closed) {
            const float v = SignedVolume(m);
            EXPECT_GT(v, 0.0f) << c.name << " faces inwards";
            EXPECT_NEAR(v, c.volume, c.volume * c.tolerance) << c.name;
        }
        // Every face's winding agrees with its vertices' normals (both say "outwards").
        for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
            const auto a = m.triangles[t], b = m.triangles[t + 1], cc = m.triangles[t + 2];
            // The cross product of two edges points the way the winding faces. It is compared with
            // the sum of the three corner normals because on curved surfaces none of them need
            // match the flat face exactly.
            const glm::vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[cc] - m.vertices[a]);
            ASSERT_GT(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[cc]), 0.0f)
                << c.name << " triangle " << t / 3;
        }
    }
}

TEST(Mesh, OpenPrimitivesFaceTheirDocumentedWay) {
    EXPECT_EQ(Mesh::CreatePlane()->normals[0], glm::vec3(0, 1, 0));
    EXPECT_EQ(Mesh::CreateQuad()->normals[0], glm::vec3(0, 0, -1));
    const auto box = Mesh::CreateBox({2, 4, 6});
    EXPECT_EQ(box->boundsMin(), glm::vec3(-1, -2, -3));
    EXPECT_EQ(box->boundsMax(), glm::vec3(1, 2, 3));
    // The radius reaches from the centre to a corner: half sizes 1, 2 and 3 give the root of 1 + 4
    // + 9, about 3.74.
    EXPECT_NEAR(box->boundsRadius(), std::sqrt(14.0f), 1e-5f);
}

TEST(Mesh, BuiltinsAreSharedAndAppendKeepsStreamsParallel) {
    // Pointers are compared, not contents: Builtin hands out one shared mesh, while CreateBox
    // makes a new one.
    EXPECT_EQ(Mesh::Builtin(PrimitiveType::Box).get(), Mesh::Builtin(PrimitiveType::Box).get());
    EXPECT_NE(Mesh::Builtin(PrimitiveType::Box).get(), Mesh::CreateBox().get());
    Mesh m;
    // Only positions and triangles are filled in. Append must therefore make up normals and
    // colours for these three vertices too, or the streams would not reach 3 + 4 = 7 entries.
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.triangles = {0, 1, 2};
    m.MarkChanged();
    // Read after MarkChanged, so the growth checked below can only come from Append.
    const auto before = m.version();
    m.Append(*Mesh::CreateQuad(), glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 5)));
    EXPECT_GT(m.version(), before);
    EXPECT_EQ(m.vertexCount(), 7);
    EXPECT_EQ(m.normals.size(), 7u);
    EXPECT_EQ(m.colors.size(), 7u);
    // Appended indices are shifted by the three vertices already there, so the quad's last index 3
    // becomes 6.
    EXPECT_EQ(m.triangles.back(), 6u);
    EXPECT_FLOAT_EQ(m.boundsMax().z, 5.0f);
}

// The part objects are found by these names (ragdolls, skins, scenes), in this building order.
TEST(Humanoid, EveryPartKeepsItsNameAndPlaceInTheBuildingOrder) {
    const char* const expected[] = {"Pelvis",  "LegLeft",     "ShinLeft", "LegRight", "ShinRight",   "Torso",
                                    "ArmLeft", "ForearmLeft", "Head",     "ArmRight", "ForearmRight"};
    // Has to stop the test on a mismatch, since the loop indexes the expected names by part
    // number.
    ASSERT_EQ(kHumanoidPartCount, static_cast<int>(std::size(expected)));
    for (int i = 0; i < kHumanoidPartCount; ++i)
        EXPECT_STREQ(Humanoid::PartName(static_cast<HumanoidPart>(i)), expected[i]) << i;
    // One past the last part is no valid part and must give a fallback name.
    EXPECT_STREQ(Humanoid::PartName(static_cast<HumanoidPart>(kHumanoidPartCount)), "Part");
    EXPECT_EQ(static_cast<int>(HumanoidPart::ForearmRight), kHumanoidPartCount - 1);
}

TEST(Humanoid, PartsArePivotedAtTheirJointsUnderTheRightParents) {
    testing::World world;
    GameObject& root = world.Spawn("Runner");
    root.transform()->position({10, 0, 0});
    auto& body = Humanoid::Build(root, Material::Create("Skin"));
    for (int i = 0; i < kHumanoidPartCount; ++i) {
        const auto p = static_cast<HumanoidPart>(i);
        ASSERT_NE(body.part(p), nullptr) << Humanoid::PartName(p);
        EXPECT_EQ(body.part(p)->gameObject()->name(), Humanoid::PartName(p));
        EXPECT_EQ(body.part(p)->parent(),
                  Humanoid::HasParentPart(p) ? body.part(Humanoid::ParentOf(p)) : root.transform());
        EXPECT_EQ(body.partRenderer(p)->mesh(), Humanoid::PartMesh(p));
    }
    // Swinging the arm forward at the shoulder leaves the shoulder where it is and lifts the hand.
    Transform* arm = body.part(HumanoidPart::ArmRight);
    const glm::vec3 shoulder = arm->position();
    // A point 0.3 below the shoulder in the arm's own space stands for the hand. Turning by -90
    // degrees about x carries it from straight down to straight ahead, so it should rise and move
    // forward by about 0.3; the checks ask for more than 0.2.
    const glm::vec3 handBefore = arm->TransformPoint({0, -0.3f, 0});
    arm->localEulerAngles({-90, 0, 0});
    EXPECT_NEAR(glm::distance(arm->position(), shoulder), 0.0f, 1e-5f);
    const glm::vec3 handAfter = arm->TransformPoint({0, -0.3f, 0});
    EXPECT_GT(handAfter.y, handBefore.y + 0.2f);
    EXPECT_GT(handAfter.z, shoulder.z + 0.2f) << "the arm swings towards the body's front (+z)";
    // The head and forearms hang from the chest and the upper arms; the shins from the thighs.
    EXPECT_EQ(body.part(HumanoidPart::Head)->parent(), body.part(HumanoidPart::Torso));
    EXPECT_EQ(body.part(HumanoidPart::ForearmLeft)->parent(), body.part(HumanoidPart::ArmLeft));
    EXPECT_EQ(body.part(HumanoidPart::ShinRight)->parent(), body.part(HumanoidPart::LegRight));
    // The leg hangs from the hip down to the ground: the thigh from the hip, the shin to the sole.
    const auto& leg = *Humanoid::PartMesh(HumanoidPart::LegLeft);
    const auto& shin = *Humanoid::PartMesh(HumanoidPart::ShinLeft);
    EXPECT_NEAR(leg.boundsMax().y, 0.0f, 0.08f);
    // Rest positions are relative to the parent, so the hip height, the shin's offset below it and
    // the lowest point of the shin mesh must add up to ground level.
    EXPECT_NEAR(Humanoid::RestPosition(HumanoidPart::LegLeft).y +
                    Humanoid::RestPosition(HumanoidPart::ShinLeft).y + shin.boundsMin().y,
                0.0f, 0.01f);
    // All eleven parts in one mesh for crowds that never pose.
    int parts = 0;
    // Merging must neither drop nor weld vertices, so the combined mesh has exactly the sum of the
    // parts.
    for (int i = 0; i < kHumanoidPartCount; ++i)
        parts += Humanoid::PartMesh(static_cast<HumanoidPart>(i))->vertexCount();
    EXPECT_EQ(Humanoid::CombinedMesh()->vertexCount(), parts);
    EXPECT_NEAR(Humanoid::CombinedMesh()->boundsMax().y, 1.0f, 0.05f) << "a body is 1 m tall";
    // The tint reaches every part; the shadow-only renderer sits on the root.
    body.color({1, 0, 0, 1});
    EXPECT_EQ(body.partRenderer(HumanoidPart::Head)->color, glm::vec4(1, 0, 0, 1));
    auto* shadow = root.GetComponent<MeshRenderer>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->blobShadow);
    EXPECT_EQ(shadow->mesh(), nullptr);
}

}  // namespace
}  // namespace engine
