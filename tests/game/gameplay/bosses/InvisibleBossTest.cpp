// The invisible boss as the stages ship it: hidden footprints while it wanders, the strike on an
// attack point, and the tap finish beyond the glasses, seven taps for seven hits.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/ObjectPool.h"
#include "game/gameplay/bosses/BossInvisibleManController.h"
#include "game/gameplay/bosses/Footprint.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/state/InteractType.h"
#include "tests/game/gameplay/bosses/BossFinishFixture.h"
#include "tests/support/CaseNames.h"

namespace {

using bossfinish::BossFight;
using game::BossInvisibleManController;
using game::EventID;
using game::GameStateManager;

// Build has to run before a test touches manager or boss, since both stay null until it has loaded
// the boss under the manager.
struct InvisibleBoss : BossFight {
    game::BossesManager* manager = nullptr;
    BossInvisibleManController* boss = nullptr;

    // It returns void because gtest's ASSERT macros leave the enclosing function with a plain
    // return. The position is set and the manager is told of its boss before the first frame runs,
    // so that frame already sees both.
    void Build(glm::vec3 at = glm::vec3(0.0f, 0.0f, 60.0f)) {
        manager = &Manager();
        engine::GameObject* g = Make("prefabs/BossInvisibleMan", manager->transform());
        ASSERT_NE(g, nullptr);
        g->transform()->position(at);
        boss = g->GetComponent<BossInvisibleManController>();
        ASSERT_NE(boss, nullptr);
        manager->boss = boss;
        world.Step(1);
    }
    bool BodyShown() const { return boss->meshBoss && boss->meshBoss->activeSelf(); }

    // What the crowd does with the finishing weapon: the glasses' pick-up, then the finish.
    engine::GameObject* TakeGlasses(float z) {
        // The glasses lie 1.5 to the side on purpose: the finish has to put the boss at x = 0, so
        // a boss that merely copied their position would be caught.
        engine::GameObject& glasses = world.Spawn("WeaponGlasses");
        glasses.transform()->position(glm::vec3(1.5f, 0.0f, z));
        game::PostEvent(EventID::OnItemPickUp,
                        game::MessageInteractItem{game::InteractType::Glasses,
                                                  engine::Handle<engine::GameObject>(&glasses)});
        // The pick-up is posted before the state changes, because the finishing place is worked
        // out from where the glasses lay.
        GameStateManager::Finishing(game::InteractType::FinishBoss);
        return &glasses;
    }
};

// Values are copied out when a print appears, because the object itself goes back to a pool and
// can be reused elsewhere before the checks run.
struct Print {
    glm::vec3 position;
    float mirror;
    glm::vec3 forward;
    glm::vec3 bossForward;
};

struct WanderCase {
    const char* name;
    float distanceStep, speedMove, frameTime;
};
// gtest finds this overload through the argument's type and uses it to show a failing case by
// name.
void PrintTo(const WanderCase& c, std::ostream* os) { *os << c.name; }
struct Wandering : InvisibleBoss, ::testing::WithParamInterface<WanderCase> {};

TEST_P(Wandering, LeavesFootprintsTwoUnitsApartAlternatingMirrorSignWhileHidden) {
    const WanderCase c = GetParam();
    Build(glm::vec3(0.0f, 0.0f, 60.0f));
    boss->distanceStep = c.distanceStep;
    boss->speedMove = c.speedMove;
    GameStateManager::Play();
    std::vector<Print> prints;
    engine::GameObject* last = nullptr;
    bool everShown = false;
    // The walk lasts about four seconds in every case, so the frame count follows the frame time:
    // about 240 frames at 1/60 and 120 at 1/30.
    for (int i = 0; i < static_cast<int>(4.0f / c.frameTime); ++i) {
        const glm::vec3 walking = boss->transform()->forward();  // a print is left before it turns
        world.StepFrame(c.frameTime);
        everShown |= BodyShown();
        engine::GameObject* step = boss->tempStep.get();
        // tempStep holds the latest print, so a changed pointer means a new one. Comparing with
        // just the previous object is enough while a print outlives the gap to the next, as with
        // one print every 0.2 s at 10 units a second.
        if (step && step != last) {
            last = step;
            prints.push_back({step->transform()->position(), step->transform()->localScale().x,
                              step->transform()->forward(), walking});
        }
    }
    EXPECT_FALSE(everShown) << "only the footprints show while it wanders";
    // The slowest case covers 4 * 4 = 16 units with prints a little over 2 apart, about seven in
    // all, so five leaves some room.
    ASSERT_GE(prints.size(), 5u) << "it wandered " << c.speedMove * 4 << " units";
    // The distance is checked once a frame, so a print can come late by up to one frame of
    // walking. At speed 10 and 1/60 s that is 0.167, which puts the gap between 2 and about 2.167
    // units.
    const float perFrame = c.speedMove * c.frameTime;
    for (size_t i = 0; i < prints.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(prints[i].position.y, 0.1f, 1e-4f) << "0.1 above its feet";
        EXPECT_EQ(std::abs(prints[i].mirror), 1.0f);
        EXPECT_NEAR(glm::dot(prints[i].forward, prints[i].bossForward), 1.0f, 1e-3f) << "turned as it walks";
        // It keeps to its patch of road around the middle.
        EXPECT_LE(std::abs(prints[i].position.x), boss->moveX + 1e-3f);
        if (i == 0) continue;
        // The mirror value is the print's x scale, which flips between 1 and -1 so that one prefab
        // serves both feet.
        EXPECT_EQ(prints[i].mirror, -prints[i - 1].mirror) << "left and right in turn";
        const float apart = glm::distance(prints[i].position, prints[i - 1].position);
        EXPECT_GE(apart, c.distanceStep - 1e-4f);
        EXPECT_LE(apart, c.distanceStep + perFrame + 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(InvisibleBoss, Wandering,
                         ::testing::Values(WanderCase{"shipped, 60 frames a second", 2.0f, 10.0f,
                                                      1.0f / 60.0f},
                                           WanderCase{"slow at 30 frames a second", 2.0f, 4.0f, 1.0f / 30.0f},
                                           WanderCase{"a print every unit", 1.0f, 10.0f, 1.0f / 60.0f}),
                         testnames::ByName{});

TEST_F(InvisibleBoss, FootprintsGoBackToTheirPoolByThemselves) {
    Build();
    GameStateManager::Play();
    world.RunFor(3.0);
    ASSERT_TRUE(boss->prStep);
    const engine::Prefab& print = *boss->prStep;
    // The pool counts per prefab, so this covers every print still lying on the road, not just the
    // one in tempStep.
    const int out = engine::ObjectPool::spawnedCount(print);
    EXPECT_GT(out, 0);
    // 10 units a second, one print every 2 units, each lying 1.5 s: about eight at a time.
    const float lifeTime = boss->tempStep->GetComponent<game::Footprint>()->lifeTime;
    // With the shipped numbers 1.5 * 10 / 2 = 7.5, cut to 7, and the 2 spare allow for the
    // rounding and for a print at either end of the interval.
    EXPECT_LE(out, static_cast<int>(lifeTime * boss->speedMove / boss->distanceStep) + 2);
    EXPECT_GT(engine::ObjectPool::pooledCount(print), 0) << "the first prints were recycled already";
    // Standing still at the finish it leaves no more, and the last ones go.
    TakeGlasses(100.0f);
    // The extra 0.1 s lets even a print left just before the finish run out its time.
    world.RunFor(lifeTime + 0.1);
    EXPECT_EQ(engine::ObjectPool::spawnedCount(print), 0);
}

TEST_F(InvisibleBoss, StrikesAnAttackPointVisibleThenHidesAndLurksNearTheNextDanger) {
    Build(glm::vec3(0.0f, 0.0f, 40.0f));
    engine::GameObject& point = world.Spawn("PointAttack");
    point.transform()->position(glm::vec3(2.0f, 0.0f, 80.0f));
    events.Listen({EventID::OnVisibleBoss2, EventID::OnHidePointAttack, EventID::OnStartAttackDame,
                   EventID::OnEndAttackDame});
    // A strike zone crossed before it wanders waits until it does.
    game::PostEvent(EventID::OnBossAttack, &point);
    // Ten frames pass without Play, to show that the strike is held back rather than merely a
    // frame late.
    world.Step(10);
    EXPECT_FALSE(BodyShown());
    EXPECT_EQ(events.Count(EventID::OnVisibleBoss2), 0);

    GameStateManager::Play();
    // One frame after Play is enough for the waiting strike to start. The boss jumps straight to
    // the point, from z = 40 to z = 80, instead of walking there.
    world.Step(1);
    ASSERT_TRUE(BodyShown()) << "it shows itself for the strike";
    EXPECT_EQ(boss->transform()->position(), point.transform()->position());
    EXPECT_NEAR(boss->transform()->forward().z, -1.0f, 1e-4f) << "facing the crowd";
    ASSERT_EQ(events.Count(EventID::OnVisibleBoss2), 1);
    EXPECT_EQ(events.Of(EventID::OnVisibleBoss2)[0].param.gameObject(), boss->gameObject());
    EXPECT_EQ(boss->CurrentState()->name(), "BossAttackFiniteState");
    EXPECT_FALSE(boss->_autoMove);

    // The strike's animation opens and closes the damage window and lets the point go at its
    // end; the boss hides and wanders on.
    ASSERT_TRUE(world.RunUntil([&] { return events.Count(EventID::OnHidePointAttack) > 0; }, 5.0))
        << "the strike animation ends the attack" << log->Dump();
    EXPECT_EQ(events.Count(EventID::OnStartAttackDame), 1);
    EXPECT_EQ(events.Count(EventID::OnEndAttackDame), 1);
    EXPECT_FALSE(BodyShown());
    EXPECT_TRUE(boss->_autoMove);
    const glm::vec3 before = boss->transform()->position();
    world.Step(10);
    EXPECT_GT(glm::distance(boss->transform()->position(), before), 0.5f) << "wandering again";
    // Hiding and wandering on must not announce the boss a second time.
    EXPECT_EQ(events.Count(EventID::OnVisibleBoss2), 1);

    // The next point's warning zone sends it, still hidden, close to that point.
    engine::GameObject& next = world.Spawn("NextPoint");
    next.transform()->position(glm::vec3(-3.0f, 0.0f, 130.0f));
    game::PostEvent(EventID::OnTriggerShowDanger, &next);
    // Read with no frame in between, so the move has to happen inside the PostEvent call. The two
    // bounds below measure the offset from the point at (-3, 130).
    const glm::vec3 lurk = boss->transform()->position();
    EXPECT_LE(std::abs(lurk.x + 3.0f), boss->moveX);
    EXPECT_LE(std::abs(lurk.z - 130.0f), boss->moveZ);
    world.Step(1);
    EXPECT_FALSE(BodyShown());
}

struct TapFinish : InvisibleBoss, ::testing::WithParamInterface<int> {};

TEST_P(TapFinish, EachTapIsAHitRecordedOneByOneAndTheLastKillsIt) {
    const int hits = GetParam();
    Build();
    boss->countTackeDamage = hits;
    boss->enabled(false);  // its health record takes the count when it is enabled
    boss->enabled(true);
    GameStateManager::Play();
    world.RunFor(1.0);
    // Listening starts before the glasses are taken, because the full health bar is posted as the
    // finish begins and has to be the first entry recorded.
    events.Listen({EventID::OnUpDateHpBoss, EventID::OnBossDealth, EventID::OnShowFxImpact,
                   EventID::OnInActiveUIKillBoss, EventID::OnAttackBoss});
    TakeGlasses(120.0f);
    world.Step(1);
    EXPECT_TRUE(BodyShown()) << "visible for the finish";
    EXPECT_EQ(boss->transform()->position(), glm::vec3(0.0f, 0.0f, 120.0f + boss->ofsetZ_position))
        << "beyond the glasses, in the middle of the road";

    // Two taps more than needed, nine for a boss of seven hits, show that a dead boss takes no
    // further damage.
    for (int i = 0; i < hits + 2; ++i) Tap();
    // Each pair is hits taken and hits needed. For three hits the whole list is (0,3), (1,3),
    // (2,3), (3,3).
    std::vector<std::pair<int, int>> expected{{0, hits}};  // the manager shows the bar full
    for (int i = 1; i <= hits; ++i) expected.emplace_back(i, hits);
    EXPECT_EQ(events.Health(), expected);
    EXPECT_EQ(events.Count(EventID::OnAttackBoss), hits) << "no tap after its death is a hit";
    EXPECT_EQ(events.Count(EventID::OnShowFxImpact), hits);
    EXPECT_EQ(events.Count(EventID::OnInActiveUIKillBoss), hits);
    EXPECT_EQ(events.Count(EventID::OnBossDealth), 1);
    EXPECT_TRUE(boss->isDead());
    EXPECT_EQ(boss->tempTackDame, hits);
}

// The second count, 3, proves that the number of taps comes from the boss's field and is not fixed
// at seven.
INSTANTIATE_TEST_SUITE_P(InvisibleBoss, TapFinish, ::testing::Values(7, 3),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // gtest allows only letters, digits and underscores in these names,
                             // giving Hits7 and Hits3.
                             return "Hits" + std::to_string(p.param);
                         });

TEST_F(InvisibleBoss, TheGlassesAreNotedBeforeTheCrowdTurnsThemIntoTheFinish) {
    Build();
    GameStateManager::Play();
    world.Step(2);
    // The crowd hears the pick-up on the normal tier and starts the finish at once.
    game::EventListener crowd = [](const game::EventParam& p) {
        if (p.As<game::MessageInteractItem>().interactType == game::InteractType::Glasses)
            GameStateManager::Finishing(game::InteractType::FinishBoss);
    };
    // If the boss heard the pick-up after this listener, the finish would start before it knew
    // where the glasses lay, and the z checked at the end would be wrong.
    game::RegisterListener(EventID::OnItemPickUp, crowd);
    engine::GameObject& glasses = world.Spawn("WeaponGlasses");
    glasses.transform()->position(glm::vec3(0.0f, 0.0f, 150.0f));
    game::PostEvent(
        EventID::OnItemPickUp,
        game::MessageInteractItem{game::InteractType::Glasses, engine::Handle<engine::GameObject>(&glasses)});
    game::RemoveListener(EventID::OnItemPickUp, crowd);
    // No frame is stepped first: noting the glasses, starting the finish and moving the boss all
    // happen within the one PostEvent call.
    EXPECT_EQ(boss->transform()->position().z, 150.0f + boss->ofsetZ_position);
}

}  // namespace
