// The path-walking boss through real frames: its guide point walks the path only while the
// player drags, the boss glides after the guide, a strike zone makes it attack for 2.5 seconds
// and then walk on, and the fight's end fells it once.
#include "BossFixture.h"
#include "game/gameplay/bosses/BossBehavior.h"
#include "game/gameplay/crowd/HoldAndDragManager.h"
#include "game/gameplay/events/TouchPanelEventScript.h"

using bosstest::BossRoad;
using game::BossBehavior;
using game::EventID;

namespace {

// Adds to BossRoad what the path walk needs: a drag manager, a guide for the boss to chase and the
// points of the path. The pointers only refer to objects spawned in the world.
struct PathRoad : BossRoad {
    engine::GameObject* guide = nullptr;
    std::vector<engine::GameObject*> points;

    PathRoad() {
        // OnBegin is static, so listeners left by an earlier test would still be called here.
        game::HoldAndDragManager::OnBegin.Clear();
        world.Spawn("Drag").Add<game::HoldAndDragManager>();
    }
    // Runs before BossRoad's destructor and before the world goes, so the static instance is
    // cleared while the world still stands.
    ~PathRoad() override { game::HoldAndDragManager::instance.reset(); }

    BossBehavior& Boss(std::initializer_list<glm::vec3> path, glm::vec3 at = {0, 0, 20}) {
        guide = &world.Spawn("Guide");
        guide->transform()->position(at);
        engine::GameObject& g = world.Spawn("PathBoss");
        // The boss sleeps until its animator, guide and whole path are set, so it does not wake
        // half built.
        g.SetActive(false);
        g.transform()->position(at);
        world.Spawn("Model", g).AddComponent<engine::Animator>()->controller = bosstest::BossAnimator();
        auto* boss = g.AddComponent<BossBehavior>();
        boss->agentTarget = guide->transform();
        for (glm::vec3 p : path) {
            engine::GameObject& point = world.Spawn("PathPoint");
            point.transform()->position(p);
            points.push_back(&point);
            boss->movementPoints.emplace_back(point.transform());
        }
        g.SetActive(true);
        world.Step(1);
        return *boss;
    }
    // Calls the panel's static drag handlers directly, without a synthetic finger; a drag stays on
    // until Drag(false).
    static void Drag(bool on) {
        if (on)
            game::TouchPanelEventScript::OnDragBeginHandle.Invoke(glm::vec3(500, 900, 0));
        else
            game::TouchPanelEventScript::OnDragEndHandle.Invoke(glm::vec3(500, 900, 0));
    }
};

glm::vec3 At(const engine::Component& c) { return c.transform()->position(); }

}  // namespace

TEST_F(PathRoad, WithoutADragTheGuideStaysAndTheBossSettlesOnIt) {
    BossBehavior& boss = Boss({{0, 0, 40}, {4, 0, 60}});
    // About 10.4 m from the guide at z 20, so ending there shows that the boss came to the guide
    // and not the other way round.
    boss.transform()->position(glm::vec3(3, 0, 10));
    world.RunFor(2.0);
    EXPECT_NEAR(glm::length(At(*guide->transform()) - glm::vec3(0, 0, 20)), 0.0f, 1e-4f);
    EXPECT_LT(glm::length(At(boss) - glm::vec3(0, 0, 20)), 0.01f);
    EXPECT_EQ(boss.CurrentState(), boss.moveState);
}

TEST_F(PathRoad, WhileDraggingTheGuideWalksThePathPointByPointAndStopsAtTheLast) {
    BossBehavior& boss = Boss({{0, 0, 32}, {6, 0, 32}});
    Drag(true);
    // 12 m to the first point at 12 m/s.
    world.RunFor(0.5);
    EXPECT_NEAR(guide->transform()->position().z, 26.0f, 0.3f);
    EXPECT_EQ(boss.currentMovementIndex, 0);
    // 1.2 s at 12 m/s is 14.4 m: the 12 m leg is done and about 2.4 m of the 6 m leg is walked.
    world.RunFor(0.7);
    EXPECT_EQ(boss.currentMovementIndex, 1);
    // Dragging stops: the guide waits where it is.
    Drag(false);
    const glm::vec3 held = At(*guide->transform());
    world.RunFor(1.0);
    EXPECT_NEAR(glm::length(At(*guide->transform()) - held), 0.0f, 1e-4f);
    Drag(true);
    // Some 3.6 m remain, about 0.3 s of walking. Index 2 equals the number of points, which means
    // the path is used up.
    world.RunFor(2.0);
    EXPECT_EQ(boss.currentMovementIndex, 2);
    EXPECT_LT(glm::length(At(*guide->transform()) - glm::vec3(6, 0, 32)), 0.1f);
    world.RunFor(1.0);
    EXPECT_LT(glm::length(At(*guide->transform()) - glm::vec3(6, 0, 32)), 0.1f)
        << "it walked past the last point";
    EXPECT_LT(glm::length(At(boss) - glm::vec3(6, 0, 32)), 0.15f);
}

TEST_F(PathRoad, AStrikeZoneMakesItAttackTwoAndAHalfSecondsThenWalkOn) {
    events.Listen({EventID::OnFSMStateEnter});
    BossBehavior& boss = Boss({{0, 0, 40}});
    engine::GameObject& point = world.Spawn("Point");
    game::PostEvent(EventID::OnBossAttack, &point);
    EXPECT_EQ(boss.CurrentState(), boss.atkState);
    EXPECT_EQ(boss.atkState->name(), "AttackFiniteState");
    EXPECT_TRUE(boss.anim->GetBool("Attack"));
    // The checks sit on both sides of the 2.5 s limit: still attacking at 2.4 s, walking again at
    // 2.6 s.
    world.RunFor(2.4);
    EXPECT_EQ(boss.CurrentState(), boss.atkState);
    world.RunFor(0.2);
    EXPECT_EQ(boss.CurrentState(), boss.moveState);
}

TEST_F(PathRoad, TheFightsEndFellsItOnceAndItWalksNoMore) {
    events.Listen({EventID::OnBossDealth});
    BossBehavior& boss = Boss({{0, 0, 60}});
    // This drag is not ended, so the guide still has path ahead when the boss falls, and standing
    // still afterwards comes from the death alone.
    Drag(true);
    world.RunFor(0.5);
    boss.Dealth();
    boss.Dealth();
    const glm::vec3 fell = At(boss);
    world.RunFor(1.0);
    EXPECT_EQ(events.Count(EventID::OnBossDealth), 1);
    EXPECT_TRUE(boss.isDead());
    EXPECT_TRUE(boss.anim->GetBool("Dealth"));
    EXPECT_EQ(boss.gameObject()->layer(), bosstest::kDead);
    EXPECT_NEAR(glm::length(At(boss) - fell), 0.0f, 1e-4f);
}

TEST_F(PathRoad, OnLongFramesTheGuideStillReachesEachPointAndGoesOn) {
    // A slow phone: a tenth of a second a frame, so a frame's stride is longer than the reach.
    BossBehavior& boss = Boss({{0, 0, 27.5f}, {3, 0, 33}, {0, 0, 40}});
    Drag(true);
    // The path is about 21.4 m long, under 2 s of walking, so 4 s of frames leave ample time to
    // finish it.
    for (int i = 0; i < 40; ++i) world.StepFrame(0.1f);
    EXPECT_EQ(boss.currentMovementIndex, 3);
    EXPECT_LT(glm::length(At(*guide->transform()) - glm::vec3(0, 0, 40)), 0.1f);
}
