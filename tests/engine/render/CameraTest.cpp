/*
 * Checks the camera's conversions between screen and world against each other, against its
 * view-projection matrix and against plain trigonometry, then checks which camera counts as the
 * main one. The geometry tests take their cameras from a shared table of positions, angles, screen
 * sizes and rects, and build each through Make, which also sets the global screen size. Screen
 * points carry pixels in x and y and depth along the camera's forward axis in z.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/input/ScreenToWorld.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// Angles are in degrees and fov is the vertical field of view. The rect is x, y, width and height
// as fractions of the screen: {0.5, 0, 0.5, 1} on 800 by 600 covers pixels 400 to 800 across and
// the full height.
struct CameraCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;
    float fov;
    int screenW, screenH;
    glm::vec4 rect;
};

const CameraCase kCameras[] = {
    {"at origin, portrait", {0, 0, 0}, {0, 0, 0}, 60, 540, 960, {0, 0, 1, 1}},
    {"follow camera, pitched down", {0, 8, -10}, {30, 0, 0}, 50, 1080, 1920, {0, 0, 1, 1}},
    {"yawed and rolled, landscape", {3, -2, 5}, {10, 135, 20}, 75, 1280, 720, {0, 0, 1, 1}},
    {"right half of the screen", {1, 2, 3}, {-15, 40, 0}, 40, 800, 600, {0.5f, 0, 0.5f, 1}},
};

class CameraMath : public ::testing::Test {
protected:
    // Cameras from earlier calls stay in the world, so tests that loop use the returned reference
    // and not Camera::main().
    Camera& Make(const CameraCase& c) {
        Screen::SetSize(c.screenW, c.screenH);
        GameObject& g = world.Spawn("Camera");
        g.transform()->position(c.position);
        g.transform()->eulerAngles(c.euler);
        auto& cam = g.Add<Camera>();
        cam.fieldOfView = c.fov;
        cam.rect = c.rect;
        return cam;
    }
    // The screen size is static state that outlives the fixture, so without this the next test
    // would inherit it.
    void TearDown() override { Screen::Reset(); }
    testing::World world;
};

TEST_F(CameraMath, ScreenAndWorldPointsRoundTrip) {
    const glm::vec3 screenPoints[] = {
        {0, 0, 1}, {100, 700, 5}, {270, 480, 0.5f}, {539, 959, 40}, {400, 20, 300}};
    for (const auto& c : kCameras) {
        Camera& cam = Make(c);
        for (glm::vec3 s : screenPoints) {
            s.x += cam.pixelRect().x;  // keep the point inside this camera's rect
            const glm::vec3 point = cam.ScreenToWorldPoint(s);
            const glm::vec3 back = cam.WorldToScreenPoint(point);
            EXPECT_NEAR(back.x, s.x, 1e-2f) << c.name;
            EXPECT_NEAR(back.y, s.y, 1e-2f) << c.name;
            // The tolerance grows with depth, since float error does too: 0.0005 at depth 0.5 and
            // 0.3 at depth 300.
            EXPECT_NEAR(back.z, s.z, 1e-3f * s.z) << c.name;
            // z is the depth along the camera's forward, not the distance along the ray.
            EXPECT_NEAR(glm::dot(point - cam.transform()->position(), cam.transform()->forward()), s.z,
                        1e-3f * s.z)
                << c.name;
        }
    }
}

TEST_F(CameraMath, WorldToScreenAgreesWithTheMatricesTheRendererUses) {
    const glm::vec3 worldPoints[] = {{0, 0, 10}, {2, 1, 6}, {-3, 4, 20}, {5, -1, 8}};
    for (const auto& c : kCameras) {
        Camera& cam = Make(c);
        const glm::vec4 r = cam.pixelRect();
        for (glm::vec3 w : worldPoints) {
            // Put the point in front of this camera first.
            w = cam.transform()->TransformPoint(w);
            const glm::vec4 clip = cam.viewProjectionMatrix() * glm::vec4(w, 1.0f);
            ASSERT_GT(clip.w, 0.0f) << c.name;
            // Dividing by w gives -1 to 1 across the rect, which is then mapped to pixels. In the
            // right-half camera an x of 0 lands at 400 + 0.5 * 400 = 600.
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            const glm::vec2 pixels(r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w);
            const glm::vec3 s = cam.WorldToScreenPoint(w);
            EXPECT_NEAR(s.x, pixels.x, 1e-2f) << c.name;
            EXPECT_NEAR(s.y, pixels.y, 1e-2f) << c.name;
        }
    }
}

TEST_F(CameraMath, RaysStartOnTheNearPlaneAndPassThroughScreenPoints) {
    for (const auto& c : kCameras) {
        Camera& cam = Make(c);
        const glm::vec4 r = cam.pixelRect();
        // Off centre by different amounts on each axis, so a swapped or mirrored axis would show.
        const glm::vec3 s(r.x + r.z * 0.3f, r.y + r.w * 0.8f, 0.0f);
        const Ray ray = cam.ScreenPointToRay(s);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        const glm::vec3 eye = cam.transform()->position();
        const glm::vec3 fwd = cam.transform()->forward();
        // Measured along forward, because off-centre rays start farther from the eye than the near
        // distance.
        EXPECT_NEAR(glm::dot(ray.origin - eye, fwd), cam.nearClipPlane, 1e-4f) << c.name;
        for (float depth : {1.0f, 10.0f, 100.0f}) {
            const glm::vec3 p = cam.ScreenToWorldPoint(glm::vec3(s.x, s.y, depth));
            // The distance from p to the ray's line is zero.
            const glm::vec3 toP = p - ray.origin;
            const float along = glm::dot(toP, ray.direction);
            EXPECT_GT(along, 0.0f) << c.name;
            // Removing the part of toP that runs along the ray leaves its perpendicular offset,
            // which is zero when the point lies on the ray.
            EXPECT_NEAR(glm::length(toP - ray.direction * along), 0.0f, 1e-3f * depth) << c.name;
        }
        // The centre of the rect looks straight ahead.
        const Ray centre = cam.ScreenPointToRay(glm::vec3(r.x + r.z * 0.5f, r.y + r.w * 0.5f, 0));
        EXPECT_NEAR(glm::dot(centre.direction, fwd), 1.0f, 1e-5f) << c.name;
    }
}

TEST_F(CameraMath, TheScreenEdgesSpanTheFieldOfView) {
    // This camera sits unrotated at the origin, so world coordinates are camera coordinates and a
    // field of view of 60 puts the edges at 30 degrees up and down. At depth 1 that is a half
    // height of about 0.577 and a half width of about 0.325.
    Camera& cam = Make(kCameras[0]);
    const glm::vec3 top = cam.ScreenToWorldPoint({270, 960, 1});
    const glm::vec3 bottom = cam.ScreenToWorldPoint({270, 0, 1});
    EXPECT_NEAR(glm::degrees(std::atan2(top.y, top.z)), 30.0f, 1e-3f);
    EXPECT_NEAR(glm::degrees(std::atan2(bottom.y, bottom.z)), -30.0f, 1e-3f);
    // Portrait: the half width is the half height times 540/960.
    const glm::vec3 right = cam.ScreenToWorldPoint({540, 480, 1});
    EXPECT_NEAR(right.x, top.y * 540.0f / 960.0f, 1e-5f);
    EXPECT_GT(right.x, 0.0f) << "+x is to the right of a camera looking along +z";
}

TEST_F(CameraMath, MainIsTheTaggedCameraAndDrivesScreenToWorld) {
    auto& first = world.Spawn("A").Add<Camera>();
    // With no tagged camera, an untagged one serves as main.
    EXPECT_EQ(Camera::main(), &first);
    GameObject& tagged = world.Spawn("B");
    tagged.tag("MainCamera");
    auto& main = tagged.Add<Camera>();
    EXPECT_EQ(Camera::main(), &main);
    EXPECT_EQ(ScreenToWorld::main(), &main);
    // Deactivating the object takes its camera out of the choice, just as disabling the component
    // does below, and main falls back to the untagged one.
    tagged.SetActive(false);
    EXPECT_EQ(Camera::main(), &first);
    EXPECT_EQ(ScreenToWorld::main(), &first);
    first.enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(ScreenToWorld::main(), nullptr);
}

}  // namespace
}  // namespace engine
