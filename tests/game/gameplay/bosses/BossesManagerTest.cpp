// The boss fight's frame through real frames: the entrance when play starts (and not again after
// a pause), the finish with its camera and health bar, a blow per press, and the auto-win
// countdown that only a press made during the finish holds back.
#include <cmath>
#include <optional>

#include "BossFixture.h"
#include "engine/core/Prefab.h"
#include "engine/input/Input.h"
#include "game/gameplay/bosses/BossSlicingFinish.h"
#include "game/gameplay/events/MessageHP.h"

using bosstest::BossRoad;
using engine::SyntheticInput;
using game::Boss;
using game::BossesManager;
using game::EventID;
using game::GameStateManager;

namespace {
constexpr glm::vec2 kFinger{540, 900};
}

TEST_F(BossRoad, AutoWinCountsTenSecondsOfFingerOffFromTheFinishOrFromTheLastRelease) {
    struct Case {
        const char* name;
        bool downBeforeFinish;
        float pressAt;    // seconds into the finish; < 0: no press
        float releaseAt;  // < 0: held to the end
        float runFor;
        // Seconds after the finish; empty means the boss must outlive the whole run.
        std::optional<float> diesAt;
    };
    // The count starts again only from the release of a press made during the finish: 12 + 10 = 22
    // s. A finger already down at the finish changes nothing, and one pressed at 9 s and held
    // stops the count, so 40 s pass without a win.
    const Case cases[] = {
        {"no touch", false, -1, -1, 14, 10.0f},
        {"finger down since before the finish", true, -1, -1, 14, 10.0f},
        {"press at 9 s, held", false, 9, -1, 40, std::nullopt},
        {"press at 9 s, release at 12 s", false, 9, 12, 26, 22.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the log is stopped, emptied and started again to keep
        // each case's counts its own.
        events.Stop();
        events.Clear();
        events.Listen({EventID::OnBossDealth, EventID::OnAutoWin, EventID::OnInActiveUIKillBoss});
        Boss& boss = bosstest::MakeBoss<Boss>(world);
        BossesManager& manager = Manager(&boss);
        GameStateManager::Play();
        world.Step(2);
        // The two frames let the press take effect while play is still on, so the finish finds the
        // finger already down and not newly pressed.
        if (c.downBeforeFinish) {
            SyntheticInput::Press(kFinger);
            world.Step(2);
        }
        Finish();
        const float start = engine::Time::time();
        bool pressed = false, released = false;
        // Stepping single frames puts the press and the release on the first frame at or past
        // their times. The flags keep each to one call, and the 0.05 s tolerance below allows for
        // the frame's delay.
        while (engine::Time::time() - start < c.runFor) {
            const float t = engine::Time::time() - start;
            if (c.pressAt >= 0 && !pressed && t >= c.pressAt) {
                SyntheticInput::Press(kFinger);
                pressed = true;
            }
            if (c.releaseAt >= 0 && !released && t >= c.releaseAt) {
                SyntheticInput::Release(kFinger);
                released = true;
            }
            world.Step(1);
        }
        const auto deaths = events.Of(EventID::OnBossDealth);
        if (c.diesAt) {
            ASSERT_EQ(deaths.size(), 1u);
            EXPECT_NEAR(deaths[0].time - start, *c.diesAt, 0.05f);
            EXPECT_TRUE(boss.isDead());
            EXPECT_EQ(events.Count(EventID::OnAutoWin), 1);
            EXPECT_EQ(events.Count(EventID::OnInActiveUIKillBoss), 1);
            // The auto-win aims at the boss's first child.
            EXPECT_EQ(events.Of(EventID::OnAutoWin)[0].param.gameObject(),
                      boss.transform()->GetChild(0)->gameObject());
        } else {
            EXPECT_TRUE(deaths.empty());
            EXPECT_FALSE(boss.isDead());
        }
        // Lifts a finger the case may have left down, then goes back to idle and removes this boss
        // and manager, so the next case begins its own play with its own pair.
        SyntheticInput::Release(kFinger);
        world.Step(2);
        GameStateManager::Idle();
        engine::Destroy(boss.gameObject());
        engine::Destroy(manager.gameObject());
        world.Step(1);
    }
}

TEST_F(BossRoad, EachPressOfTheFinishIsOneBlowWhateverItsLength) {
    events.Listen({EventID::OnAttackBoss});
    Boss& boss = bosstest::MakeBoss<Boss>(world);
    Manager(&boss);
    GameStateManager::Play();
    world.Step(2);
    // A press before the finish is no blow.
    SyntheticInput::Tap(kFinger);
    // Played out before Finish(), so this tap is over by the time presses count as blows.
    SyntheticInput::Play(world);
    Finish();
    // Holds of 1, 5, 40 and 200 frames, three quiet frames apart, are four presses and so four
    // blows. Counting held frames, or the earlier tap, would give more.
    for (int frames : {1, 5, 40, 200}) {
        SyntheticInput::Hold(kFinger, frames);
        SyntheticInput::Wait(3);
    }
    SyntheticInput::Play(world);
    world.Step(2);
    const auto blows = events.Of(EventID::OnAttackBoss);
    ASSERT_EQ(blows.size(), 4u);
    for (const auto& b : blows) EXPECT_EQ(b.param.gameObject(), boss.gameObject());
}

TEST_F(BossRoad, TheFinishZoomsOnTheBossAndFillsItsHealthBar) {
    events.Listen({EventID::OnZoomCam, EventID::OnUpDateHpBoss});
    Boss& boss = bosstest::MakeBoss<Boss>(world);
    // Becomes the bar's maxHp, while curent starts at 0, as the health record below shows.
    boss.countTackeDamage = 9;
    Manager(&boss);
    GameStateManager::Play();
    world.Step(2);
    // Another finish (the enemy finale) is not the boss's.
    GameStateManager::Finishing(game::InteractType::FinishGame);
    world.Step(2);
    EXPECT_EQ(events.Count(EventID::OnZoomCam), 0);
    // Back to play first, so the boss's finish starts from play and not from the other finish.
    GameStateManager::Play();
    Finish();
    ASSERT_EQ(events.Count(EventID::OnZoomCam), 1);
    EXPECT_EQ(events.Of(EventID::OnZoomCam)[0].param.gameObject(), boss.tfCamFinishBoss->gameObject());
    ASSERT_EQ(events.Count(EventID::OnUpDateHpBoss), 1);
    const game::MessageHP hp = events.Of(EventID::OnUpDateHpBoss)[0].param.As<game::MessageHP>();
    EXPECT_EQ(hp.maxHp, 9);
    EXPECT_EQ(hp.curent, 0);
}

TEST_F(BossRoad, ResumingFromPauseDoesNotReplayTheEntrance) {
    events.Listen({EventID::OnStartActionBoss});
    Boss& boss = bosstest::MakeBoss<Boss>(world);
    BossesManager& manager = Manager(&boss);
    // Set aside so the entrance has a slide to show: half a second in, x lies between 50 and 0,
    // and the pause catches it midway.
    manager.transform()->position(glm::vec3(50.0f, 0.0f, 0.0f));
    GameStateManager::Play();
    world.RunFor(0.5);
    ASSERT_EQ(events.Count(EventID::OnStartActionBoss), 1);
    EXPECT_EQ(events.Of(EventID::OnStartActionBoss)[0].param.gameObject(), follow);
    EXPECT_TRUE(boss._autoMove);
    const float midSlide = manager.transform()->position().x;
    EXPECT_GT(midSlide, 0.0f);
    EXPECT_LT(midSlide, 50.0f);
    GameStateManager::Pause();
    world.Step(2);
    GameStateManager::Play();
    // Time enough for the rest of the slide: it goes on to 0 while the count stays at one, so
    // resuming neither restarts the entrance nor drops it.
    world.RunFor(2.0);
    EXPECT_EQ(events.Count(EventID::OnStartActionBoss), 1);
    EXPECT_NEAR(manager.transform()->position().x, 0.0f, 1e-3f);
}

TEST_F(BossRoad, AnInactiveBossIsNotMovedButTheEntranceStillPlays) {
    events.Listen({EventID::OnStartActionBoss});
    Boss& boss = bosstest::MakeBoss<Boss>(world);
    Manager(&boss);
    boss.gameObject()->SetActive(false);
    GameStateManager::Play();
    world.Step(1);
    EXPECT_EQ(events.Count(EventID::OnStartActionBoss), 1);
    // A normal entrance leaves _autoMove true, as the pause test checks, so false here shows the
    // inactive boss was left alone.
    EXPECT_FALSE(boss._autoMove);
}

TEST_F(BossRoad, DyingTwiceTellsTheCrowdOnce) {
    events.Listen({EventID::OnBossDealth});
    engine::GameObject& holder = world.Spawn("Holder");
    // With the holder at z 10 and the boss at world z 30, its local z is 20. Leaving the holder
    // with the local position kept would put it at world z 20 and fail the check below.
    holder.transform()->position(glm::vec3(3.0f, 0.0f, 10.0f));
    Boss& boss = bosstest::MakeBoss<Boss>(world, holder.transform(), glm::vec3(3.0f, 0.0f, 30.0f));
    boss.Die();
    boss.Die();
    world.Step(1);
    EXPECT_EQ(events.Count(EventID::OnBossDealth), 1);
    EXPECT_TRUE(boss.isDead());
    EXPECT_EQ(boss.gameObject()->layer(), bosstest::kDead);
    // Off its holder, where it stood.
    EXPECT_EQ(boss.transform()->parent(), nullptr);
    EXPECT_NEAR(boss.transform()->position().z, 30.0f, 1e-4f);
    EXPECT_EQ(boss.CurrentState()->name(), "BossDeathFiniteState");
    EXPECT_TRUE(bosstest::Fired(boss, "Dealth"));
}

TEST_F(BossRoad, ABossWithoutAnAnimatorSaysSoWhenItIsMade) {
    // Built by hand because MakeBoss gives every boss an animator.
    engine::GameObject& g = world.Spawn("Bare");
    g.SetActive(false);
    g.AddComponent<Boss>();
    g.SetActive(true);
    world.Step(1);
    EXPECT_TRUE(log->Contains("Bare => Animator is not exist!!!"));
}

TEST_F(BossRoad, InitStandsTheBossInTheRoadAndIdles) {
    events.Listen({EventID::OnInit, EventID::OnFSMStateEnter, EventID::OnFSMStateExit});
    // Off centre and raised, to show that Init brings x to 0 but leaves y at 1.
    Boss& boss = bosstest::MakeBoss<Boss>(world, nullptr, glm::vec3(4.0f, 1.0f, 30.0f));
    boss.Init();
    EXPECT_EQ(boss.CurrentState(), boss.standState);
    EXPECT_NEAR(boss.transform()->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(boss.transform()->position().y, 1.0f, 1e-4f);
    EXPECT_TRUE(bosstest::Fired(boss, "Idle"));
    EXPECT_EQ(events.Count(EventID::OnInit), 1);
    EXPECT_EQ(events.Count(EventID::OnFSMStateEnter), 1);
    // The log has listened since before the boss was made, so waking and Init together enter one
    // state and leave none.
    EXPECT_EQ(events.Count(EventID::OnFSMStateExit), 0);
}

namespace {
// Stands in for the slicing component: being on the manager's object is all the manager asks.
class Slicer : public engine::Component, public game::BossSlicingFinish {
public:
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "Slicer"; }
};
}  // namespace

TEST_F(BossRoad, WithTheSlicingFinishTheBossComesFromTheSideAndASlicedBodyTakesItsPlaceInSlowMotion) {
    events.Listen({EventID::OnAttackBoss});
    int made = 0;
    // Counts its copies in made, so the test can tell when the body appears and that there is only
    // one.
    auto body = std::make_shared<engine::FunctionPrefab>("SlicedBody", [&](engine::Transform* parent) {
        ++made;
        engine::GameObject* g = engine::GameObject::Create("SlicedBody");
        if (parent) g->transform()->SetParent(parent, false);
        return g;
    });
    // The fixture's Manager() wakes the manager before a slicer or a prefab could be added, so
    // this one is put together asleep and woken when complete.
    engine::GameObject& g = world.Spawn("BossesManager");
    g.SetActive(false);
    g.AddComponent<Slicer>();
    auto* manager = g.AddComponent<BossesManager>();
    Boss& boss = bosstest::MakeBoss<Boss>(world, g.transform(), glm::vec3(0, 0, 20));
    manager->boss = &boss;
    manager->tfFollow = follow;
    manager->prBoss1Swipe = body;
    g.SetActive(true);
    world.Step(2);
    EXPECT_NEAR(g.transform()->position().x, 50.0f, 1e-4f) << "it waits off the road's side";
    GameStateManager::Play();
    world.RunFor(2.0);
    EXPECT_NEAR(g.transform()->position().x, 0.0f, 1e-3f) << "and slides in";
    // Moved 4 m aside so the finish has a distance to bring it back. The hit point is read after
    // the move, and only its z is compared later, since x returns to 0.
    boss.transform()->position(glm::vec3(4.0f, 0.0f, 20.0f));
    const glm::vec3 hitPoint = boss.transform()->GetChild(0)->position();

    Finish();
    EXPECT_FALSE(boss._autoMove);
    // Half a second in, the boss is still on its way, with no body made and time at full speed.
    // The next 0.7 s make 1.2 s, past the swap.
    world.RunFor(0.5);
    EXPECT_GT(boss.transform()->position().x, 0.1f) << "it takes a second to reach the middle";
    EXPECT_EQ(made, 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    world.RunFor(0.7);
    EXPECT_FALSE(boss.gameObject()->activeSelf());
    ASSERT_EQ(made, 1);
    // The time scale is global; the fixture's destructor sets it back to 1, so the slow motion
    // does not carry over into the next test.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    engine::GameObject* sliced = nullptr;
    // The boss is a child of the manager too, so the body is picked out by name.
    for (int i = 0; i < g.transform()->childCount(); ++i)
        if (g.transform()->GetChild(i)->gameObject()->name() == "SlicedBody")
            sliced = g.transform()->GetChild(i)->gameObject();
    ASSERT_NE(sliced, nullptr) << "under the manager";
    EXPECT_NEAR(sliced->transform()->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(sliced->transform()->position().z, hitPoint.z, 1e-3f);
    EXPECT_NEAR(sliced->transform()->forward().z, -1.0f, 1e-3f) << "facing the crowd";
    // Swipes are the slicer's; a press is no blow here.
    SyntheticInput::Tap(kFinger);
    SyntheticInput::Play(world);
    EXPECT_EQ(events.Count(EventID::OnAttackBoss), 0);
}
