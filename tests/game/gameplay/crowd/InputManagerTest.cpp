// The drag marker and the tap service, fed by real fingers: the point marker on its leash, the
// anchor and the drag direction, the rest position on release, and the dead corner for taps.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/gameplay/crowd/TouchScreenDepth.h"
#include "tests/game/gameplay/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using engine::SyntheticInput;
using game::GameStateManager;
using game::InputManager;

// Sets up the two marker images and counts the taps, touch-downs and touch-ups that the manager
// passes on. The markers have different opacities, so a test can tell if one were given the
// other's.
struct Markers : CrowdWorld {
    engine::Image* anchor = nullptr;
    engine::Image* point = nullptr;
    InputManager* input = nullptr;
    int taps = 0, downs = 0, ups = 0;
    engine::Delegate<void()> onTap = [this] { ++taps; };
    engine::Delegate<void()> onDown = [this] { ++downs; };
    engine::Delegate<void()> onUp = [this] { ++ups; };

    Markers() {
        anchor = &MakeMarker("DragAnchor", 0.8f);
        point = &MakeMarker("DragPoint", 0.6f);
        // Placed off centre on purpose: the rest spot keeps the height of -300 but takes 0 for x,
        // which an anchor at x 0 could not show.
        engine::RectTransform::Of(anchor->gameObject())->anchoredPosition({120, -300});
        // Starts from a rate other than 60, so the later check proves that the manager sets it.
        engine::Time::targetFrameRate(30);
        // The images are assigned before the manager is attached, because it reads their opacity
        // and rest spot when it is made.
        input = &AddConfigured<InputManager>(world.Spawn("InputManager"), [&](InputManager& m) {
            m.dragAnchorImg = anchor;
            m.dragPointImg = point;
        });
        InputManager::OnTapHandle.Add(onTap);
        InputManager::OnTouchDown.Add(onDown);
        InputManager::OnTouchUp.Add(onUp);
        world.Step(1);  // Start: the finger library is heard from here on
    }
    engine::Image& MakeMarker(const std::string& name, float alpha) {
        engine::GameObject& g = world.Spawn(name, *canvas->gameObject());
        engine::RectTransform::Of(&g)->sizeDelta({80, 80});
        auto& img = g.Add<engine::Image>();
        img.color({1, 1, 1, alpha});
        // The markers move to where the finger is, so they are kept from catching UI hits meant
        // for what lies below.
        img.raycastTarget(false);
        return img;
    }
    // Holds a finger that went down over world point `from` and is now over `to` (z = 0 plane).
    void Hold(glm::vec2 from, glm::vec2 to) {
        // Press and move take a frame each, and both count: the press frame can already bring the
        // anchor to the start, and the move frame then measures the direction from there. World
        // (0.5, 0) is pixel (590, 960).
        SyntheticInput::Press(FlatCamera::PixelOf(from));
        world.Step(1);
        SyntheticInput::MoveTo(FlatCamera::PixelOf(to));
        world.Step(1);
    }
    void Lift(glm::vec2 at) {
        SyntheticInput::Release(FlatCamera::PixelOf(at));
        world.Step(1);
    }
};

TEST_F(Markers, WhenMadeTheMarkersRememberTheirOpacityAndRestSpot) {
    EXPECT_EQ(InputManager::instance.get(), input);
    EXPECT_FLOAT_EQ(input->dragAnchorImgAlpha(), 0.8f);
    EXPECT_FLOAT_EQ(input->dragPointImgAlpha(), 0.6f);
    EXPECT_EQ(input->dragAnchorOriginal, glm::vec2(0, -300)) << "centred across, at the anchor's height";
    EXPECT_EQ(input->dragAnchorTf.get(), anchor->transform());
    EXPECT_EQ(input->dragPointTf.get(), point->transform());
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
}

// The point marker follows the finger up to 1.5 units from the start and then stays on the line
// towards it. From (1, -1) to (4, 3) the drag is (3, 4), 5 long; scaled by 1.5 / 5 it is (0.9,
// 1.2), so the marker stands at (1.9, 0.2). The speed is 0 or 1 and does not grow with the
// distance.
TEST_F(Markers, AHeldFingerLeashesThePointMarkerAndSetsSpeedAndDirection) {
    struct Case {
        const char* name;
        float minSpeed;
        glm::vec2 from, to;
        float speed;
        glm::vec2 pointAt;  // where the point marker ends up
        bool anchorMoves;
        bool anchorFromRest;  // the anchor first moves on the second frame: the direction starts at its rest
    };
    const Case cases[] = {
        {"a short drag", 0.0f, {0, 0}, {0.5f, 0}, 1, {0.5f, 0}, true, false},
        {"no drag at all still counts with minSpeed 0", 0.0f, {1, 1}, {1, 1}, 1, {1, 1}, true, false},
        {"3 units out stays 1.5 from the start", 0.0f, {0, 0}, {3, 0}, 1, {1.5f, 0}, true, false},
        {"on the line towards the finger", 0.0f, {1, -1}, {4, 3}, 1, {1.9f, 0.2f}, true, false},
        {"under the dead radius", 0.2f, {0, 0}, {0.25f, 0}, 0, {0.25f, 0}, false, false},
        {"past the dead radius", 0.2f, {0, 0}, {0, -0.5f}, 1, {0, -0.5f}, true, true},
    };
    for (const Case& c : cases) {
        GameStateManager::Play();
        // Not a plain distance in world units: at 0.2 a drag of 0.25 still gives speed 0, while
        // one of 0.5 gives 1. The point marker follows the finger in both cases; only the anchor,
        // speed and direction wait for the dead radius.
        input->minSpeed(c.minSpeed);
        // Taken before the press, for two uses: the anchor must still be here after a drag under
        // the dead radius, and the direction is measured from here when the anchor first moves on
        // the second frame.
        const glm::vec3 anchorBefore = anchor->transform()->position();
        Hold(c.from, c.to);
        EXPECT_EQ(input->speed(), c.speed) << c.name;
        EXPECT_EQ(InputManager::Speed(), c.speed) << c.name;
        EXPECT_EQ(InputManager::IsMoving(), c.speed >= 0.15f) << c.name;
        EXPECT_TRUE(Near(point->transform()->position(), glm::vec3(c.pointAt, 0))) << c.name;
        EXPECT_FLOAT_EQ(point->color().a, 0.6f) << c.name;
        if (c.anchorMoves) {
            EXPECT_TRUE(Near(anchor->transform()->position(), glm::vec3(c.from, 0))) << c.name;
            EXPECT_FLOAT_EQ(anchor->color().a, 0.8f) << c.name;
            // Point minus the anchor as it was before this frame: the start when it moved on the
            // press frame already, else its rest spot.
            const glm::vec2 d = c.pointAt - (c.anchorFromRest ? glm::vec2(anchorBefore) : c.from);
            // Screen up becomes world forward: the marker's y difference goes into z and y stays
            // 0. A marker at (1.9, 0.2) with its anchor at (1, -1) gives (0.9, 0, 1.2).
            EXPECT_TRUE(Near(InputManager::Director(), glm::vec3(d.x, 0, d.y))) << c.name;
        } else {
            EXPECT_TRUE(Near(anchor->transform()->position(), anchorBefore))
                << c.name << ": anchor untouched";
            // Rests on an earlier case having ended with a release, so this kind of case should
            // not be moved to the top of the table.
            EXPECT_FLOAT_EQ(anchor->color().a, 0.0f) << c.name << ": still hidden from the last release";
        }
        Lift(c.to);
        EXPECT_EQ(input->speed(), 0.0f) << c.name;
        EXPECT_EQ(input->director, glm::vec3(0)) << c.name;
        for (engine::Image* m : {anchor, point}) {
            // Both markers return to the one rest spot derived from the anchor; the point marker
            // has none of its own.
            EXPECT_EQ(engine::RectTransform::Of(m->gameObject())->anchoredPosition(), glm::vec2(0, -300))
                << c.name;
            EXPECT_EQ(m->color().a, 0.0f) << c.name;
        }
    }
    // The counters run on through the whole table, one press and one release for each of the six
    // cases. Adding a case changes both numbers.
    EXPECT_EQ(downs, 6);
    EXPECT_EQ(ups, 6);
}

TEST_F(Markers, OutsidePlayAHeldFingerMovesNothing) {
    GameStateManager::Idle();
    const glm::vec3 pointBefore = point->transform()->position();
    // In Play this drag would put the point marker at (1, 0) with speed 1.
    Hold({0, 0}, {1, 0});
    EXPECT_EQ(input->speed(), 0.0f);
    EXPECT_TRUE(Near(point->transform()->position(), pointBefore));
    EXPECT_EQ(downs, 1) << "touch-down is heard in any state";
    Lift({1, 0});
    EXPECT_EQ(ups, 1);
}

// A tap is dropped only when both coordinates are inside the corner: (50, 200) and (200, 50) each
// have one outside and get through. The edge is exclusive, so x = 80 already counts as outside.
TEST_F(Markers, TapsOutsideTheDeadCornerAndOnlyInPlayReachTheGame) {
    struct Case {
        const char* name;
        bool play;
        glm::vec2 at;
        int taps;
    };
    const Case cases[] = {
        {"in the corner", true, {50, 50}, 0},
        {"above the corner", true, {50, 200}, 1},
        {"right of the corner", true, {200, 50}, 1},
        {"the corner's edge is outside it", true, {80, 20}, 1},
        {"mid-screen, not playing", false, {500, 500}, 0},
    };
    for (const Case& c : cases) {
        if (c.play)
            GameStateManager::Play();
        else
            GameStateManager::Idle();
        taps = 0;
        SyntheticInput::Tap(c.at);
        // Runs the scripted tap through the world's frames; it has nothing to do with the game
        // state's Play.
        SyntheticInput::Play(world);
        world.Step(1);
        EXPECT_EQ(taps, c.taps) << c.name;
    }
}

TEST_F(Markers, WithoutAnInstanceTheSpeedIsZero) {
    GameStateManager::Play();
    // The finger stays down while the manager is destroyed, so the zeros below come from the
    // missing instance and not from a release.
    Hold({0, 0}, {1, 0});
    ASSERT_EQ(InputManager::Speed(), 1.0f);
    engine::Destroy(input->gameObject());
    world.Step(1);
    EXPECT_EQ(InputManager::Speed(), 0.0f);
    EXPECT_FALSE(InputManager::IsMoving());
    EXPECT_EQ(InputManager::Director(), glm::vec3(0));
    Lift({1, 0});  // the finger library no longer calls the destroyed manager
    // Touch-ups reach OnTouchUp through the manager, so with it gone the count stays at 0 although
    // the finger did lift.
    EXPECT_EQ(ups, 0);
}

// The camera is pitched and turned, so the plane z = 0 is not square to the view and a constant
// depth could not satisfy all three pixels.
TEST(TouchScreenDepth, TheDepthInterceptLiesOnTheCameraRayAndOnThePlane) {
    engine::testing::World world;
    engine::Screen::SetSize(1080, 1920);
    engine::GameObject& g = world.Spawn("Camera");
    g.transform()->position({2, 8, -12});
    g.transform()->eulerAngles({30, 10, 0});
    auto& cam = g.Add<engine::Camera>();
    game::TouchScreenDepth depth;
    for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(100, 300), glm::vec2(1000, 1800)}) {
        const glm::vec3 p = depth.Convert(screen, &cam);
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        const engine::Ray ray = cam.ScreenPointToRay(glm::vec3(screen, 0));
        const glm::vec3 along = glm::normalize(p - ray.origin);
        // The dot product of two unit vectors is near 1 only when they point the same way, so this
        // also rules out a point behind the camera, which would give about -1.
        EXPECT_GT(glm::dot(along, ray.direction), 0.9999f)
            << "on the ray through " << screen.x << ", " << screen.y;
    }
    depth.distance = 5.0f;
    EXPECT_NEAR(depth.Convert({540, 960}, &cam).z, 5.0f, 1e-3f) << "the plane sits at the distance";
    // The same 5 now means something else: the length from the camera along the ray, no longer the
    // plane's z.
    depth.conversion = game::ScreenDepthConversion::FixedDistance;
    const glm::vec3 ahead = depth.Convert({540, 960}, &cam);
    EXPECT_NEAR(glm::length(ahead - g.transform()->position()), 5.0f, 1e-3f);
    depth.conversion = game::ScreenDepthConversion::ScreenPixels;
    EXPECT_EQ(depth.Convert({300, 700}, &cam), glm::vec3(300, 700, 5))
        << "screen pixels keep the finger's pixel whatever the camera (markers on a screen canvas)";
    depth.conversion = game::ScreenDepthConversion::FixedDistance;
    // Clears the main camera too, so there is none to fall back on when null is passed. The pixel
    // comes back unchanged with the distance as its z.
    engine::ScreenToWorld::main(nullptr);
    EXPECT_EQ(depth.Convert({30, 40}, nullptr), glm::vec3(30, 40, 5)) << "no camera: pixels";
    // This test does not use the crowd fixture, so it has to put the screen size back itself.
    engine::Screen::Reset();
}

}  // namespace
}  // namespace crowdtest
