// The slicing finish's counting and its cuts: seven cuts win, a swipe through thin air counts a
// quarter, one stroke does not count twice within 0.2 real seconds, the health bar shows whole
// cuts, and a cut body falls apart in two halves that fly off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/bosses/BladeModeScript.h"
#include "game/gameplay/bosses/SliceData.h"
#include "game/state/InteractType.h"
#include "tests/game/gameplay/bosses/BossFinishFixture.h"
#include "tests/support/CaseNames.h"

namespace {

using bossfinish::BossFight;
using game::EventID;
using game::GameStateManager;

constexpr int kSliceable = 18;  // the stand-in body's layer
constexpr glm::vec3 kBody{0.0f, 1.5f, 20.0f};

struct Blade : BossFight {
    game::BladeModeScript* blade = nullptr;

    Blade() {
        // The blade as the slicing stages carry it: its plane a little down the stroke, the search
        // box reaching through the depth of the scene.
        engine::GameObject& owner = world.Spawn("Bosses");
        engine::GameObject& cut = world.Spawn("Blade", owner);
        engine::GameObject& plane = world.Spawn("CutPlane", cut);
        plane.transform()->localPosition(glm::vec3(3.0f, 0.0f, 0.0f));
        plane.transform()->localScale(glm::vec3(6.0f, 1.0f, 8.0f));
        blade = owner.AddComponent<game::BladeModeScript>();
        blade->cutObject = cut.transform();
        blade->cutPlane = plane.transform();
        blade->layerMask = (1 << kSliceable) | (1 << game::BladeModeScript::kHullLayer);
        events.Listen({EventID::OnUpDateHpBoss, EventID::OnBossDealth, EventID::OnInActiveUIKillBoss});
        GameStateManager::Finishing(game::InteractType::FinishBoss);
    }

    // A pillar the blade can find; with `mesh` it can also be cut in two.
    engine::GameObject& Body(bool mesh) {
        engine::GameObject& g = world.Spawn("Body");
        g.layer(kSliceable);
        g.transform()->position(kBody);
        auto* box = g.AddComponent<engine::BoxCollider>();
        box->size = glm::vec3(1.0f, 3.0f, 1.0f);
        if (mesh)
            g.AddComponent<engine::MeshRenderer>()->mesh(
                engine::Mesh::CreateBox(glm::vec3(1.0f, 3.0f, 1.0f)));
        world.Step(1);
        return g;
    }

    // One stroke down the screen at world x `x`, just in front of the body.
    void Stroke(float x) {
        game::PostEvent(EventID::OnSlideDetected,
                        game::SliceData{glm::vec3(x, 5.0f, 18.0f), glm::vec3(x, -1.0f, 18.0f)});
    }
    static constexpr float kHit = 0.0f;
    static constexpr float kMiss = 4.0f;
};

// A stroke: does it cross the body, and how many real seconds after the previous one.
struct Stroke {
    bool hits;
    float after;
};
struct CountCase {
    const char* name;
    std::vector<Stroke> strokes;
    float countSwipe;              // after every stroke
    int winsAt;                    // the stroke (from 1) whose segment first posts OnBossDealth; 0: none
    int wins;                      // OnBossDealth posts in all
    std::vector<int> healthShown;  // curent of each health record
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
struct Counting : Blade, ::testing::WithParamInterface<CountCase> {};

std::vector<Stroke> Repeat(std::vector<Stroke> a, int times) {
    std::vector<Stroke> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), a.begin(), a.end());
    return out;
}

TEST_P(Counting, CountsCutsAndMissesAndWinsAtTheTotal) {
    const CountCase& c = GetParam();
    Body(false);
    world.RunFor(0.5);  // past the first cooldown after start-up
    int wonAt = 0;
    for (size_t i = 0; i < c.strokes.size(); ++i) {
        world.RunFor(c.strokes[i].after);
        Stroke(c.strokes[i].hits ? kHit : kMiss);
        if (!wonAt && events.Count(EventID::OnBossDealth) > 0) wonAt = static_cast<int>(i) + 1;
    }
    EXPECT_FLOAT_EQ(blade->countSwipe, c.countSwipe);
    EXPECT_EQ(wonAt, c.winsAt);
    EXPECT_EQ(events.Count(EventID::OnBossDealth), c.wins);
    std::vector<int> shown;
    for (auto [curent, maxHp] : events.Health()) {
        EXPECT_EQ(maxHp, 7);
        shown.push_back(curent);
    }
    EXPECT_EQ(shown, c.healthShown);
    EXPECT_EQ(events.Count(EventID::OnInActiveUIKillBoss), static_cast<int>(c.strokes.size()))
        << "each stroke hides the hint";
}

INSTANTIATE_TEST_SUITE_P(
    SlicingFinish, Counting,
    ::testing::Values(
        CountCase{"seven cuts win", Repeat({{true, 0.3f}}, 7), 7.0f, 7, 1, {1, 2, 3, 4, 5, 6, 7}},
        CountCase{"six cuts and four misses win",
                  {{true, 0.3f},
                   {false, 0.05f},
                   {true, 0.3f},
                   {true, 0.3f},
                   {false, 0.05f},
                   {false, 0.05f},
                   {true, 0.3f},
                   {true, 0.3f},
                   {false, 0.05f},
                   {true, 0.3f}},
                  7.0f,
                  10,
                  1,
                  {1, 2, 3, 4, 5, 7}},
        CountCase{"six cuts alone do not", Repeat({{true, 0.3f}}, 6), 6.0f, 0, 0, {1, 2, 3, 4, 5, 6}},
        CountCase{"a cut 0.1 real seconds after one is not counted",
                  {{true, 0.3f}, {true, 0.1f}, {true, 0.3f}},
                  2.0f,
                  0,
                  0,
                  {1, 2}},
        CountCase{"a cut 0.25 real seconds after one is", {{true, 0.3f}, {true, 0.25f}}, 2.0f, 0, 0, {1, 2}},
        CountCase{"misses have no cooldown", Repeat({{false, 0.0f}}, 4), 1.0f, 0, 0, {}},
        CountCase{"the bar shows whole cuts",
                  {{false, 0.3f}, {true, 0.3f}, {true, 0.3f}, {true, 0.3f}},
                  3.25f,
                  0,
                  0,
                  {1, 2, 3}},
        CountCase{"every stroke past the total wins again",
                  Repeat({{true, 0.3f}}, 9),
                  9.0f,
                  7,
                  3,
                  {1, 2, 3, 4, 5, 6, 7, 8, 9}}),
    testnames::ByName{});

TEST_F(Blade, TheCooldownIsRealTimeInSlowMotion) {
    struct Case {
        float gapRealSeconds;
        float countAfterTwo;
    };
    Body(false);
    world.RunFor(0.5);
    engine::Time::timeScale(0.5f);  // the finish's slow motion: 0.2 real seconds are 0.1 of game time
    for (const Case c : {Case{0.15f, 1.0f}, Case{0.25f, 2.0f}}) {
        SCOPED_TRACE(c.gapRealSeconds);
        blade->countSwipe = 0.0f;
        world.RunFor(0.5);
        Stroke(kHit);
        world.RunFor(c.gapRealSeconds);  // the test world's frames are real seconds
        Stroke(kHit);
        EXPECT_FLOAT_EQ(blade->countSwipe, c.countAfterTwo);
    }
}

TEST_F(Blade, SwipesCountOnlyDuringTheFinish) {
    Body(false);
    world.RunFor(0.5);
    GameStateManager::WaitComplete();
    Stroke(kHit);
    EXPECT_EQ(blade->countSwipe, 0.0f);
    EXPECT_EQ(events.Count(EventID::OnInActiveUIKillBoss), 0);
}

TEST_F(Blade, TheAutoWinCutsOnlyWhenNothingWasSwiped) {
    struct Case {
        const char* before;  // strokes before the auto-win: h a cut, m a miss
        float countAfter;
        bool autoCut;
    };
    for (const Case c :
         {Case{"", 1.0f, true}, Case{"h", 1.0f, false}, Case{"m", 0.25f, false}, Case{"mm", 0.5f, false}}) {
        SCOPED_TRACE(std::string("strokes: ") + c.before);
        blade->countSwipe = 0.0f;
        engine::GameObject& body = Body(false);
        world.RunFor(0.5);
        for (const char* s = c.before; *s; ++s) {
            Stroke(*s == 'h' ? kHit : kMiss);
            world.RunFor(0.3);
        }
        // The manager's auto-win names the boss's first child: the feet the body stands on.
        engine::GameObject& feet = world.Spawn("Center");
        feet.transform()->position(kBody - glm::vec3(0.0f, 1.5f, 0.0f));
        game::PostEvent(EventID::OnAutoWin, &feet);
        EXPECT_FLOAT_EQ(blade->countSwipe, c.countAfter);
        engine::Transform* cut = blade->cutObject.get();
        const bool placed =
            glm::distance(cut->position(), feet.transform()->position() + glm::vec3(0, 2.5f, 0)) < 1e-4f;
        EXPECT_EQ(placed, c.autoCut) << "the blade goes 2.5 above the feet only for the automatic cut";
        if (c.autoCut) {
            EXPECT_NEAR(glm::dot(cut->right(), glm::normalize(glm::vec3(1.0f))), 1.0f, 1e-4f)
                << "aimed up and across";
        }
        engine::Destroy(&body);
        engine::Destroy(&feet);
        cut->position(glm::vec3(0.0f, -50.0f, 0.0f));
        world.Step(1);
    }
}

TEST_F(Blade, ACutSplitsTheBodyIntoTwoHalvesThatFlyApart) {
    engine::GameObject& body = Body(true);
    world.RunFor(0.5);
    const engine::Handle<engine::GameObject> original(&body);
    Stroke(kHit);
    world.Step(1);
    EXPECT_FALSE(original) << "the cut body is replaced by its halves";
    std::vector<engine::GameObject*> halves;
    for (const auto& g : world.objects())
        if (g->name().rfind("Body ", 0) == 0) halves.push_back(g.get());
    ASSERT_EQ(halves.size(), 2u);
    for (engine::GameObject* h : halves) {
        EXPECT_EQ(h->layer(), game::BladeModeScript::kHullLayer);
        auto* rb = h->GetComponent<engine::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->interpolation, engine::RigidbodyInterpolation::Interpolate);
        EXPECT_NE(h->GetComponent<engine::Collider>(), nullptr);
    }
    const float before =
        glm::distance(halves[0]->transform()->position(), halves[1]->transform()->position());
    world.RunFor(0.3);
    const glm::vec3 a = halves[0]->transform()->position(), b = halves[1]->transform()->position();
    EXPECT_GT(std::abs(a.x - b.x), before + 0.5f) << "pushed apart across the cut";
}

}  // namespace
