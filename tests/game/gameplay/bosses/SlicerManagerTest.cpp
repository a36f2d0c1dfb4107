// Swipes during the slicing finish: fingers on the real touch panel become straight world
// segments posted as OnSlideDetected, with the trail shown while swiping and cleared after.
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/bosses/SliceData.h"
#include "game/gameplay/bosses/SlicerManager.h"
#include "game/state/InteractType.h"
#include "tests/game/gameplay/crowd/CrowdFixture.h"

namespace slicingtest {
namespace {

using crowdtest::Near;
using engine::SyntheticInput;
using game::EventID;
using game::GameStateManager;
using game::SliceData;
using game::SlicerManager;

struct Swipes : crowdtest::CrowdWorld {
    engine::Camera* cam = nullptr;
    engine::TrailRenderer* trail = nullptr;
    engine::Transform* finger = nullptr;
    SlicerManager* slicer = nullptr;

    Swipes() {
        AddTouchPanel();
        DragThreshold(0);
        // At the origin looking along +z: world points 10 units ahead lie on the plane z = 10.
        // A wide view keeps every swipe below on the screen (a portrait screen 10 units ahead
        // is then about 19 units wide).
        cam = &world.Spawn("TouchCamera").Add<engine::Camera>();
        cam->fieldOfView = 120.0f;
        engine::GameObject& point = world.Spawn("TouchPoint");
        finger = point.transform();
        trail = &point.Add<engine::TrailRenderer>();
        trail->time = 0.4f;
        slicer = &AddConfigured<SlicerManager>(world.Spawn("SlicerManager"), [&](SlicerManager& s) {
            s.touchCamera = cam;
            s.touchPoint = finger;
            s.trail = trail;
        });
        events.Listen({EventID::OnSlideDetected});
        world.Step(1);
    }

    glm::vec2 Pixel(glm::vec2 ground) const {
        const glm::vec2 px(cam->WorldToScreenPoint(glm::vec3(ground, 10.0f)));
        EXPECT_TRUE(px.x > 0 && px.y > 0 && px.x < 1080 && px.y < 1920)
            << "off the screen: " << ground.x << ", " << ground.y;
        return px;
    }
    // Press at the first point, move through the rest a frame each, and lift at the last.
    void Swipe(const std::vector<glm::vec2>& path, bool release = true) {
        SyntheticInput::Press(Pixel(path.front()));
        world.Step(1);
        for (std::size_t i = 1; i < path.size(); ++i) {
            SyntheticInput::MoveTo(Pixel(path[i]));
            world.Step(1);
        }
        if (release) {
            SyntheticInput::Release(Pixel(path.back()));
            world.Step(1);
        }
    }
    std::vector<SliceData> Segments() const {
        std::vector<SliceData> out;
        for (const auto& e : events.Of(EventID::OnSlideDetected)) out.push_back(e.param.As<SliceData>());
        return out;
    }
};

// From `from` in steps of `step` world units towards `dir`, `n` steps.
std::vector<glm::vec2> Line(glm::vec2 from, glm::vec2 dir, float step, int n) {
    std::vector<glm::vec2> out;
    for (int i = 0; i <= n; ++i) out.push_back(from + glm::normalize(dir) * (step * static_cast<float>(i)));
    return out;
}

std::vector<glm::vec2> Then(std::vector<glm::vec2> a, const std::vector<glm::vec2>& b) {
    a.insert(a.end(), b.begin() + 1, b.end());
    return a;
}

// The i-th point of the diagonal swipe below.
glm::vec2 Diag(int i) {
    return glm::vec2(-4.0f) + glm::normalize(glm::vec2(1, 1)) * (0.3f * static_cast<float>(i));
}

TEST_F(Swipes, FingerPathsBecomeSegmentsAtLengthAndTurnRules) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> path;
        std::vector<std::pair<glm::vec2, glm::vec2>> segments;
    };
    const Case cases[] = {
        // Corner two at -4.8 (first point more than 1 from the start); then a segment each
        // time the finger is more than 5 beyond the last corner.
        {"a straight 12-unit swipe",
         Line({-6, 0}, {1, 0}, 0.3f, 40),
         {{{-4.8f, 0}, {0.3f, 0}}, {{0.3f, 0}, {5.4f, 0}}}},
        {"a short straight swipe", Line({-2, 0}, {1, 0}, 0.3f, 12), {}},
        {"a diagonal swipe", Line({-4, -4}, {1, 1}, 0.3f, 40), {{Diag(4), Diag(21)}, {Diag(21), Diag(38)}}},
        // Right to x = 0, then up at 45 degrees: the direction from the corner at -1.8 turns
        // past 10 degrees at the second step up, long before 5 units.
        {"a bend of 45 degrees",
         Then(Line({-3, 0}, {1, 0}, 0.3f, 10), Line({0, 0}, {1, 1}, 0.3f, 2)),
         {{{-1.8f, 0}, {0.3f * 2 / 1.4142f, 0.3f * 2 / 1.4142f}}}},
        // Turning back and forth under 1 unit from the last corner changes nothing.
        {"jitter near the last corner",
         Then(Then(Line({-3, 0}, {1, 0}, 0.3f, 4), Line({-1.8f, 0}, {0, 1}, 0.3f, 3)),
              Line({-1.8f, 0.9f}, {0, -1}, 0.3f, 3)),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.Clear();
        GameStateManager::Finishing(game::InteractType::FinishBoss);
        Swipe(c.path);
        const auto got = Segments();
        ASSERT_EQ(got.size(), c.segments.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(Near(got[i].begin, glm::vec3(c.segments[i].first, 10.0f), 2e-3f)) << "segment " << i;
            EXPECT_TRUE(Near(got[i].end, glm::vec3(c.segments[i].second, 10.0f), 2e-3f)) << "segment " << i;
        }
        EXPECT_TRUE(slicer->points.empty());
        GameStateManager::Play();
    }
}

TEST_F(Swipes, OnlyTheFinishingStateCounts) {
    GameStateManager::Play();
    Swipe(Line({-6, 0}, {1, 0}, 0.3f, 40));
    EXPECT_EQ(events.Count(EventID::OnSlideDetected), 0);

    // A swipe begun before the finish has no first corner: it draws and posts nothing until the
    // next press.
    Swipe(Line({-6, 0}, {1, 0}, 0.3f, 10), false);
    GameStateManager::Finishing(game::InteractType::FinishBoss);
    world.Step(1);
    for (const glm::vec2& p : Line({-3, 0}, {1, 0}, 0.3f, 30)) {
        SyntheticInput::MoveTo(Pixel(p));
        world.Step(1);
        EXPECT_FALSE(trail->enabled());
    }
    SyntheticInput::Release(Pixel({6, 0}));
    world.Step(1);
    EXPECT_EQ(events.Count(EventID::OnSlideDetected), 0);

    Swipe(Line({-6, 0}, {1, 0}, 0.3f, 40));
    EXPECT_EQ(events.Count(EventID::OnSlideDetected), 2);
}

TEST_F(Swipes, TheTrailFollowsTheFingerWhileSwipingAndIsClearedAfter) {
    GameStateManager::Finishing(game::InteractType::FinishBoss);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Swipe(Line({-6, 0}, {1, 0}, 0.3f, 20), false);
        EXPECT_TRUE(trail->enabled());
        EXPECT_FLOAT_EQ(trail->time, 0.4f);
        EXPECT_GT(trail->positionCount(), 2);
        EXPECT_TRUE(Near(finger->position(), glm::vec3(0, 0, 10), 2e-3f));
        SyntheticInput::Release(Pixel({0, 0}));
        world.Step(1);
        EXPECT_FALSE(trail->enabled());
        EXPECT_EQ(trail->positionCount(), 0);
        EXPECT_FLOAT_EQ(trail->time, 0.0f);
    }
    // A press alone hides the trail, in any state.
    GameStateManager::Play();
    trail->enabled(true);
    SyntheticInput::Press(Pixel({0, 0}));
    world.Step(1);
    EXPECT_FALSE(trail->enabled());
    SyntheticInput::Release(Pixel({0, 0}));
    world.Step(1);
}

TEST_F(Swipes, ADisabledSlicerHearsNoFinger) {
    GameStateManager::Finishing(game::InteractType::FinishBoss);
    slicer->enabled(false);
    Swipe(Line({-6, 0}, {1, 0}, 0.3f, 40));
    EXPECT_EQ(events.Count(EventID::OnSlideDetected), 0);
    slicer->enabled(true);
    Swipe(Line({-6, 0}, {1, 0}, 0.3f, 40));
    EXPECT_EQ(events.Count(EventID::OnSlideDetected), 2);
}

}  // namespace
}  // namespace slicingtest

namespace slicingtest {
namespace {

// The shipped rig: its tracker finds its trail and touch point, and without a camera of its
// own follows the scene's main camera.
struct SwipeRig : Swipes {
    SlicerManager* rigSlicer = nullptr;
    engine::TrailRenderer* rigTrail = nullptr;

    SwipeRig() {
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        engine::InstallContent(world, THRONG_CONTENT_DIR);
        slicer->enabled(false);
        std::string error;
        auto prefab = engine::Resources::LoadPrefab("prefabs/SwipeSlicer", &error);
        EXPECT_TRUE(prefab) << error;
        if (!prefab) return;
        engine::GameObject* rig = engine::Instantiate(*prefab);
        rigSlicer = rig->GetComponent<SlicerManager>();
        rigTrail = rig->GetComponentInChildren<engine::TrailRenderer>();
        world.Step(1);
    }
};

TEST_F(SwipeRig, TracksSwipesWithItsOwnTrailThroughTheMainCamera) {
    ASSERT_TRUE(rigSlicer && rigTrail);
    EXPECT_EQ(rigSlicer->trail.get(), rigTrail);
    EXPECT_EQ(rigSlicer->touchPoint.get(), rigTrail->transform());
    EXPECT_EQ(rigSlicer->touchCamera.get(), nullptr);
    EXPECT_FLOAT_EQ(rigSlicer->trailTime, rigTrail->time);
    ASSERT_EQ(engine::Camera::main(), cam);

    GameStateManager::Finishing(game::InteractType::FinishBoss);
    Swipe(Line({-6, 0}, {1, 0}, 0.3f, 30), false);
    EXPECT_TRUE(rigTrail->enabled());
    EXPECT_TRUE(Near(rigTrail->transform()->position(), glm::vec3(3, 0, 10), 2e-3f));
    SyntheticInput::Release(Pixel({3, 0}));
    world.Step(1);
    EXPECT_FALSE(rigTrail->enabled());
    ASSERT_EQ(Segments().size(), 1u);
    EXPECT_TRUE(Near(Segments()[0].begin, glm::vec3(-4.8f, 0, 10), 2e-3f));
}

}  // namespace
}  // namespace slicingtest
