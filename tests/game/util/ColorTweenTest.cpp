// Colour on sprite renderers and the gradient tween on a mesh renderer, stepped frame by frame.
#include <gtest/gtest.h>

#include "engine/core/testing/TestWorld.h"
#include "engine/render/Gradient.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "game/util/ColorExtend.h"

using game::ColorExtend;
using Color = ColorExtend::Color;

namespace {

// Checks colour changes on sprite renderers, which stay with the one renderer, and a gradient
// tween that recolours a mesh renderer over time. The tween sets its first colour at once on the
// renderer's own material and moves on as the world is stepped, so the fixture installs tweens in
// its world first. Colours are compared channel by channel with a small tolerance, since blended
// floats are rarely exact.
void ExpectColor(Color got, Color want, const std::string& where) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << where << " channel " << i;
}

TEST(SpriteColor, SetColorAndSetAlphaChangeOnlyThatRenderer) {
    engine::testing::World world;
    auto& a = world.Spawn("A").Add<engine::SpriteRenderer>();
    auto& b = world.Spawn("B").Add<engine::SpriteRenderer>();
    ExpectColor(ColorExtend::GetColor(a), engine::colors::white, "default");
    ExpectColor(ColorExtend::SetColor(a, Color(0.2f, 0.4f, 0.6f, 0.8f)), Color(0.2f, 0.4f, 0.6f, 0.8f),
                "set");
    ExpectColor(ColorExtend::SetAlpha(a, 0.25f), Color(0.2f, 0.4f, 0.6f, 0.25f), "alpha keeps rgb");
    // Read again from the renderer, because a helper that returned the right colour without
    // storing it would pass the checks above.
    ExpectColor(ColorExtend::GetColor(a), Color(0.2f, 0.4f, 0.6f, 0.25f), "read back");
    ExpectColor(ColorExtend::GetColor(b), engine::colors::white, "the other one");
}

class GradientTween : public ::testing::Test {
protected:
    GradientTween() { engine::InstallTweens(world); }
    engine::testing::World world;
    // Red to blue, opaque to half clear.
    engine::Gradient ramp{{{engine::colors::red, 0.0f}, {engine::colors::blue, 1.0f}},
                          {{1.0f, 0.0f}, {0.5f, 1.0f}}};
};

TEST_F(GradientTween, WalksTheOwnMaterialAlongTheGradientFromFromToTo) {
    auto shared = engine::Material::Create("Shared", engine::colors::white);
    auto& r = world.Spawn("Cube").Add<engine::MeshRenderer>(engine::Mesh::Builtin(engine::PrimitiveType::Box),
                                                            shared);
    // This renderer starts on the same material, so a tween that wrote to the shared one would
    // recolour it as well.
    auto& other = world.Spawn("Other").Add<engine::MeshRenderer>(
        engine::Mesh::Builtin(engine::PrimitiveType::Box), shared);

    // Takes one second to go from 0.2 to 0.8 along the gradient. At 0.2 the colour is about 0.8
    // red and 0.2 blue, with alpha at 0.9 on its way from 1 to 0.5.
    const Color start = ColorExtend::DOColor(r, ramp, 1.0f, 0.2f, 0.8f);
    ExpectColor(start, ramp.Evaluate(0.2f), "returns the colour at from");
    ASSERT_TRUE(r.hasMaterialInstance()) << "its own material";
    ExpectColor(r.material().color, ramp.Evaluate(0.2f), "set at once");

    world.RunFor(0.5);
    const Color mid = r.material().color;
    // Only bounds are checked at half time, so the test does not fix how far along the gradient
    // the tween should be.
    EXPECT_GT(mid.b, ramp.Evaluate(0.2f).b) << "moved towards blue";
    EXPECT_LT(mid.b, ramp.Evaluate(0.8f).b) << "not there yet";
    // Red falls by as much as blue rises, so their sum stays 1 anywhere on the ramp.
    EXPECT_NEAR(mid.r + mid.b, 1.0f, 1e-3f) << "always a point of the red-blue ramp";
    // Brings the total to 1.1 seconds, a little past the tween's end.
    world.RunFor(0.6);
    ExpectColor(r.material().color, ramp.Evaluate(0.8f), "ends at to");
    ExpectColor(shared->color, engine::colors::white, "the shared material is untouched");
    ExpectColor(other.sharedMaterial()->color, engine::colors::white, "and so is the other renderer");
}

TEST_F(GradientTween, KillingByTheRendererStopsIt) {
    auto& r = world.Spawn("Cube").Add<engine::MeshRenderer>(engine::Mesh::Builtin(engine::PrimitiveType::Box),
                                                            engine::Material::Create("M"));
    ColorExtend::DOColor(r, ramp, 1.0f, 0.0f, 1.0f);
    world.RunFor(0.3);
    EXPECT_TRUE(engine::Tween::IsTweening(&r));
    // The renderer's address identifies the tween, so no handle has to be kept. Kill returns how
    // many it stopped.
    EXPECT_EQ(engine::Tween::Kill(&r), 1);
    const Color stopped = r.material().color;
    // A tween still alive would reach blue within this second, so an unchanged colour shows that
    // it stopped.
    world.RunFor(1.0);
    ExpectColor(r.material().color, stopped, "stays where it was killed");
}

}  // namespace
