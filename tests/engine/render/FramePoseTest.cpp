/*
 * Puts twenty humanoid bodies through a list of changes and compares each drawn instance with the
 * world matrix of the transform it came from. For each step the change runs first, then
 * CheckPasses builds the camera's pass twice and compares, then the world advances one frame. A
 * renderer's place in the renderers list is written into the red of its tint, which is how an
 * instance is traced back to its transform. Changes pile up from step to step, so the expected
 * counts hold only in the order given.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Humanoid.h"
#include "engine/render/MeshRenderer.h"

namespace engine::testing {
namespace {

// The frame build lays out every drawn part from the world poses the transforms keep: whatever
// happens to the bodies between frames, each instance must be, to the bit, the world matrix its
// transform reports.
class FramePose : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        skin = Material::Create("Skin");
        for (int i = 0; i < kBodies; ++i) {
            GameObject& runner = world.Spawn("Runner");
            // Five columns and four rows ahead of the camera: body 0 stands at x -2, z 12 and body
            // 19 at x 2, z 18. The expected counts need every body to be in view.
            runner.transform()->position(
                {static_cast<float>(i % 5) - 2.0f, -1.0f, 12.0f + 2.0f * static_cast<float>(i / 5)});
            GameObject& model = world.Spawn("Model");
            model.transform()->SetParent(runner.transform(), false);
            bodies.push_back(&Humanoid::Build(model, skin));
        }
        Retint();
    }

    // A tint of its own for every renderer, so each instance names the renderer it came from.
    void Retint() {
        // Raw pointers are collected afresh here, so this has to run again whenever bodies are
        // destroyed.
        renderers.clear();
        for (Humanoid* body : bodies)
            for (int p = 0; p < kHumanoidPartCount; ++p)
                if (MeshRenderer* r = body->partRenderer(static_cast<HumanoidPart>(p))) {
                    // The first renderer gets red 1/1024, the second 2/1024 and so on. Dividing by
                    // a power of two is exact in a float, so the index survives the trip through
                    // the instance data.
                    r->color = Color(static_cast<float>(renderers.size() + 1) / 1024.0f, 0.5f, 0.5f, 1.0f);
                    renderers.push_back(r);
                }
    }

    Transform* Part(int body, HumanoidPart p) { return bodies[static_cast<std::size_t>(body)]->part(p); }

    // Builds the camera's pass twice, as two frames would with nothing changed between them,
    // and only then checks every drawn part against its transform (reading a transform keeps
    // its pose made); returns how many parts each pass drew.
    int CheckPasses(const std::string& what) {
        CameraPass passes[2];
        builder.Build(*camera, passes[0]);
        builder.Build(*camera, passes[1]);
        int checked[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
            for (const InstanceData& d : passes[k].instances) {
                // Retint gives every part a green of exactly 0.5, which a float holds exactly, so
                // plain inequality is enough to tell parts from other instances.
                if (d.color.g != 0.5f) continue;  // a blob shadow
                // Undoes Retint's coding: red 3/1024 becomes 3.5, is cut to 3 and gives index 2. A
                // red of 0 would wrap round to a huge index, which the bounds check below catches.
                const auto index = static_cast<std::size_t>(d.color.r * 1024.0f + 0.5f) - 1;
                EXPECT_LT(index, renderers.size()) << what;
                // EXPECT_LT only records the failure and carries on, so this keeps the lookup
                // inside the list.
                if (index >= renderers.size()) continue;
                const Transform* t = renderers[index]->transform();
                EXPECT_EQ(d.model, t->localToWorldMatrix())
                    << what << ", pass " << k << ": " << t->gameObject()->name() << " of renderer " << index;
                ++checked[k];
            }
        // Only the first pass's count is returned, so the second is held to it here.
        EXPECT_EQ(checked[0], checked[1]) << what;
        return checked[0];
    }

    static constexpr int kBodies = 20;
    std::shared_ptr<Material> skin;
    std::vector<Humanoid*> bodies;
    std::vector<MeshRenderer*> renderers;
    FrameBuilder builder;
};

TEST_F(FramePose, EveryDrawnPartIsWhereItsTransformSaysThroughEveryChange) {
    const int all = kBodies * kHumanoidPartCount;
    struct Step {
        const char* what;
        std::function<void()> change;
        // The count CheckPasses must return after this change, with everything earlier steps hid
        // or destroyed still missing.
        int drawn;  // parts
    };
    const Step steps[] = {
        {"the bodies as built", [] {}, all},
        {"the same again, nothing moved", [] {}, all},
        {"every runner steps forward",
         [&] {
             // Only the runner above each model moves. No local pose inside the body changes, so
             // the parts must pick up the move from an ancestor.
             for (Humanoid* b : bodies) {
                 Transform* runner = b->transform()->parent();
                 runner->position(runner->position() + glm::vec3(0.01f, 0.0f, 0.3f));
             }
         },
         all},
        {"the forearms and shins bend, the chests turn",
         [&] {
             for (int i = 0; i < kBodies; ++i) {
                 // Each body bends by its own angle, 5 degrees for body 0 up to 24 for body 19, so
                 // a matrix taken from another body would not match.
                 const float a = 5.0f + static_cast<float>(i);
                 Part(i, HumanoidPart::ForearmLeft)->localEulerAngles({-a, 0, 0});
                 Part(i, HumanoidPart::ShinRight)->localEulerAngles({a, 0, 0});
                 Part(i, HumanoidPart::Torso)->localEulerAngles({0, a, 0});
             }
         },
         all},
        {"the same pose a second frame", [] {}, all},
        {"the same pose a third frame", [] {}, all},
        {"a body grows and its head shrinks",
         [&] {
             // Scales multiply down the hierarchy: the head ends at 1.5 * 0.5 = 0.75 of its built
             // size.
             bodies[3]->transform()->localScale(glm::vec3(1.5f));
             Part(3, HumanoidPart::Head)->localScale(glm::vec3(0.5f));
         },
         all},
        {"an upper arm stops drawing: its forearm still follows it",
         [&] {
             // Only the renderer is switched off. The arm's transform still turns, and the forearm
             // below it must follow a parent that has no instance in the pass.
             bodies[1]->partRenderer(HumanoidPart::ArmLeft)->enabled(false);
             Part(1, HumanoidPart::ArmLeft)->localEulerAngles({30, 0, 0});
         },
         all - 1},
        {"a chest goes to a layer the camera skips, and turns",
         [&] {
             // Clears bit 6 alone, so the camera skips just the chest moved to layer 6. Its head
             // and arms keep their own layer and are still drawn, which leaves two parts missing:
             // this chest and body 1's arm.
             camera->cullingMask = ~(1u << 6);
             Part(2, HumanoidPart::Torso)->gameObject()->layer(6);
             Part(2, HumanoidPart::Torso)->localEulerAngles({0, 0, 20});
         },
         all - 2},
        {"a forearm moves onto another body's chest",
         [&] {
             // The forearm changes parent and the new parent turns in the same step, so its pose
             // must come from body 5, not body 4. Nothing is hidden, so the count stays.
             Part(4, HumanoidPart::ForearmRight)->SetParent(Part(5, HumanoidPart::Torso), false);
             Part(5, HumanoidPart::Torso)->localEulerAngles({10, 0, 0});
         },
         all - 2},
        {"the upper arm draws again and swings back",
         [&] {
             bodies[1]->partRenderer(HumanoidPart::ArmLeft)->enabled(true);
             Part(1, HumanoidPart::ArmLeft)->localEulerAngles({-30, 0, 0});
         },
         all - 1},
        {"half the bodies are gone: the list closes up",
         [&] {
             // Bodies 10 to 19 go with their runners. The list is cut before the frame that
             // destroys them, and Retint runs after it, so no pointer to a dead renderer is used.
             // The ten left draw 10 * 11 - 1 parts, body 2's chest still being skipped.
             for (int i = 10; i < kBodies; ++i)
                 Destroy(bodies[static_cast<std::size_t>(i)]->transform()->parent()->gameObject());
             bodies.resize(10);
             world.Step(1);  // destruction lands at the end of the frame
             Retint();
         },
         10 * kHumanoidPartCount - 1},
        {"the ones left run on and bend again",
         [&] {
             for (int i = 0; i < 10; ++i) {
                 Transform* runner = bodies[static_cast<std::size_t>(i)]->transform()->parent();
                 runner->position(runner->position() + glm::vec3(0.0f, 0.0f, 0.2f));
                 Part(i, HumanoidPart::ForearmLeft)->localEulerAngles({-40, 0, 0});
             }
         },
         10 * kHumanoidPartCount - 1},
    };
    for (const Step& step : steps) {
        step.change();
        // The matrix comparison sees only instances that are present; this count catches parts
        // that were dropped.
        EXPECT_EQ(CheckPasses(step.what), step.drawn) << step.what;
        world.Step(1);
    }
}

}  // namespace
}  // namespace engine::testing
