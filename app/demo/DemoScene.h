#pragma once
// A small stage for looking at the renderer: a road under a sky, a crowd of walking bodies,
// a row of enemies, two gates with labels, a burst of sparks and a ball with a trail.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"

namespace engine::demo {

struct DemoOptions {
    int crowd = 40;       // walking bodies (blue)
    int enemies = 12;     // standing bodies (red)
    bool effects = true;  // sparks, trail and labels
    bool walk = true;     // bodies swing their limbs
};

struct DemoScene {
    Camera* camera = nullptr;
    int bodies = 0;
    static constexpr Color sky{0.55f, 0.78f, 0.95f, 1.0f};
    static constexpr Color road{0.42f, 0.62f, 0.38f, 1.0f};
    static constexpr Color crowd{0.15f, 0.35f, 0.95f, 1.0f};
    static constexpr Color enemy{0.95f, 0.15f, 0.12f, 1.0f};
};

// Builds the stage in the active scene of the current world.
DemoScene BuildDemoScene(const DemoOptions& options = {});

}  // namespace engine::demo
