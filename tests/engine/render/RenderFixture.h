#pragma once
// A headless world with the renderer installed (the null renderer: no GL context here), a
// portrait screen and a camera looking down +z from the origin.
#include <gtest/gtest.h>

#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"

namespace engine::testing {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        RenderSettings::Reset();
        InstallRenderer(world);
        GameObject& cam = world.Spawn("Main Camera");
        cam.tag("MainCamera");
        camera = &cam.Add<Camera>();
    }
    void TearDown() override { Screen::Reset(); }

    // Draws one frame and returns its statistics.
    const RenderStats& Frame() {
        world.Step(1);
        return RenderStats::last();
    }

    World world;
    Camera* camera = nullptr;
};

}  // namespace engine::testing
