// The enemy and its zones through real trigger contacts and real frames: who the chase zone
// pairs, when the attack zone strikes and for how long, the one-for-one trade, the enemy's own
// moves, a pooled enemy's second life, and the small relays that sit on enemy models.
#include <string>

#include "EnemyFixture.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/gameplay/enemies/ActionTriggerNotWeapon.h"
#include "game/gameplay/enemies/AnimatorHelper.h"
#include "game/gameplay/enemies/GunController.h"
#include "game/gameplay/events/MessageAnimator.h"
#include "game/gameplay/units/AttackFiniteState.h"
#include "game/gameplay/units/MoveTargetFiniteState.h"
#include "game/gameplay/units/StandingFiniteState.h"

using enemytest::EnemyRoad;
using game::EventID;
using game::GameStateManager;

namespace {

template <class S>
bool In(const game::Character& c) {
    return std::dynamic_pointer_cast<S>(c.CurrentState()) != nullptr;
}

game::MessageAttack Hit(engine::GameObject* victim) {
    game::MessageAttack m;
    m.victim = victim;
    return m;
}

}  // namespace

// What the chase zone makes of the first unit that walks in.
TEST_F(EnemyRoad, TheChaseZonePairsOnlyAFreeUnitAndReArmsOtherwise) {
    struct Case {
        const char* what;
        bool allyTaken;  // the ally already has an opponent
        bool ownerDead;
        int pairs;        // OnAttackInRange posts
        bool armedAfter;  // isTrigger cleared: the next entry can try again
    };
    const Case cases[] = {
        {"a free ally", false, false, 1, false},
        {"an ally that has an opponent", true, false, 0, true},
        {"any ally, the enemy dead", false, true, 0, true},
    };
    float z = 20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::EnemyController& enemy = Enemy({0, 0, z});
        game::AllyController& ally = Ally();
        engine::GameObject& other = world.Spawn("Opponent");
        if (c.allyTaken) ally.target = &other;
        if (c.ownerDead) {
            game::PostEvent(EventID::OnTakeDamage, Hit(enemy.gameObject()));
            world.Step(3);
            ASSERT_TRUE(enemy.isDead());
        }
        events.Stop();
        events.Clear();
        events.Listen({EventID::OnAttackInRange});
        Put(*ally.gameObject(), {0, 0, z - 3.0f});
        ASSERT_EQ(events.Count(EventID::OnAttackInRange), c.pairs);
        EXPECT_EQ(Chase(enemy).isTrigger, !c.armedAfter);
        if (c.pairs == 1) {
            const auto& m = events.entries[0].param.As<game::MessageAttack>();
            EXPECT_EQ(m.attacker.get(), enemy.gameObject());
            EXPECT_EQ(m.victim.get(), ally.gameObject());
            EXPECT_EQ(enemy.target.get(), ally.gameObject());
            EXPECT_EQ(ally.target.get(), enemy.gameObject());
            EXPECT_TRUE(In<game::MoveTargetFiniteState>(enemy));
            EXPECT_TRUE(In<game::MoveTargetFiniteState>(ally));
        } else if (!c.ownerDead) {
            EXPECT_TRUE(In<game::StandingFiniteState>(enemy));
            EXPECT_FALSE(enemy.target);
        }
        z += 30.0f;
    }
}

// A taken unit leaves the zone armed: the next free unit that comes in is the one it fights.
TEST_F(EnemyRoad, AChaseZoneTouchedByATakenUnitWaitsForTheNextFreeOne) {
    game::EnemyController& enemy = Enemy({0, 0, 30});
    game::AllyController& taken = Ally();
    game::AllyController& free = Ally({0, 0, -90});
    engine::GameObject& other = world.Spawn("Opponent");
    taken.target = &other;
    events.Listen({EventID::OnAttackInRange});
    Put(*taken.gameObject(), {-2, 0, 27});
    EXPECT_EQ(events.Count(EventID::OnAttackInRange), 0);
    Put(*free.gameObject(), {2, 0, 27});
    ASSERT_EQ(events.Count(EventID::OnAttackInRange), 1);
    EXPECT_EQ(events.entries[0].param.As<game::MessageAttack>().victim.get(), free.gameObject());
    EXPECT_EQ(enemy.target.get(), free.gameObject());
    EXPECT_EQ(taken.target.get(), &other) << "the taken one keeps its own opponent";
}

// The attack zone strikes only at its fighter's opponent; both blows at once, damage 1, and they
// last longer in the finale.
TEST_F(EnemyRoad, TheAttackZoneStrikesBothWaysAtItsOpponentOnly) {
    struct Case {
        const char* what;
        bool finishing;
        bool isTarget;
        int blows;  // OnAttack posts
    };
    const Case cases[] = {
        {"its opponent during the run", false, true, 2},
        {"its opponent in the finale", true, true, 2},
        {"a unit it is not paired with", false, false, 0},
    };
    float z = 20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.finishing ? GameStateManager::Finishing() : GameStateManager::Play();
        game::EnemyController& enemy = Enemy({0, 0, z});
        game::AllyController& ally = Ally();
        // Paired already, as the chase zone leaves them; or paired elsewhere.
        engine::GameObject& other = world.Spawn("Opponent");
        enemy.target = c.isTarget ? ally.gameObject() : &other;
        ally.target = enemy.gameObject();
        events.Stop();
        events.Clear();
        events.Listen({EventID::OnAttack});
        Put(*ally.gameObject(), {0, 0, z + 0.3f});
        const auto blows = events.Of(EventID::OnAttack);
        ASSERT_EQ(static_cast<int>(blows.size()), c.blows);
        EXPECT_TRUE(Strike(enemy).isTrigger);
        if (c.blows == 2) {
            const auto& first = blows[0].param.As<game::MessageAttack>();
            const auto& second = blows[1].param.As<game::MessageAttack>();
            EXPECT_EQ(first.attacker.get(), enemy.gameObject());
            EXPECT_EQ(first.victim.get(), ally.gameObject());
            EXPECT_EQ(second.attacker.get(), ally.gameObject());
            EXPECT_EQ(second.victim.get(), enemy.gameObject());
            for (const auto* m : {&first, &second}) {
                EXPECT_FLOAT_EQ(m->damage, 1.0f);
                EXPECT_FLOAT_EQ(m->delay, 0.0f);
                if (c.finishing)
                    EXPECT_TRUE(m->time == 1.0f || m->time == 2.0f) << m->time;
                else
                    EXPECT_FLOAT_EQ(m->time, 0.25f);
            }
            EXPECT_FLOAT_EQ(first.time, second.time);
            EXPECT_TRUE(In<game::AttackFiniteState>(enemy));
            EXPECT_TRUE(In<game::AttackFiniteState>(ally));
        } else {
            // Spent on the wrong unit: without the stay path even its opponent is not struck now.
            enemy.target = ally.gameObject();
            Put(*ally.gameObject(), {0, 0, -80});
            Put(*ally.gameObject(), {0, 0, z + 0.3f});
            EXPECT_EQ(events.Count(EventID::OnAttack), 0);
        }
        z += 30.0f;
    }
}

// In the finale a blow lasts a whole second or two, drawn for each fight.
TEST_F(EnemyRoad, FinaleBlowsLastOneOrTwoSeconds) {
    GameStateManager::Finishing();
    game::EnemyController& enemy = Enemy({0, 0, 20});
    game::AllyController& ally = Ally();
    events.Listen({EventID::OnAttack});
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 12; ++i) {
        enemy.target = ally.gameObject();
        ally.target = enemy.gameObject();
        // Switched off and on again, the zone fires on its next entry.
        Strike(enemy).gameObject()->SetActive(false);
        Strike(enemy).gameObject()->SetActive(true);
        Put(*ally.gameObject(), {0, 0, 20.3f});
        Put(*ally.gameObject(), {0, 0, -80});
    }
    ASSERT_EQ(events.Count(EventID::OnAttack), 24);
    for (const auto& e : events.Of(EventID::OnAttack)) {
        const float t = e.param.As<game::MessageAttack>().time;
        ASSERT_TRUE(t == 1.0f || t == 2.0f) << t;
        seen[static_cast<int>(t)] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2]) << "both lengths come up";
}

// With the stay path the zone tries again every half second while its opponent stays inside,
// and never while its fighter is striking.
TEST_F(EnemyRoad, TheStayPathStrikesAnOpponentThatWasInsideAllAlong) {
    game::EnemyController& enemy = Enemy({0, 0, 20}, /*attackStays=*/true);
    game::AllyController& ally = Ally();
    engine::GameObject& other = world.Spawn("Opponent");
    enemy.target = &other;
    ally.target = &other;
    events.Listen({EventID::OnAttack, EventID::OnDeath});
    Put(*ally.gameObject(), {0, 0, 20.3f});
    ASSERT_TRUE(Strike(enemy).isTrigger);
    EXPECT_EQ(events.Count(EventID::OnAttack), 0);

    // Now paired with the one standing inside: the stay path strikes within half a second.
    enemy.target = ally.gameObject();
    ally.target = enemy.gameObject();
    const float paired = engine::Time::time();
    ASSERT_TRUE(world.RunUntil([&] { return events.Count(EventID::OnAttack) > 0; }, 1.0));
    EXPECT_LE(events.Of(EventID::OnAttack)[0].time - paired, 0.5f + 0.03f);
    EXPECT_EQ(events.Count(EventID::OnAttack), 2);
    world.RunFor(2.0);
    EXPECT_EQ(events.Count(EventID::OnAttack), 2) << "no second blow while striking, none from the dead";
    EXPECT_EQ(events.Count(EventID::OnDeath), 2);
}

// A press of bystanders inside the attack zone before its opponent comes: the half-second turns of
// the stay path are its opponent's, not taken one after another by the bodies it does not fight.
TEST_F(EnemyRoad, AStayingZoneStrikesItsOpponentThroughAPressOfBystanders) {
    game::EnemyController& enemy = Enemy({0, 0, 20}, /*attackStays=*/true);
    std::vector<game::AllyController*> bystanders;
    for (int i = 0; i < 6; ++i) {
        const float a = 0.9f * static_cast<float>(i);
        bystanders.push_back(&Ally({0.9f * std::sin(a), 0.0f, 20.0f + 0.9f * std::cos(a)}));
    }
    world.Step(2);
    ASSERT_TRUE(Strike(enemy).isTrigger) << "the first bystander armed the zone";
    game::AllyController& opponent = Ally();
    events.Listen({EventID::OnAttack, EventID::OnDeath});
    Put(*opponent.gameObject(), {-0.9f, 0.0f, 19.6f});
    game::MessageAttack pairing;
    pairing.attacker = enemy.gameObject();
    pairing.victim = opponent.gameObject();
    game::PostEvent(EventID::OnAttackInRange, pairing);
    ASSERT_EQ(enemy.target.get(), opponent.gameObject());

    ASSERT_TRUE(world.RunUntil([&] { return events.Count(EventID::OnDeath) == 2; }, 4.0))
        << events.Count(EventID::OnAttack) << " blows";
    for (const auto& blow : events.Of(EventID::OnAttack)) {
        const auto& m = blow.param.As<game::MessageAttack>();
        EXPECT_TRUE((m.attacker == enemy.gameObject() && m.victim == opponent.gameObject()) ||
                    (m.attacker == opponent.gameObject() && m.victim == enemy.gameObject()));
    }
    EXPECT_TRUE(enemy.isDead());
    EXPECT_TRUE(opponent.isDead());
    for (const auto* b : bystanders) EXPECT_FALSE(b->isDead());
}

// The whole trade with nothing but the zones: an ally comes near, both run, both strike, both fall.
TEST_F(EnemyRoad, AnAllyAndAnEnemyTradeOneForOne) {
    game::EnemyController& enemy = Enemy({1, 0, 30});
    game::AllyController& ally = Ally();
    events.Listen({EventID::OnAttackInRange, EventID::OnAttack, EventID::OnDeath});
    Put(*ally.gameObject(), {-1, 0, 26.5f});
    ASSERT_EQ(events.Count(EventID::OnAttackInRange), 1);
    const glm::vec3 allyFrom = ally.transform()->position();
    const glm::vec3 enemyFrom = enemy.transform()->position();

    ASSERT_TRUE(world.RunUntil([&] { return events.Count(EventID::OnDeath) == 2; }, 5.0))
        << events.Count(EventID::OnAttack) << " blows";
    EXPECT_GT(ally.transform()->position().z, allyFrom.z + 0.5f) << "the ally ran at the enemy";
    EXPECT_LT(enemy.transform()->position().z, enemyFrom.z - 0.5f) << "the enemy ran at the ally";
    const auto blows = events.Of(EventID::OnAttack);
    ASSERT_EQ(blows.size(), 2u);
    const auto deaths = events.Of(EventID::OnDeath);
    // A 0.25 s blow, then the victim falls 0.25 s after it lands.
    for (const auto& d : deaths) EXPECT_NEAR(d.time - blows[0].time, 0.5f, 0.05f);
    EXPECT_TRUE(enemy.isDead());
    EXPECT_TRUE(ally.isDead());
    EXPECT_EQ(enemy.gameObject()->layer(), enemytest::kDead);
    EXPECT_EQ(ally.gameObject()->layer(), enemytest::kDead);
    EXPECT_FLOAT_EQ(enemy.anim->GetFloat(enemy.speedZParam), 0.0f);
}

// The enemy's moves: the one-second walk to a point, the chase step, the stop.
TEST_F(EnemyRoad, AnEnemyWalksToItsPointInOneSecondAndStops) {
    game::EnemyController& enemy = Enemy({3, 0, 0});
    enemy.GoToPoint({0, 0, 4});
    EXPECT_FLOAT_EQ(enemy.anim->GetFloat(enemy.speedZParam), 1.0f);
    EXPECT_NEAR(enemy.transform()->forward().x, -0.6f, 1e-4f);
    EXPECT_NEAR(enemy.transform()->forward().z, 0.8f, 1e-4f);
    world.RunFor(0.5);
    const glm::vec3 half = enemy.transform()->position();
    EXPECT_GT(half.z, 0.2f);
    EXPECT_LT(half.z, 3.8f);
    world.RunFor(0.55);
    EXPECT_NEAR(glm::length(enemy.transform()->position() - glm::vec3(0, 0, 4)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(enemy.anim->GetFloat(enemy.speedZParam), 0.0f) << "stopped when it got there";

    // Stopped half-way, it stays where it is.
    enemy.GoToPoint({0, 0, 14});
    world.RunFor(0.5);
    enemy.StopMove();
    const glm::vec3 stopped = enemy.transform()->position();
    world.RunFor(1.0);
    EXPECT_EQ(enemy.transform()->position(), stopped);
    EXPECT_FLOAT_EQ(enemy.anim->GetFloat(enemy.speedZParam), 0.0f);

    // Within a unit of its destination the chase step neither turns nor plans.
    const glm::vec3 facing = enemy.transform()->forward();
    enemy.Move(stopped + glm::vec3(0.9f, 0, 0));
    EXPECT_EQ(enemy.transform()->forward(), facing);
    EXPECT_FLOAT_EQ(enemy.anim->GetFloat(enemy.speedZParam), 0.0f);
    // Farther, it turns to the way and the run blend rises towards the remaining distance.
    enemy.Move(stopped + glm::vec3(0, 0, 6));
    EXPECT_NEAR(enemy.transform()->forward().z, 1.0f, 1e-4f);
    EXPECT_GT(enemy.anim->GetFloat(enemy.speedZParam), 0.0f);
}

// An enemy switched off and on again (a pool's reuse) comes back alive, free, standing and armed.
TEST_F(EnemyRoad, APooledEnemyComesBackAliveFreeAndArmed) {
    game::EnemyController& enemy = Enemy({0, 0, 20});
    game::AllyController& ally = Ally();
    Put(*ally.gameObject(), {0, 0, 17});
    ASSERT_TRUE(Chase(enemy).isTrigger);
    game::PostEvent(EventID::OnTakeDamage, Hit(enemy.gameObject()));
    world.Step(3);
    ASSERT_TRUE(enemy.isDead());
    ASSERT_TRUE(enemy.rigid->isKinematic);

    events.Listen({EventID::OnInit});
    enemy.gameObject()->SetActive(false);
    enemy.gameObject()->SetActive(true);
    EXPECT_FALSE(enemy.isDead());
    EXPECT_FALSE(enemy.target);
    EXPECT_FALSE(enemy.rigid->isKinematic);
    EXPECT_TRUE(In<game::StandingFiniteState>(enemy));
    EXPECT_FALSE(Chase(enemy).isTrigger);
    EXPECT_FALSE(Strike(enemy).isTrigger);
    ASSERT_EQ(events.Count(EventID::OnInit), 1);
    EXPECT_EQ(events.entries[0].param.gameObject(), enemy.gameObject());
}

// The muzzle flash answers its own living fighter only.
TEST_F(EnemyRoad, TheGunFlashesForItsOwnLivingFighter) {
    struct Case {
        const char* what;
        bool ownShot;
        bool dead;
        bool flashes;
    };
    const Case cases[] = {
        {"its fighter fires", true, false, true},
        {"someone else fires", false, false, false},
        {"its fighter fires dead", true, true, false},
    };
    float z = 20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::EnemyController& enemy = Enemy({0, 0, z});
        engine::GameObject& gun = world.Spawn("Gun", *enemy.gameObject());
        auto& fx = gun.Add<engine::ParticleSystem>();
        fx.playOnAwake = false;
        fx.loop = false;
        auto& g = gun.Add<game::GunController>();
        g.character = &enemy;
        g.gunEfx = &fx;
        if (c.dead) {
            game::PostEvent(EventID::OnTakeDamage, Hit(enemy.gameObject()));
            world.Step(3);
        }
        engine::GameObject& stranger = world.Spawn("Stranger");
        game::MessageAttack shot;
        shot.attacker = c.ownShot ? enemy.gameObject() : &stranger;
        game::PostEvent(EventID::OnFire, shot);
        EXPECT_EQ(fx.isPlaying(), c.flashes);
        z += 10.0f;
    }
}

// The no-weapon line tells once, whoever crosses it and however often.
TEST_F(EnemyRoad, TheNoWeaponLineTellsOnce) {
    engine::GameObject& line = world.Spawn("NoWeapon");
    line.layer(enemytest::kInteract);
    line.transform()->position({0, 0.5f, 40});
    auto& box = line.Add<engine::BoxCollider>();
    box.size = glm::vec3(12, 1, 1);
    box.isTrigger = true;
    auto& zone = line.Add<game::ActionTriggerNotWeapon>();
    game::AllyController& a = Ally();
    game::AllyController& b = Ally({0, 0, -90});
    events.Listen({EventID::OnTriggerNoWeapon});
    Put(*a.gameObject(), {-2, 0, 40});
    EXPECT_EQ(events.Count(EventID::OnTriggerNoWeapon), 1);
    EXPECT_TRUE(events.entries[0].param.empty());
    Put(*b.gameObject(), {2, 0, 40});
    line.SetActive(false);
    line.SetActive(true);
    Put(*a.gameObject(), {0, 0, -80});
    Put(*a.gameObject(), {0, 0, 40});
    EXPECT_EQ(events.Count(EventID::OnTriggerNoWeapon), 1);
    EXPECT_TRUE(zone.isTrigger);
}

// An animation event on a model reaches the bus as the animation and the unit it plays for.
TEST_F(EnemyRoad, AnAnimationEventIsRelayedOntoTheBus) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "EnemyTestSwing";
    clip->length = 1.0f;
    clip->events = {{0.5f, "Ins_RaiseEvent", static_cast<int>(game::AnimationID::Attack), 0.0f, ""}};
    engine::AnimationClipLibrary::Register(clip);
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorState swing;
    swing.name = "Swing";
    swing.clip = "EnemyTestSwing";
    controller->states = {swing};

    game::EnemyController& enemy = Enemy({0, 0, 20});
    engine::GameObject& model = world.Spawn("Blade", *enemy.gameObject());
    model.Add<engine::Animator>().controller = controller;
    model.Add<game::AnimatorHelper>().source = enemy.gameObject();
    events.Listen({EventID::OnAnimatorTrigger});
    world.RunFor(0.4);
    EXPECT_EQ(events.Count(EventID::OnAnimatorTrigger), 0);
    world.RunFor(0.2);
    ASSERT_EQ(events.Count(EventID::OnAnimatorTrigger), 1) << log->Dump();
    const auto& m = events.entries[0].param.As<game::MessageAnimator>();
    EXPECT_EQ(m.animId, game::AnimationID::Attack);
    EXPECT_EQ(m.source.get(), enemy.gameObject());
    world.RunFor(1.0);
    EXPECT_EQ(events.Count(EventID::OnAnimatorTrigger), 2) << "once per pass of the loop";
}
