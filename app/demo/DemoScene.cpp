/*
 * Sets the shared render settings, then creates the camera, sun, road, bodies and, when asked for,
 * the effects. Crowd and enemies go through the same body helper, and only walking bodies get the
 * component that swings limbs. After the build, the two components here drive the walkers and the
 * ball from absolute time, so they keep no state between frames. The caller gets back the camera
 * and the number of bodies.
 */
#include "app/demo/DemoScene.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Humanoid.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine::demo {

namespace {

// Swings arms and legs in opposition: the part transforms are all an animation needs.
class Walker final : public Component {
public:
    float phase = 0.0f;
    void Update() override {
        auto* body = GetComponent<Humanoid>();
        if (!body) return;
        // The sine runs from -1 to 1, so each limb swings between -35 and 35 degrees; an arm takes
        // the sign of the opposite leg.
        const float s = std::sin(Time::time() * 9.0f + phase) * 35.0f;
        body->part(HumanoidPart::LegLeft)->localEulerAngles({s, 0, 0});
        body->part(HumanoidPart::LegRight)->localEulerAngles({-s, 0, 0});
        body->part(HumanoidPart::ArmLeft)->localEulerAngles({-s, 0, 0});
        body->part(HumanoidPart::ArmRight)->localEulerAngles({s, 0, 0});
    }
};

// Circles the ball so its trail has something to draw.
class Circler final : public Component {
public:
    void Update() override {
        // At 2 radians a second one lap takes about 3.14 s; the path is an ellipse with x from
        // -2.5 to 2.5 and z from 7.5 to 10.5.
        const float t = Time::time() * 2.0f;
        transform()->localPosition({std::cos(t) * 2.5f, 1.2f, 9.0f + std::sin(t) * 1.5f});
    }
};

GameObject& Body(const std::shared_ptr<Material>& material, glm::vec3 at, float yaw, bool walk) {
    GameObject& g = *GameObject::Create("Body");
    g.transform()->localPosition(at);
    g.transform()->localEulerAngles({0, yaw, 0});
    Humanoid::Build(g, material);
    // A random start within nearly a full cycle (2 pi is about 6.28) keeps the crowd from stepping
    // in unison.
    if (walk) g.Add<Walker>().phase = Random::Range(0.0f, 6.28f);
    return g;
}

}  // namespace

DemoScene BuildDemoScene(const DemoOptions& options) {
    DemoScene scene;
    RenderSettings::ambientLight = {0.5f, 0.5f, 0.55f, 1.0f};
    RenderSettings::fog = true;
    // Fog and camera background share one colour, so distant things fade into the sky instead of
    // standing out against it.
    RenderSettings::fogColor = DemoScene::sky;
    RenderSettings::fogStartDistance = 25.0f;
    RenderSettings::fogEndDistance = 70.0f;

    GameObject& cam = *GameObject::Create("Main Camera");
    cam.tag("MainCamera");
    cam.transform()->localPosition({0.0f, 7.0f, -6.0f});
    cam.transform()->localEulerAngles({28.0f, 0.0f, 0.0f});
    // The result only points at the camera component, so it is valid no longer than the camera
    // object.
    scene.camera = &cam.Add<Camera>();
    scene.camera->backgroundColor = DemoScene::sky;
    // Lies beyond the fog's end at 70, so things are fully fogged before the far plane cuts them
    // off.
    scene.camera->farClipPlane = 120.0f;

    GameObject& sun = *GameObject::Create("Sun");
    sun.transform()->localEulerAngles({50.0f, -30.0f, 0.0f});
    sun.Add<Light>().intensity = 0.7f;

    GameObject& road = *GameObject::Create("Road");
    road.transform()->localPosition({0.0f, 0.0f, 30.0f});
    road.transform()->localScale({3.0f, 1.0f, 8.0f});
    road.Add<MeshRenderer>(Mesh::Builtin(PrimitiveType::Plane), Material::Create("Road", DemoScene::road));

    auto crowd = Material::Create("Crowd", DemoScene::crowd);
    // The radius grows with the square root of the index, so the area covered grows in step with
    // the count: body 0 stands at the centre and body 39 about 2.0 out.
    for (int i = 0; i < options.crowd; ++i) {
        // A sunflower spiral keeps a crowd of any size round and evenly spread.
        const float r = 0.32f * std::sqrt(static_cast<float>(i));
        const float a = static_cast<float>(i) * 2.39996f;
        Body(crowd, {r * std::cos(a), 0.0f, 3.0f + r * std::sin(a)}, 0.0f, options.walk);
    }
    auto enemy = Material::Create("Enemy", DemoScene::enemy);
    // Rows of 12, centred on x = 0 from -2.2 to 2.2, each row 0.5 further back: body 13 stands at
    // x = -1.8, z = 13.5. The yaw of 180 turns them towards the crowd.
    for (int i = 0; i < options.enemies; ++i)
        Body(enemy,
             {-2.2f + 0.4f * static_cast<float>(i % 12), 0.0f, 13.0f + 0.5f * static_cast<float>(i / 12)},
             180.0f, false);
    scene.bodies = options.crowd + options.enemies;

    if (options.effects) {
        auto gate = Material::Create("Gate", Color(0.3f, 0.9f, 1.0f, 0.5f));
        // The gate colour has an alpha of 0.5, which needs blending to show what is behind it.
        // Both gates share this material, so a change to it affects both.
        gate->blend = BlendMode::AlphaBlend;
        const char* labels[2] = {"+10", "x2"};
        for (int i = 0; i < 2; ++i) {
            GameObject& g = *GameObject::Create("Gate");
            g.transform()->localPosition({i == 0 ? -1.6f : 1.6f, 1.0f, 8.0f});
            g.transform()->localScale({2.8f, 2.0f, 0.1f});
            g.Add<MeshRenderer>(Mesh::Builtin(PrimitiveType::Box), gate);
            GameObject& label = *GameObject::Create("Label");
            // Slightly nearer the camera than its gate, at z = 7.9 against 8.0.
            label.transform()->localPosition({i == 0 ? -1.6f : 1.6f, 2.4f, 7.9f});
            auto& text = label.Add<TextMesh>();
            text.text = labels[i];
            text.characterSize = 0.9f;
        }
        GameObject& sparks = *GameObject::Create("Sparks");
        sparks.transform()->localPosition({0.0f, 0.5f, 11.0f});
        auto& ps = sparks.Add<ParticleSystem>();
        ps.startColor = {1.0f, 0.85f, 0.3f, 1.0f};
        ps.startSize = MinMax(0.15f, 0.3f);
        ps.startSpeed = MinMax(2.0f, 4.0f);
        ps.startLifetime = MinMax(0.6f, 1.2f);
        ps.gravityModifier = 0.5f;
        // With lifetimes of at most 1.2 s, this rate keeps about 48 sparks alive at the most.
        ps.rateOverTime = 40.0f;
        ps.colorOverLifetime = true;

        GameObject& ball = *GameObject::Create("Ball");
        ball.transform()->localScale(glm::vec3(0.5f));
        ball.Add<MeshRenderer>(Mesh::Builtin(PrimitiveType::Sphere),
                               Material::Create("Ball", {1.0f, 0.9f, 0.2f, 1.0f}));
        // Sets the ball's position on every update, which is why none is given here.
        ball.Add<Circler>();
        auto& trail = ball.Add<TrailRenderer>();
        trail.time = 0.6f;
        trail.startWidth = 0.4f;
        trail.startColor = {1.0f, 1.0f, 0.6f, 0.9f};
    }
    return scene;
}

}  // namespace engine::demo
