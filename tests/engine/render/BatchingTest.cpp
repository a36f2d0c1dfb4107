/*
 * Measures what a rendered frame costs by building small scenes and reading the counters that
 * Frame() returns, such as draw calls, instances and culled renderers. The tests place objects in
 * the fixture's world, draw a frame, change the scene and draw again, so later numbers in a test
 * build on the earlier changes. Mesh renderers cost one draw per distinct pairing of mesh and
 * material; tints do not split a draw, while blob shadows, particle systems and text have draws of
 * their own. Destroyed objects leave the counts after the world has stepped, which is why a step
 * follows Destroy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/Humanoid.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"

namespace engine::testing {
namespace {

class Batching : public RenderFixture {
protected:
    // The material is passed as a shared pointer, so callers that hand in the same one get
    // renderers that can share a draw.
    MeshRenderer& Place(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                        glm::vec3 at) {
        GameObject& g = world.Spawn("Thing");
        g.transform()->position(at);
        return g.Add<MeshRenderer>(mesh, material);
    }
    // In front of the camera, spread so none overlaps the edge of the view.
    static glm::vec3 Spot(int i) {
        // A ten by ten grid at depth 30: i = 0 gives (-4.5, -4.5) and i = 99 gives (4.5, 4.5). The
        // divisions are done on integers before the cast, which keeps the rows whole. From i = 100
        // the spots repeat, which changes no count because overlapping renderers are still drawn.
        return {static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10 % 10) - 4.5f, 30.0f};
    }
};

TEST_F(Batching, RenderersSharingMeshAndMaterialDrawInOneCall) {
    struct Case {
        int renderers, materials, meshes;
        // Expected draws equal materials times meshes, given enough renderers to fill every
        // pairing.
        int drawCalls;
    };
    for (const Case c : {Case{1, 1, 1, 1}, Case{100, 1, 1, 1}, Case{100, 2, 1, 2}, Case{90, 3, 2, 6}}) {
        std::vector<std::shared_ptr<Material>> materials;
        for (int m = 0; m < c.materials; ++m) materials.push_back(Material::Create("M" + std::to_string(m)));
        const std::shared_ptr<Mesh> meshes[2] = {Mesh::Builtin(PrimitiveType::Box),
                                                 Mesh::Builtin(PrimitiveType::Sphere)};
        std::vector<GameObject*> made;
        for (int i = 0; i < c.renderers; ++i) {
            // The material advances only after each mesh has had a turn, so every pairing occurs.
            // With 2 meshes and 3 materials, i = 0 to 5 gives six different pairs, and 90
            // renderers fill each of them 15 times.
            auto& r = Place(meshes[i % c.meshes],
                            materials[static_cast<std::size_t>(i / c.meshes % c.materials)], Spot(i));
            made.push_back(r.gameObject());
        }
        const RenderStats& s = Frame();
        EXPECT_EQ(s.drawCalls, c.drawCalls) << c.renderers << " renderers, " << c.materials << " materials";
        EXPECT_EQ(s.instances, c.renderers);
        EXPECT_EQ(s.culled, 0);
        // The world outlives the loop pass, so this case's renderers must be gone before the next
        // one counts its own.
        for (GameObject* g : made) Destroy(g);
        world.Step(1);
    }
}

TEST_F(Batching, TrianglesAreCountedPerInstance) {
    auto mat = Material::Create("M");
    for (int i = 0; i < 7; ++i) Place(Mesh::Builtin(PrimitiveType::Box), mat, Spot(i));
    const RenderStats& s = Frame();
    // A box has six faces of two triangles and four vertices each, with no vertex shared between
    // faces: 12 and 24 per instance, so 84 and 168 here.
    EXPECT_EQ(s.triangles, 7 * 12);
    EXPECT_EQ(s.vertices, 7 * 24);
    EXPECT_EQ(s.cameras, 1);
}

TEST_F(Batching, AMaterialInstanceLeavesTheSharedBatchButSharedMaterialDoesNot) {
    auto shared = Material::Create("Crowd", colors::blue);
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 5; ++i) rs.push_back(&Place(Mesh::Builtin(PrimitiveType::Box), shared, Spot(i)));

    EXPECT_EQ(rs[0]->sharedMaterial().get(), shared.get());  // reading it makes no copy
    EXPECT_FALSE(rs[0]->hasMaterialInstance());
    EXPECT_EQ(Frame().drawCalls, 1);

    // Unlike sharedMaterial(), this accessor gives the renderer its own copy on the first call.
    // That alone moves it out of the shared pairing, even before the colour differs: one draw for
    // the copy and one for the other four boxes.
    Material& own = rs[0]->material();
    EXPECT_NE(&own, shared.get());
    EXPECT_EQ(&rs[0]->material(), &own) << "the copy is made once";
    EXPECT_EQ(own.name(), "Crowd (Instance)");
    own.color = colors::red;
    EXPECT_EQ(shared->color, colors::blue) << "the shared material is untouched";
    EXPECT_EQ(rs[1]->sharedMaterial().get(), shared.get());
    EXPECT_EQ(Frame().drawCalls, 2);

    // Tints are per instance and never split a batch.
    rs[2]->color = colors::green;
    EXPECT_EQ(Frame().drawCalls, 2);

    // Assigning a shared material drops the private copy, so all five boxes are one pairing again.
    rs[0]->sharedMaterial(shared);
    EXPECT_FALSE(rs[0]->hasMaterialInstance());
    EXPECT_EQ(Frame().drawCalls, 1);
}

TEST_F(Batching, WhatCannotBeSeenIsNotDrawn) {
    auto mat = Material::Create("M");
    auto& visible = Place(Mesh::Builtin(PrimitiveType::Box), mat, {0, 0, 10});
    Place(Mesh::Builtin(PrimitiveType::Box), mat, {0, 0, -10});   // behind the camera
    Place(Mesh::Builtin(PrimitiveType::Box), mat, {500, 0, 10});  // far off to the side
    Place(Mesh::Builtin(PrimitiveType::Box), mat, {0, 0, 5000});  // beyond the far plane
    auto& hidden = Place(Mesh::Builtin(PrimitiveType::Box), mat, {1, 0, 10});
    hidden.gameObject()->layer(5);
    // Clears only bit 5, so every layer but the hidden object's is still drawn.
    camera->cullingMask = ~(1u << 5);
    auto& off = Place(Mesh::Builtin(PrimitiveType::Box), mat, {-1, 0, 10});
    off.enabled(false);
    const RenderStats& s = Frame();
    EXPECT_EQ(s.instances, 1);
    // Culled counts just the three boxes outside the view. The one on the masked layer and the
    // disabled one are in neither counter, so the six boxes split into 1 drawn, 3 culled and 2
    // skipped.
    EXPECT_EQ(s.culled, 3);
    // A big object whose centre is out of view but which reaches into it still draws.
    visible.transform()->position({0, 0, -3});
    visible.transform()->localScale(glm::vec3(10));
    EXPECT_EQ(Frame().instances, 1);
}

TEST_F(Batching, ACrowdOfBodiesIsSevenDrawsPlusOneForAllShadows) {
    auto skin = Material::Create("Skin");
    for (int i = 0; i < 50; ++i) {
        GameObject& g = world.Spawn("Runner");
        g.transform()->position(Spot(i) + glm::vec3(0, -1, 0));
        // The alternating colours must stay per-instance tints on the one skin material; as
        // separate materials they would double the seven body draws.
        Humanoid::Build(g, skin).color(i % 2 ? colors::red : colors::blue);
    }
    const RenderStats& s = Frame();
    // Pelvis, chest, head, upper arm, forearm, thigh and shin meshes, and the shadows.
    EXPECT_EQ(s.drawCalls, 8);
    // Pelvis, chest and head are single, the other four meshes come in left and right pairs: 3 + 4
    // * 2 = 11 parts, so 600 instances in all.
    EXPECT_EQ(s.instances, 50 * 11 + 50);  // eleven parts and a shadow each
}

TEST_F(Batching, EachParticleSystemAndTextIsOneDraw) {
    for (int i = 0; i < 3; ++i) {
        GameObject& g = world.Spawn("Sparks");
        g.transform()->position({static_cast<float>(i), 0, 10});
        auto& ps = g.Add<ParticleSystem>();
        // With no steady emission, the burst of 20 at time zero is the only source of particles,
        // which makes the counts below exact.
        ps.rateOverTime = 0;
        ps.startSpeed = 0.0f;
        ps.bursts = {{0.0f, 20}};
    }
    GameObject& label = world.Spawn("Label");
    label.transform()->position({0, 2, 10});
    auto& text = label.Add<TextMesh>();
    text.text = "x2";
    const RenderStats& s = Frame();
    EXPECT_EQ(s.drawCalls, 4);
    // Each particle is an instance of a two-triangle quad, while a whole text counts as one
    // instance whatever its length: 61 in all.
    EXPECT_EQ(s.instances, 3 * 20 + 1);
    EXPECT_EQ(s.triangles, 3 * 20 * 2 + text.mesh()->triangleCount());
    EXPECT_GE(text.mesh()->triangleCount(), 4) << "two glyphs, a quad each at least";
}

// The renderers a frame draws follow every change of the scene between frames: enabling,
// deactivating, a layer the camera skips, a new mesh or material, a shadow switched on, a
// destroyed object, and a pairing of mesh and material that empties and comes back.
TEST_F(Batching, TheDrawnRenderersFollowEveryChangeOfTheScene) {
    auto red = Material::Create("Red");
    auto blue = Material::Create("Blue");
    const auto box = Mesh::Builtin(PrimitiveType::Box);
    const auto sphere = Mesh::Builtin(PrimitiveType::Sphere);
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 6; ++i) rs.push_back(&Place(box, red, Spot(i)));
    // Masked from the start, so that moving an object to layer 7 later is the only change that
    // step makes.
    camera->cullingMask = ~(1u << 7);

    struct Step {
        const char* what;
        std::function<void()> change;
        int drawCalls, instances;
    };
    // The steps are cumulative and their order matters: each expected pair counts the scene left
    // by all the steps above it. After the sphere goes blue, for example, the pairings are red
    // box, blue box and blue sphere, hence 3 draws for 6 renderers.
    const Step steps[] = {
        {"six boxes in red", [] {}, 1, 6},
        {"one turns blue", [&] { rs[0]->sharedMaterial(blue); }, 2, 6},
        {"one becomes a sphere", [&] { rs[1]->mesh(sphere); }, 3, 6},
        {"the sphere goes blue too", [&] { rs[1]->sharedMaterial(blue); }, 3, 6},
        {"a renderer is switched off", [&] { rs[2]->enabled(false); }, 3, 5},
        {"an object is deactivated", [&] { rs[3]->gameObject()->SetActive(false); }, 3, 4},
        {"an object moves to a layer the camera skips", [&] { rs[4]->gameObject()->layer(7); }, 3, 3},
        {"its own copy of the material", [&] { (void)rs[5]->material(); }, 3, 3},
        {"back to the shared red", [&] { rs[5]->sharedMaterial(red); }, 3, 3},
        {"the blue box and sphere go red",
         [&] {
             // Empties both blue pairings, so the draws fall from 3 to 1. The next step fills blue
             // with sphere again, which checks that an emptied pairing can be reused.
             rs[0]->sharedMaterial(red);
             rs[1]->mesh(box);
             rs[1]->sharedMaterial(red);
         },
         1, 3},
        {"blue comes back on a sphere",
         [&] {
             rs[0]->sharedMaterial(blue);
             rs[0]->mesh(sphere);
         },
         2, 3},
        {"the switched-off one is on again", [&] { rs[2]->enabled(true); }, 2, 4},
        {"the deactivated one is back, a shadow under it",
         [&] {
             // Adds two instances, the box and its shadow, but only one draw: the box joins the
             // red boxes already there.
             rs[3]->gameObject()->SetActive(true);
             rs[3]->blobShadow = true;
         },
         3, 6},
        {"the layer is one the camera draws again", [&] { rs[4]->gameObject()->layer(0); }, 3, 7},
        {"a mesh taken away leaves only the shadow", [&] { rs[3]->mesh(nullptr); }, 3, 6},
        {"the sphere's object is destroyed", [&] { Destroy(rs[0]->gameObject()); }, 2, 5},
    };
    for (const Step& step : steps) {
        step.change();
        world.Step(1);  // destruction lands at the end of this frame
        const RenderStats& s = Frame();
        EXPECT_EQ(s.drawCalls, step.drawCalls) << step.what;
        EXPECT_EQ(s.instances, step.instances) << step.what;
    }
}

// A crowd that thins out a lot: the list closes its gaps, and the renderers that stay can still
// be switched off, changed and switched on again.
TEST_F(Batching, ACrowdThatThinsOutStillDrawsExactlyWhoIsLeft) {
    auto red = Material::Create("Red");
    auto blue = Material::Create("Blue");
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 200; ++i) rs.push_back(&Place(Mesh::Builtin(PrimitiveType::Box), red, Spot(i)));
    EXPECT_EQ(Frame().instances, 200);
    std::vector<MeshRenderer*> left;
    for (int i = 0; i < 200; ++i) {
        // Keeps every fourth renderer, 50 of 200. Once the world steps, rs still holds pointers to
        // the destroyed ones, so only left may be used from there on.
        if (i % 4 == 0)
            left.push_back(rs[static_cast<std::size_t>(i)]);
        else
            Destroy(rs[static_cast<std::size_t>(i)]->gameObject());
    }
    world.Step(1);
    EXPECT_EQ(Frame().instances, 50);
    for (int i = 0; i < 10; ++i) left[static_cast<std::size_t>(i)]->enabled(false);
    EXPECT_EQ(Frame().instances, 40);
    // These five are outside the ten switched off above, so all of them are drawn: the instances
    // stay at 40 and blue adds the second draw.
    for (int i = 40; i < 45; ++i) left[static_cast<std::size_t>(i)]->sharedMaterial(blue);
    const RenderStats& s = Frame();
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.instances, 40);
    for (int i = 0; i < 10; ++i) left[static_cast<std::size_t>(i)]->enabled(true);
    EXPECT_EQ(Frame().instances, 50);
}

TEST_F(Batching, NoCameraDrawsNothing) {
    Place(Mesh::Builtin(PrimitiveType::Box), Material::Create("M"), {0, 0, 10});
    camera->enabled(false);
    const RenderStats& s = Frame();
    EXPECT_EQ(s.drawCalls, 0);
    EXPECT_EQ(s.cameras, 0);
    // The renderer's name is still reported after a frame in which no camera drew.
    EXPECT_STREQ(RenderSystem::Current()->lastRenderer(), "null");
}

}  // namespace
}  // namespace engine::testing
