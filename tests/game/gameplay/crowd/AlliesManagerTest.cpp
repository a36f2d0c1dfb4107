// The crowd manager on a small stage: the starting allies, steering from a held finger, the
// steering bounds narrowing and widening, the defeat, allies leaving the formation, pick-ups,
// the speed boost, and the crowd's part of the two finales.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/gameplay/crowd/BuffManager.h"
#include "game/gameplay/events/MessageBuff.h"
#include "game/state/StageInitializer.h"
#include "tests/game/gameplay/crowd/CrowdStage.h"

namespace crowdtest {
namespace {

using engine::SyntheticInput;
using game::AlliesManager;
using game::EventID;
using game::GameState;
using game::GameStateManager;
using game::HoldAndDragManager;
using game::InteractType;

using Crowd = CrowdStage;

// Drives DoInit by hand instead of through StartStage, so that each frame can be looked at. The
// last 5 in the expected counts is the frame in which the routine finishes without adding anyone.
// The second half starts again with a smaller team to show that the first crowd is cleared, not
// added to.
TEST_F(Crowd, TheStartingAllliesComeOnePerFrameAtTheContainer) {
    EXPECT_EQ(game::StageInitializer::Current(), static_cast<game::StageInitializer*>(crowd))
        << "the core manager's wait-for-load runs this crowd's DoInit";
    // The container stands off the origin so that allies placed at the container can be told from
    // allies placed at the world's zero.
    agents->transform()->position({0.5f, 0, 3});
    events.Listen({EventID::OnUpdatePosMoveBoss});
    engine::RoutineHandle init = crowd->StartRoutine(crowd->DoInit());
    std::vector<int> counts;
    std::vector<glm::vec3> spawnedAt;  // each new ally where it came in, before its body settles
    while (init.running()) {
        world.Step(1);
        counts.push_back(static_cast<int>(crowd->allies.size()));
        if (spawnedAt.size() < crowd->allies.size())
            spawnedAt.push_back(crowd->allies.back()->transform()->position());
    }
    // Three frames of clearing, then one ally a frame.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 5})) << "frames after the start";
    EXPECT_EQ(crowd->numOfAllies, 5);
    EXPECT_TRUE(PairsAgree());
    EXPECT_EQ(events.Count(EventID::OnUpdatePosMoveBoss), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Near(spawnedAt[static_cast<std::size_t>(i)], {0.5f, 0, 3}, 0.05f)) << i;
        EXPECT_TRUE(Near(crowd->agentPoints[i]->transform()->position(), {0.5f, 0, 3})) << i;
        EXPECT_EQ(Ally(i).gameObject()->layer(), kPlayerLayer) << i;
        EXPECT_EQ(Ally(i).transform()->parent(), alliesRoot->transform()) << i;
        EXPECT_EQ(crowd->agentPoints[i]->transform()->parent(), agents->transform()) << i;
        EXPECT_FALSE(Ally(i).isDead()) << i;
    }

    // A new stage: the old crowd goes back to the pools and a fresh one comes.
    std::set<std::uint64_t> firstCrowd;
    // An id seen again in the second crowd means a reused object, not a newly made one. With only
    // 2 wanted after 5, spawned counts of 2 show that the other three were handed back as well.
    for (int i = 0; i < 5; ++i) firstCrowd.insert(Ally(i).gameObject()->GetInstanceID());
    crowd->teamAtStart = 2;
    StartStage();
    EXPECT_EQ(crowd->numOfAllies, 2);
    EXPECT_TRUE(PairsAgree());
    EXPECT_EQ(engine::ObjectPool::spawnedCount(*allyPrefab), 2);
    EXPECT_EQ(engine::ObjectPool::spawnedCount(*pointPrefab), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(firstCrowd.count(Ally(i).gameObject()->GetInstanceID()), 1u)
            << "allies come back from the pool";
}

// The container while a finger is held still: the hold's origin runs forward at `speed`, the
// container goes half-way to it each frame and so lags a little behind.
TEST_F(Crowd, HoldingForOneSecondRunsFiveUnitsWithTheContainerLaggingBehind) {
    // The expected z repeats the two steps of a frame: the origin advances, then the container
    // closes half the gap. At 60 frames a second the origin gains 5/60 = 0.083 a frame, and the
    // gap settles at that value, since (0.083 + 0.083) / 2 = 0.083. After 60 frames the origin is
    // at 5.0 and the container near 4.917.
    StartStage();
    GameStateManager::Ready();
    GameStateManager::Play();
    events.Listen({EventID::OnMove});
    SyntheticInput::Press({540, 900});
    float expectedZ = 0.0f, origin = 0.0f;
    int held = 0;
    for (int f = 0; f < 60; ++f) {
        world.Step(1);
        ASSERT_TRUE(HoldAndDragManager::IsMoving()) << "frame " << f;
        ++held;
        origin += 5.0f * world.frameTime();
        expectedZ += (origin - expectedZ) * 0.5f;
    }
    EXPECT_NEAR(crowd->beginPosWhenHold.z, 5.0f, 1e-4f);
    const float z = agents->transform()->position().z;
    EXPECT_NEAR(z, expectedZ, 1e-4f);
    EXPECT_LT(z, 5.0f);
    EXPECT_GT(z, 4.9f) << "lags by about one frame's run";
    const auto moves = events.Of(EventID::OnMove);
    ASSERT_EQ(static_cast<int>(moves.size()), held) << "one progress post per steered frame";
    EXPECT_NEAR(moves.back().param.AsFloat(), z / 100.0f, 1e-5f) << "z over the end point's z";
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 p = Ally(i).transform()->position();
        const glm::vec3 q = crowd->agentPoints[i]->transform()->position();
        // Only x and z are compared, since snapping leaves the height to the ally. They match to
        // float precision, so the allies must be snapped after the container has moved in the same
        // frame; snapping first would leave them a frame behind.
        EXPECT_FLOAT_EQ(p.x, q.x) << i;
        EXPECT_FLOAT_EQ(p.z, q.z) << i << ": snapped onto its point";
        EXPECT_FLOAT_EQ(Ally(i).anim->GetFloat("SpeedZ"), 1.0f) << i;
        EXPECT_TRUE(Ally(i).isMoving) << i;
    }

    // The finger lifts: the crowd stands where it is.
    SyntheticInput::Release({540, 900});
    world.Step(1);
    const glm::vec3 stopped = agents->transform()->position();
    world.Step(30);
    EXPECT_TRUE(Near(agents->transform()->position(), stopped));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(Ally(i).isMoving) << i;
        EXPECT_LT(Ally(i).anim->GetFloat("SpeedZ"), 0.1f) << i << ": eased into the idle pose";
    }
}

// Each row drags a held finger sideways and checks where the container settles. 120 px gives x =
// 2, while 600 px asks for 10 and stops at 5.5. An ally off centre takes its own offset from the
// bound on its side: one at x = -2 leaves -5.5 + 2 = -3.5, so that ally itself still gets no
// further than -5.5.
TEST_F(Crowd, TheDragOffsetSteersSidewaysWithinTheBounds) {
    struct Case {
        const char* name;
        float dragPixels;  // 60 px a world unit
        float allyAtX;     // a second ally off centre, 0 for none
        float settledX;
    };
    const Case cases[] = {
        {"2 units right", 120, 0, 2.0f},
        {"3 units left", -180, 0, -3.0f},
        {"far right stops at the bound", 600, 0, 5.5f},
        {"far left stops at the bound", -900, 0, -5.5f},
        {"an ally 2 left narrows the left bound", -900, -2, -3.5f},
        {"an ally 3 right narrows the right bound", 900, 3, 2.5f},
    };
    for (const Case& c : cases) {
        // The bounds and the recorded widest offsets live on the crowd, which all rows share, so
        // each row puts them back: tempMin and tempMax supply the full range, and targets of 0
        // mean that no ally stands off centre.
        crowd->minDragX = crowd->tempMin;
        crowd->maxDragX = crowd->tempMax;
        crowd->tempMinTarget = crowd->tempMaxTarget = 0.0f;
        crowd->teamAtStart = 1;
        StartStage();
        GameStateManager::Ready();
        GameStateManager::Play();  // the crowd starts from the origin
        // Picked up only after Play has put the container at the origin, so the world x given here
        // is also the ally's offset inside the container.
        if (c.allyAtX != 0.0f) PickUpAt({c.allyAtX, 0, 0});
        SyntheticInput::Press({540, 900});
        world.Step(1);
        SyntheticInput::MoveTo({540 + c.dragPixels, 900});
        // Closing half the gap each frame, 5.5 units fall below the 1e-3 tolerance in 13 frames
        // (5.5 / 8192 = 0.0007), so 40 frames leave ample room.
        world.Step(40);
        EXPECT_NEAR(agents->transform()->position().x, c.settledX, 1e-3f) << c.name;
        SyntheticInput::Release({540 + c.dragPixels, 900});
        world.Step(1);
    }
}

// The rows build on each other, and each bound follows the widest living ally on its side. The
// ally at -1 has to die before the one at -2: then only -0.5 is left on that side and the bound
// opens to -5.5 + 0.5 = -5.0, where a survivor at -1 would have held it at -4.5. No stage is
// started, so the final counts cover only the allies picked up here.
TEST_F(Crowd, SpawnsNarrowTheBoundsAndTheOutermostDeathWidensThemAgain) {
    GameStateManager::Play();
    struct Step {
        const char* name;
        bool spawn;  // else the ally at that x dies
        float x;
        float minDrag, maxDrag;
    };
    const Step steps[] = {
        {"an ally 2 left", true, -2.0f, -3.5f, 5.5f},
        {"an ally 1 left changes nothing", true, -1.0f, -3.5f, 5.5f},
        {"an ally 3 right", true, 3.0f, -3.5f, 2.5f},
        {"one at half a unit left", true, -0.5f, -3.5f, 2.5f},
        {"the ally 1 left dies: not the widest", false, -1.0f, -3.5f, 2.5f},
        {"the widest on the left dies", false, -2.0f, -5.0f, 2.5f},
    };
    // Remembers which object came in at which x, for the rows that kill one. A float key works
    // because spawn and death rows use the same literals; at() throws if a row names an x that was
    // not spawned.
    std::map<float, engine::GameObject*> byX;
    for (const Step& s : steps) {
        if (s.spawn) {
            PickUpAt({s.x, 0, 0});
            byX[s.x] = crowd->allies.back()->gameObject();
        } else {
            game::PostEvent(EventID::OnDeath, Attack(nullptr, byX.at(s.x)));
        }
        EXPECT_FLOAT_EQ(crowd->minDragX, s.minDrag) << s.name;
        EXPECT_FLOAT_EQ(crowd->maxDragX, s.maxDrag) << s.name;
        EXPECT_TRUE(PairsAgree()) << s.name;
    }
    EXPECT_FLOAT_EQ(crowd->tempMinTarget, 0.5f);
    EXPECT_EQ(crowd->numOfAllies, 2);
    EXPECT_EQ(crowd->allies.size(), 2u);
    EXPECT_EQ(engine::ObjectPool::spawnedCount(*pointPrefab), 2) << "the dead allies' points went back";
    EXPECT_EQ(engine::ObjectPool::spawnedCount(*allyPrefab), 4) << "the dead stay where they fell";
    EXPECT_EQ(byX.at(-2.0f)->transform()->parent(), nullptr) << "a dead ally leaves the container";
}

// Two tallies are told apart: numOfAllies counts the living, the allies list those in formation.
// Going to fight takes an ally off the list only, and its later death still lowers the count. The
// stage ends when the count reaches 0.
TEST_F(Crowd, TheLastAllysDeathEndsTheStageAndOnlyAlliesCount) {
    crowd->teamAtStart = 2;
    StartStage();
    GameStateManager::Play();
    engine::GameObject& enemy = world.Spawn("Enemy");
    enemy.tag("Enemy");
    game::PostEvent(EventID::OnDeath, Attack(Ally(0).gameObject(), &enemy));
    EXPECT_EQ(crowd->numOfAllies, 2) << "an enemy's death is not counted";

    // One ally goes to fight: still alive, still counted, out of the formation.
    engine::GameObject* fighter = Ally(1).gameObject();
    game::PostEvent(EventID::OnAttackInRange, Attack(&enemy, fighter));
    EXPECT_EQ(crowd->numOfAllies, 2);
    EXPECT_EQ(crowd->allies.size(), 1u);
    game::PostEvent(EventID::OnDeath, Attack(&enemy, fighter));
    EXPECT_EQ(crowd->numOfAllies, 1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);

    engine::GameObject* last = Ally(0).gameObject();
    int countSeenByOthers = -1;
    game::EventListener other = [&](const game::EventParam&) { countSeenByOthers = crowd->numOfAllies; };
    game::RegisterListener(EventID::OnDeath, other);  // the normal tier, as every other death listener
    game::PostEvent(EventID::OnDeath, Attack(&enemy, last));
    // The listener refers to locals of this test, so it has to be taken off before they go out of
    // scope.
    game::RemoveListener(EventID::OnDeath, other);
    EXPECT_EQ(countSeenByOthers, 0) << "the crowd counts the death before anyone else hears of it";
    EXPECT_EQ(crowd->numOfAllies, 0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
    EXPECT_FALSE(GameStateManager::stateChangedData.has_value()) << "no data";
    // The list can hold an entry while the count is 0, so whether anyone is alive has to be read
    // from the count.
    ASSERT_EQ(crowd->allies.size(), 1u) << "the last pair stays in the lists";
    EXPECT_EQ(crowd->allies[0]->gameObject(), last);
    EXPECT_TRUE(PairsAgree());
}

TEST_F(Crowd, AnAllyThatGetsAnOpponentLeavesTheFormationWhereItStands) {
    StartStage();
    // The two join the five starters as index 5 at x = -1 and index 6 at x = 1. Taking out index 5
    // then forces the entry behind it to move up in both lists.
    for (float x : {-1.0f, 1.0f}) PickUpAt({x, 0, 2});
    GameStateManager::Ready();
    GameStateManager::Play();
    engine::GameObject& enemy = world.Spawn("Enemy");
    enemy.transform()->position({0, 0, 20});
    engine::GameObject* leaving = crowd->allies[5]->gameObject();  // the one at x = -1
    const glm::vec3 at = leaving->transform()->position();
    const int pooledPoints = engine::ObjectPool::pooledCount(*pointPrefab);

    game::PostEvent(EventID::OnAttackInRange, Attack(&enemy, leaving));
    EXPECT_EQ(leaving->transform()->parent(), nullptr);
    EXPECT_TRUE(Near(leaving->transform()->position(), at)) << "keeps its world position";
    EXPECT_EQ(engine::ObjectPool::pooledCount(*pointPrefab), pooledPoints + 1) << "its point went back";
    EXPECT_EQ(crowd->allies.size(), 6u);
    EXPECT_EQ(crowd->numOfAllies, 7) << "still alive";
    EXPECT_TRUE(PairsAgree());
    for (auto& a : crowd->allies) EXPECT_NE(a->gameObject(), leaving);

    // An opponent for someone outside the formation changes nothing.
    game::PostEvent(EventID::OnAttackInRange, Attack(leaving, &enemy));
    EXPECT_EQ(crowd->allies.size(), 6u);

    // The rest still follow their points; the one that left does not.
    SyntheticInput::Press({540, 900});
    world.Step(20);
    EXPECT_GT(crowd->allies[0]->transform()->position().z, 1.0f);
    // Had only one of the lists dropped its entry, index 5 would pair the ally at x = 1 with the
    // point at x = -1, two units off.
    EXPECT_TRUE(Near(crowd->allies[5]->transform()->position(),
                     crowd->agentPoints[5]->transform()->position(), 1e-3f))
        << "the ally at x = 1 is still paired with its own point";
    SyntheticInput::Release({540, 900});
    world.Step(1);
}

// Each row enters Play again, because a glass row leaves the game in Finishing. Both glass kinds
// start the same finale: the state's data is FinishBoss, not the kind that was picked up.
TEST_F(Crowd, PickUpsAddAlliesOrStartTheBossFight) {
    struct Case {
        InteractType kind;
        int alliesAdded;
        bool bossFight;
    };
    const Case cases[] = {
        {InteractType::Ally, 1, false},   {InteractType::Glass, 0, true},   {InteractType::Glasses, 0, true},
        {InteractType::Hammer, 0, false}, {InteractType::Shield, 0, false},
    };
    crowd->teamAtStart = 1;
    StartStage();
    for (const Case& c : cases) {
        GameStateManager::Play();
        const std::size_t before = crowd->allies.size();
        PickUpAt({1.5f, 0, 7}, c.kind);
        EXPECT_EQ(crowd->allies.size() - before, static_cast<std::size_t>(c.alliesAdded))
            << game::ToString(c.kind);
        if (c.alliesAdded) {
            EXPECT_TRUE(Near(crowd->allies.back()->transform()->position(), {1.5f, 0, 7}));
            EXPECT_TRUE(Near(crowd->agentPoints.back()->transform()->position(), {1.5f, 0, 7}));
        }
        EXPECT_EQ(GameStateManager::CurrentState() == GameState::Finishing, c.bossFight)
            << game::ToString(c.kind);
        if (c.bossFight) {
            // The pointer form of any_cast gives null for another type instead of throwing, so
            // missing or wrong data fails the ASSERT below.
            const auto* data = std::any_cast<InteractType>(&GameStateManager::stateChangedData);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(*data, InteractType::FinishBoss);
        }
    }
}

// The timing comes from a real buff manager. The boost starts at t = 0 with 10 s to run and is
// restarted at 6, so it ends at 16: at 15.5 the speed is still 10, at 16.5 it is back to 5. The
// shield started meanwhile shows that another buff's events leave the speed alone.
TEST_F(Crowd, TheSpeedBoostDoublesTheSceneSpeedAndRestoresItExactly) {
    engine::GameObject& fx = world.Spawn("SpeedUp");
    auto& particles = fx.Add<engine::ParticleSystem>();
    particles.playOnAwake = false;
    particles.Stop(true);
    crowd->efxSpeedUp = &particles;
    game::BuffManager& buffs =
        AddConfigured<game::BuffManager>(world.Spawn("BuffManager"), [](game::BuffManager& m) {
            game::BuffData speed;
            speed.eventOn = EventID::OnBoostSpeed;
            speed.totalTime = 10;
            game::BuffData shield;
            shield.eventOn = EventID::OnBoostShield;
            shield.totalTime = 10;
            m.buffes = {speed, shield};
        });
    world.Step(1);
    GameStateManager::Play();
    game::PostEvent(EventID::OnBoostSpeed, EventID::OnBoostSpeed);
    EXPECT_FLOAT_EQ(crowd->speed, 10.0f);
    EXPECT_TRUE(particles.isPlaying());
    world.RunFor(6.0);
    game::PostEvent(EventID::OnBoostSpeed, EventID::OnBoostSpeed);  // overlapping: restarts
    game::PostEvent(EventID::OnBoostShield, EventID::OnBoostShield);
    EXPECT_FLOAT_EQ(crowd->speed, 10.0f) << "doubled, not quadrupled";
    world.RunFor(9.5);
    EXPECT_FLOAT_EQ(crowd->speed, 10.0f);
    world.RunFor(1.0);
    EXPECT_FALSE(buffs.IsActive(EventID::OnBoostSpeed));
    // Compared without tolerance: doubling and undoing, with a restart in between, must leave no
    // rounding drift.
    EXPECT_EQ(crowd->speed, 5.0f) << "exactly the scene value";
    EXPECT_FALSE(particles.isPlaying());
}

// The state before Play decides: coming from Pause the container stays where it was, coming from
// Ready it is put back in x as well as z.
TEST_F(Crowd, EnteringPlayFromReadyPutsTheCrowdAtTheOriginResumingKeepsIt) {
    StartStage();
    agents->transform()->position({1, 0, 40});
    GameStateManager::Pause();
    GameStateManager::Play();
    EXPECT_TRUE(Near(agents->transform()->position(), {1, 0, 40})) << "resumed from a pause";
    GameStateManager::Ready();
    GameStateManager::Play();
    EXPECT_TRUE(Near(agents->transform()->position(), {0, 0, 0})) << "a fresh start";
}

// Attaching keeps the world position: with the container at z = 10, the point at 30 becomes a
// child 20 ahead of it. An event without a payload is accepted, while a payload of another type
// raises an error that reaches the poster.
TEST_F(Crowd, TheBossFollowPointRidesWithTheCrowd) {
    engine::GameObject& point = world.Spawn("BossPoint");
    point.transform()->position({0, 0, 30});
    agents->transform()->position({0, 0, 10});
    game::PostEvent(EventID::OnStartActionBoss, &point);
    EXPECT_EQ(point.transform()->parent(), agents->transform());
    EXPECT_TRUE(Near(point.transform()->position(), {0, 0, 30}));
    game::PostEvent(EventID::OnStartActionBoss);  // nothing to attach
    EXPECT_THROW(game::PostEvent(EventID::OnStartActionBoss, 3.0f), std::logic_error);
}

// The checks close in on the 1.5 s mark from both sides: at 1.00 + 0.45 = 1.45 s the state is
// still Finishing, at 1.55 s it is WaitComplete. Arrival at the end point is checked a second
// later, separately from the win.
TEST_F(Crowd, AfterTheBossTheCrowdWalksToTheEndAndWins) {
    StartStage();
    GameStateManager::Play();
    GameStateManager::Finishing(InteractType::FinishBoss);
    engine::Time::timeScale(0.5f);  // the boss fight's slow motion
    events.Listen({EventID::OnUpDateHpBoss});
    game::PostEvent(EventID::OnBossDealth);
    EXPECT_EQ(events.Count(EventID::OnUpDateHpBoss), 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(crowd->isMoveToFinish);
    world.RunFor(1.0);
    EXPECT_GT(Ally(0).transform()->position().z, 10.0f) << "the allies follow their points on the walk";
    // Snapped in Update, before the tween moves the container: a frame's glide behind at most.
    EXPECT_LT(glm::distance(Ally(0).transform()->position(), crowd->agentPoints[0]->transform()->position()),
              1.0f);
    world.RunFor(0.45);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Finishing);
    world.RunFor(0.1);
    EXPECT_FALSE(crowd->isMoveToFinish);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete)
        << "1.5 s and a frame after the death";
    world.RunFor(1.0);
    EXPECT_TRUE(Near(agents->transform()->position(), {2, 0, 100})) << "the container ends on the end point";
}

// Each rule of the enemy search has an object that tests it. With the container near (1.5, 0, 75),
// the enemies at z = 80 are at most sqrt(3.5² + 5²) = 6.1 away, the one at 92 is 17 away and out
// of reach, and the box at 76 is closest but not on the enemy layer. The time checks bracket two
// moments: the glide starts between 2.4 and 2.6 s, the attacks come between 3.45 and 3.55 s.
TEST_F(Crowd, InTheEnemyFinaleEveryLivingAllyRunsAtAnEnemyNearTheEnd) {
    crowd->teamAtStart = 4;
    StartStage();
    std::vector<engine::GameObject*> enemies;
    // One second into its two-second glide (eased) the container is about at z = 75: the
    // enemies of the finale grid have walked out to meet it there.
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        engine::GameObject& e = world.Spawn("Enemy");
        e.layer(kEnemyLayer);
        e.transform()->position({x, 0, 80});
        e.Add<engine::BoxCollider>();
        enemies.push_back(&e);
    }
    engine::GameObject& far = world.Spawn("FarEnemy");
    far.layer(kEnemyLayer);
    far.transform()->position({0, 0, 92});
    far.Add<engine::BoxCollider>();
    engine::GameObject& friendBox = world.Spawn("NotAnEnemy");
    friendBox.transform()->position({0, 0, 76});
    friendBox.Add<engine::BoxCollider>();
    GameStateManager::Play();
    // Takes the fourth ally out of the formation, which is why three attacks are expected below
    // and not four.
    game::PostEvent(EventID::OnAttackInRange,
                    Attack(enemies[0], Ally(3).gameObject()));  // one is busy fighting
    events.Listen({EventID::OnAttack});

    GameStateManager::Finishing(InteractType::FinishGame);
    EXPECT_FALSE(crowd->isMoveToFinish);
    world.RunFor(2.4);
    EXPECT_NEAR(agents->transform()->position().z, 0.0f, 1e-4f) << "waits 2.5 s first";
    world.RunFor(0.2);
    EXPECT_TRUE(crowd->isMoveToFinish);
    EXPECT_GT(agents->transform()->position().z, 0.0f) << "then glides to the end";
    // A frame behind its point (the glide starts at 100 units a second).
    EXPECT_LT(glm::distance(Ally(0).transform()->position(), crowd->agentPoints[0]->transform()->position()),
              2.0f);
    world.RunFor(0.85);
    EXPECT_EQ(events.Count(EventID::OnAttack), 0);
    world.RunFor(0.1);
    EXPECT_FALSE(crowd->isMoveToFinish);
    const auto attacks = events.Of(EventID::OnAttack);
    ASSERT_EQ(attacks.size(), 3u) << "every ally in formation, once";
    for (std::size_t i = 0; i < attacks.size(); ++i) {
        // Attacks come in list order, so attack i belongs to ally i, and the allies are still
        // listed after being sent. Two of them may share a victim; the check asks only that it is
        // one of the three near enemies.
        const auto& m = attacks[i].param.As<game::MessageAttack>();
        EXPECT_EQ(m.attacker.get(), crowd->allies[i]->gameObject());
        EXPECT_NE(std::find(enemies.begin(), enemies.end(), m.victim.get()), enemies.end())
            << "an enemy within 10 units of the container, never " << (m.victim ? m.victim->name() : "-");
        EXPECT_EQ(m.damage, 0.0f);
        EXPECT_EQ(m.time, 0.0f);
    }
    // Sending the allies off does not stop the container, which still finishes its glide.
    world.RunFor(2.0);
    EXPECT_TRUE(Near(agents->transform()->position(), {2, 0, 100}));
}

}  // namespace
}  // namespace crowdtest
