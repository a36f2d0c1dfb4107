// The swaying boss through real frames: it stands, crosses to one side of the road, stands
// again and crosses back; a strike stops a crossing where it is, and the sway picks up again a
// full stand after the strike is over, heading for the other end.
#include "BossFixture.h"
#include "game/gameplay/bosses/BossController.h"

using bosstest::BossRoad;
using game::BossController;
using game::EventID;

namespace {
float X(const BossController& b) { return b.transform()->position().x; }
}  // namespace

TEST_F(BossRoad, TheSwayStandsFiveSecondsCrossesInOneAndBreathesOneOnTheFarSide) {
    BossController& boss = bosstest::MakeBoss<BossController>(world);
    boss.Move(follow);
    // Where it may be at each moment: at an end, or on the way between (the crossing eases).
    struct Sample {
        float at;
        float lo, hi;
    };
    float now = 0.0f;
    for (Sample s : {Sample{4.9f, 0.0f, 0.0f},
                     {5.5f, 0.5f, 4.9f},
                     {6.05f, 5.0f, 5.0f},
                     {11.95f, 5.0f, 5.0f},
                     {12.5f, -4.9f, 4.9f},
                     {13.05f, -5.0f, -5.0f},
                     {18.95f, -5.0f, -5.0f},
                     {20.05f, 5.0f, 5.0f}}) {
        world.RunFor(s.at - now);
        now = s.at;
        EXPECT_GE(X(boss), s.lo - 1e-3f) << "at " << s.at << " s";
        EXPECT_LE(X(boss), s.hi + 1e-3f) << "at " << s.at << " s";
    }
    EXPECT_EQ(boss.tempMove, 5.0f);
}

TEST_F(BossRoad, AStrikeMidCrossingStopsItWhereItIsAndTheNextCrossingGoesTheOtherWay) {
    engine::GameObject& point = world.Spawn("Point");
    BossController& boss = bosstest::MakeBoss<BossController>(world);
    boss.Move(follow);
    world.RunFor(5.5);
    const float stopped = X(boss);
    ASSERT_GT(stopped, 0.5f);
    ASSERT_LT(stopped, 4.5f);
    game::PostEvent(EventID::OnBossAttack, &point);
    EXPECT_EQ(boss.tfAttack.get(), &point);
    EXPECT_FALSE(boss._autoMove);
    EXPECT_EQ(boss.CurrentState()->name(), "BossAttackFiniteState");
    EXPECT_TRUE(bosstest::Fired(boss, "Attack"));
    world.RunFor(3.0);
    EXPECT_NEAR(X(boss), stopped, 1e-3f) << "the crossing went on after the strike";
    // The strike ends; a full stand, then a crossing to the end it was not heading for.
    game::PostEvent(EventID::OnHidePointAttack);
    world.RunFor(4.9);
    EXPECT_NEAR(X(boss), stopped, 1e-3f);
    world.RunFor(1.2);
    EXPECT_NEAR(X(boss), -5.0f, 1e-3f);
}

TEST_F(BossRoad, TheSwayingBossTrailsTheCrowdsMarkerDownTheRoadButNotAcrossIt) {
    BossController& boss = bosstest::MakeBoss<BossController>(world, nullptr, glm::vec3(0, 0, 20));
    world.RunFor(1.0);
    EXPECT_NEAR(boss.transform()->position().z, 20.0f, 1e-4f) << "no marker yet: it stays";
    follow->transform()->position(glm::vec3(3.0f, 2.0f, 60.0f));
    boss.Move(follow);
    world.RunFor(1.0);
    const glm::vec3 p = boss.transform()->position();
    EXPECT_NEAR(p.z, 60.0f, 0.1f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
}

TEST_F(BossRoad, StoppingTheSwayKeepsACrossingUnderWayAndStartsNoOther) {
    BossController& boss = bosstest::MakeBoss<BossController>(world);
    boss.Move(follow);
    world.RunFor(5.5);
    boss.StopMove();
    EXPECT_FALSE(boss._autoMove);
    world.RunFor(1.0);
    EXPECT_NEAR(X(boss), 5.0f, 1e-3f);
    world.RunFor(10.0);
    EXPECT_NEAR(X(boss), 5.0f, 1e-3f);
}

TEST_F(BossRoad, ADeadSwayingBossStandsStill) {
    BossController& boss = bosstest::MakeBoss<BossController>(world);
    boss.Move(follow);
    world.RunFor(1.0);
    boss.Die();
    world.RunFor(12.0);
    EXPECT_NEAR(X(boss), 0.0f, 1e-4f);
}
