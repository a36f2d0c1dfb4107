// The traps through real frames and real trigger contacts: who the kill zones kill and when,
// and the timelines of the movers.
#include <string>

#include "LevelFixture.h"
#include "engine/core/GameObject.h"
#include "engine/tween/AnimationCurve.h"
#include "game/gameplay/crowd/BuffManager.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/level/TrapController.h"
#include "game/gameplay/level/TrapDoRotate.h"
#include "game/gameplay/level/TrapJump.h"
#include "game/gameplay/level/TrapMove.h"
#include "game/gameplay/level/TrapNote.h"
#include "game/gameplay/level/TrapRotate.h"
#include "game/gameplay/level/TrapScale.h"

using game::EventID;
using game::GameState;
using game::GameStateManager;
using leveltest::LevelWorld;
using leveltest::SetState;

namespace {

// A road with the buff table of a stage, so the speed boost can run.
struct TrapRoad : LevelWorld {
    game::BuffManager* buffs = nullptr;
    TrapRoad() {
        auto b = std::make_unique<game::BuffManager>();
        b->buffes.resize(1);
        b->buffes[0].eventOn = EventID::OnBoostSpeed;
        b->buffes[0].totalTime = 30.0f;
        buffs = static_cast<game::BuffManager*>(world.Spawn("BuffManager").AddComponent(std::move(b)));
        world.Step(1);
    }
    // Runs frames until the game clock has moved on `seconds` from `since`.
    void RunUntil(float since, float seconds) {
        while (engine::Time::time() - since < seconds - 1e-4f) world.Step(1);
    }
};

}  // namespace

// A boosted crowd runs through kill zones while playing but not in the finish; outside those two
// states nothing dies.
TEST_F(TrapRoad, KillZonesKillUnlessTheBoostRunsDuringPlay) {
    struct Case {
        GameState state;
        bool boosted;
        bool kills;
    };
    const Case cases[] = {
        {GameState::Play, false, true},      {GameState::Play, true, false},
        {GameState::Finishing, false, true}, {GameState::Finishing, true, true},
        {GameState::Pause, false, false},    {GameState::Idle, false, false},
        {GameState::Ready, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.state)) + (c.boosted ? " boosted" : ""));
        const glm::vec3 at(0, 0, 10.0f * static_cast<float>(++n));
        auto& zone = Zone<game::TrapController>("Blade", at);
        engine::GameObject& ally = Ally();
        events.Stop();
        events.entries.clear();
        events.Listen({EventID::OnTakeDamage});
        SetState(c.state);
        buffs->ResetAll();
        // The boost pick-up's own post, after the state change that would end it.
        if (c.boosted) game::PostEvent(EventID::OnBoostSpeed, EventID::OnBoostSpeed);
        ASSERT_EQ(buffs->IsActive(EventID::OnBoostSpeed), c.boosted);
        Enter({&ally}, at);
        ASSERT_EQ(events.Count(EventID::OnTakeDamage), c.kills ? 1 : 0);
        if (c.kills) {
            const auto& m = events.entries[0].param.As<game::MessageAttack>();
            EXPECT_EQ(m.victim.get(), &ally);
            EXPECT_EQ(m.attacker.get(), nullptr);
            EXPECT_EQ(m.delay, 0.0f);
            EXPECT_EQ(m.damage, 0.0f);
        }
        Leave({&ally});
        engine::Destroy(zone.gameObject());
        engine::Destroy(&ally);
        world.Step(1);
    }
}

// Slides between its two ends, a leg a second and half a second's rest at each end.
TEST_F(TrapRoad, SlidingPartKeepsItsTimeline) {
    engine::GameObject& part = world.Spawn("Door");
    part.transform()->localPosition(glm::vec3(5, 0, 0));  // the scene's pose: reset at start
    auto m = std::make_unique<game::TrapMove>();
    m->tfMove = engine::Handle<engine::Transform>(part.transform());
    m->minPos = glm::vec3(0, 0, 0);
    m->maxPos = glm::vec3(2, 0, 0);
    m->speedMove = 1.0f;
    m->timeLoop = 0.5f;
    world.Spawn("Mover").AddComponent(std::move(m));
    world.Step(1);
    const float t0 = engine::Time::time() - engine::Time::deltaTime();  // the frame it started in
    struct Sample {
        float at;   // seconds after the start
        float x;    // expected
        float tol;  // where it moves: a frame or two of motion at full speed
    };
    const Sample samples[] = {
        {0.5f, 1.0f, 0.25f}, {1.0f, 2.0f, 0.01f}, {1.4f, 2.0f, 0.01f}, {2.0f, 1.0f, 0.25f},
        {2.5f, 0.0f, 0.01f}, {2.9f, 0.0f, 0.01f}, {3.5f, 1.0f, 0.25f}, {4.0f, 2.0f, 0.01f},
    };
    for (const Sample& s : samples) {
        RunUntil(t0, s.at + 0.02f);
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        EXPECT_NEAR(part.transform()->localPosition().x, s.x, s.tol);
    }
}

TEST_F(TrapRoad, SlidingPartWithBothEndsEqualStandsStill) {
    engine::GameObject& part = world.Spawn("Door");
    auto m = std::make_unique<game::TrapMove>();
    m->tfMove = engine::Handle<engine::Transform>(part.transform());
    m->minPos = m->maxPos = glm::vec3(1, 2, 3);
    m->speedMove = 0.3f;
    m->timeLoop = 0.2f;
    auto& mover = *static_cast<game::TrapMove*>(world.Spawn("Mover").AddComponent(std::move(m)));
    for (int i = 0; i < 180; ++i) {
        world.Step(1);
        ASSERT_EQ(part.transform()->localPosition(), glm::vec3(1, 2, 3)) << "frame " << i;
    }
    EXPECT_EQ(mover.tempX, glm::vec3(1, 2, 3));
}

// The crusher is only dangerous while it grows and stays large: its collider is off from the
// start of the shrinking leg to the start of the growing one, and an ally walking in meanwhile
// lives.
TEST_F(TrapRoad, PulsingPartOnlyKillsWhileGrowingOrLarge) {
    auto& zone = Zone<game::TrapController>("Crusher", glm::vec3(0, 0, 50));
    zone.transform()->localScale(glm::vec3(0.5f));
    auto* box = zone.gameObject()->GetComponent<engine::BoxCollider>();
    auto s = std::make_unique<game::TrapScale>();
    s->tfScale = engine::Handle<engine::Transform>(zone.transform());
    s->mesh = engine::Handle<engine::Collider>(box);
    s->minScale = glm::vec3(0.5f);
    s->maxScale = glm::vec3(1.0f);
    s->speed = 1.0f;
    s->timeLoop = 0.5f;
    world.Spawn("Pulse").AddComponent(std::move(s));
    engine::GameObject& ally = Ally();
    events.Listen({EventID::OnTakeDamage});
    GameStateManager::Play();
    world.Step(1);
    const float t0 = engine::Time::time() - engine::Time::deltaTime();
    struct Sample {
        float at;
        bool armed;
    };
    // Grow 0..1, rest 1..1.5, shrink 1.5..2.5, rest 2.5..3, grow again.
    const Sample samples[] = {{0.5f, true},  {1.3f, true}, {1.7f, false}, {2.4f, false},
                              {2.8f, false}, {3.2f, true}, {4.2f, true},  {4.7f, false}};
    for (const Sample& x : samples) {
        SCOPED_TRACE("at " + std::to_string(x.at) + " s");
        RunUntil(t0, x.at);
        EXPECT_EQ(box->enabled(), x.armed);
        events.entries.clear();
        Enter({&ally}, glm::vec3(0, 0, 50));
        EXPECT_EQ(events.Count(EventID::OnTakeDamage), x.armed ? 1 : 0);
        Leave({&ally});
    }
}

// A plate pressed by a whole crowd sinks once and swings its own trap once, and only its own.
TEST_F(TrapRoad, PlateSwingsItsTrapOnce) {
    engine::GameObject& hammer = world.Spawn("Hammer");
    engine::GameObject& arm = world.Spawn("Arm", hammer);
    engine::GameObject& other = world.Spawn("OtherHammer");
    engine::GameObject& otherArm = world.Spawn("Arm", other);
    auto rotator = [&](engine::GameObject& owner, engine::GameObject& part) -> game::TrapDoRotate& {
        auto r = std::make_unique<game::TrapDoRotate>();
        r->tfObject = engine::Handle<engine::Transform>(part.transform());
        r->isAction = true;
        r->parent = engine::Handle<engine::GameObject>(&owner);
        r->minRotate = glm::vec3(0, 0, 0);
        r->maxRotate = glm::vec3(0, 0, 90);
        r->speedDoRotate = 0.4f;
        return *static_cast<game::TrapDoRotate*>(owner.AddComponent(std::move(r)));
    };
    rotator(hammer, arm);
    rotator(other, otherArm);
    auto& plate = Zone<game::TrapNote>("Plate", glm::vec3(0, 0, 60), [&](game::TrapNote& p) {
        p.objParent = engine::Handle<engine::GameObject>(&hammer);
    });
    engine::GameObject& a = Ally("A");
    engine::GameObject& b = Ally("B");
    engine::GameObject& c = Ally("C");
    events.Listen({EventID::OnTrapNote});

    // Stepped on while paused: nothing.
    GameStateManager::Pause();
    Enter({&a}, glm::vec3(0, 0, 60));
    Leave({&a});
    EXPECT_FALSE(plate.isPickUp);

    GameStateManager::Play();
    Enter({&a, &b}, glm::vec3(0, 0, 60));
    world.RunFor(0.3);
    Enter({&c}, glm::vec3(0, 0, 60.5f));
    Leave({&a, &b, &c});
    Enter({&a, &b}, glm::vec3(0, 0, 60));
    world.RunFor(0.6);
    EXPECT_TRUE(plate.isPickUp);
    EXPECT_NEAR(plate.transform()->localScale().y, 0.25f, 1e-4f);
    ASSERT_EQ(events.Count(EventID::OnTrapNote), 1);
    EXPECT_EQ(events.entries[0].param.gameObject(), &hammer);
    EXPECT_NEAR(arm.transform()->localEulerAngles().z, 90.0f, 0.1f);
    EXPECT_NEAR(otherArm.transform()->localEulerAngles().z, 0.0f, 0.1f);
    // It stays down: no swing back by itself.
    world.RunFor(2.0);
    EXPECT_NEAR(arm.transform()->localEulerAngles().z, 90.0f, 0.1f);
}

// A hammer swinging forever reports each arrival at its start pose, once a cycle.
TEST_F(TrapRoad, SwingingPartReportsOncePerCycle) {
    engine::GameObject& arm = world.Spawn("Arm");
    auto r = std::make_unique<game::TrapDoRotate>();
    r->tfObject = engine::Handle<engine::Transform>(arm.transform());
    r->minRotate = glm::vec3(0, 0, -60);
    r->maxRotate = glm::vec3(0, 0, 60);
    r->speedDoRotate = 0.5f;
    r->timeLoop = 0.25f;
    auto& swing = *static_cast<game::TrapDoRotate*>(world.Spawn("Hammer").AddComponent(std::move(r)));
    std::vector<float> reached;
    swing.onComplete.AddListener([&] {
        reached.push_back(engine::Time::time());
        EXPECT_NEAR(arm.transform()->localEulerAngles().z, 300.0f, 0.1f);  // -60 read back
    });
    world.Step(1);
    const float t0 = engine::Time::time() - engine::Time::deltaTime();
    world.RunFor(4.4);
    // At 0.5 s, then every 1.25 s (swing, swing back, rest), give or take a frame a cycle.
    ASSERT_EQ(reached.size(), 4u);
    for (std::size_t i = 0; i < reached.size(); ++i)
        EXPECT_NEAR(reached[i] - t0, 0.5f + 1.25f * static_cast<float>(i), 0.1f) << "arrival " << i;
}

TEST_F(TrapRoad, HoppingBlockHopsAndDrifts) {
    engine::GameObject& block = world.Spawn("Block");
    auto j = std::make_unique<game::TrapJump>();
    j->tfObject = engine::Handle<engine::Transform>(block.transform());
    j->posStart = glm::vec3(-2, 0, 4);
    j->posEnd = glm::vec3(2, 99, 99);
    j->jumpPower = 3.0f;
    // Up and back down within each second.
    j->curve = engine::AnimationCurve(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    world.Spawn("Hopper").AddComponent(std::move(j));
    world.Step(1);
    const float t0 = engine::Time::time() - engine::Time::deltaTime();
    struct Sample {
        float at, x, y;
    };
    const Sample samples[] = {
        {0.5f, 0.0f, 3.0f}, {1.0f, 2.0f, 0.0f}, {1.5f, 0.0f, 3.0f}, {2.0f, -2.0f, 0.0f}};
    for (const Sample& s : samples) {
        RunUntil(t0, s.at);
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        const glm::vec3 p = block.transform()->localPosition();
        EXPECT_NEAR(p.x, s.x, 0.15f);
        EXPECT_NEAR(p.y, s.y, 0.1f);
        EXPECT_EQ(p.z, 4.0f);
    }
}

// Blades turn at velocity x speed; coins draw their own speed and still need a velocity to turn.
TEST_F(TrapRoad, SpinnersTurnAndCoinsDrawTheirSpeed) {
    struct Case {
        const char* what;
        const char* tag;
        glm::vec3 velocity;
        float speed;
        bool turns;
    };
    const Case cases[] = {
        {"blade", "Trap", {0, 1, 0}, 90.0f, true},
        {"coin", "Coin", {0, 1, 0}, 0.0f, true},
        {"still coin", "Coin", {0, 0, 0}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& g = world.Spawn(c.what);
        g.tag(c.tag);
        auto r = std::make_unique<game::TrapRotate>();
        r->tfRotate = engine::Handle<engine::Transform>(g.transform());
        r->velocity = c.velocity;
        r->speedRotate = c.speed;
        auto& spin = *static_cast<game::TrapRotate*>(g.AddComponent(std::move(r)));
        if (std::string(c.tag) == "Coin") {
            EXPECT_GE(spin.speedRotate, 100.0f);
            EXPECT_LE(spin.speedRotate, 119.0f);
            EXPECT_EQ(spin.speedRotate, static_cast<float>(static_cast<int>(spin.speedRotate)));
        }
        const float speed = spin.speedRotate;
        world.Step(30);  // half a second
        const float turned = g.transform()->localEulerAngles().y;
        if (c.turns)
            EXPECT_NEAR(turned, speed * 0.5f, 1.0f);
        else
            EXPECT_EQ(g.transform()->localRotation(), glm::quat(1, 0, 0, 0));
        engine::Destroy(&g);
    }
}
