/*
 * Runs particle systems in a headless world for set times and checks counts, motion, fading and
 * the stopped event. Make builds each system with a speed and lifetime of 1 and hooks up a
 * counter, and the tests then change only the settings they need. The figures depend on simulated
 * time, which moves only when the world is stepped.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

class Particles : public ::testing::Test {
protected:
    ParticleSystem& Make() {
        auto& ps = world.Spawn("Effect").Add<ParticleSystem>();
        ps.startSpeed = 1.0f;
        ps.startLifetime = 1.0f;
        // Every system made in a test adds to the same counter, so a second system's event takes
        // it from 1 to 2.
        ps.stopped.Add([this](ParticleSystem*) { ++stops; });
        return ps;
    }
    testing::World world;
    int stops = 0;
};

TEST_F(Particles, EmitsItsRateAndItsBursts) {
    struct Case {
        float rate;
        std::vector<ParticleSystem::Burst> bursts;
        float seconds;
        int expected;
    };
    // In the last case 20 a second for half a second gives 10, and the burst adds 100. The pair of
    // bursts shows the timing: at 0.4 s only the first 5 are out, at 0.6 s the 7 due at 0.5 s have
    // joined them.
    const Case cases[] = {
        {10.0f, {}, 1.0f, 10},
        {60.0f, {}, 0.5f, 30},
        {0.0f, {{0.0f, 25}}, 0.2f, 25},
        {0.0f, {{0.0f, 5}, {0.5f, 7}}, 0.4f, 5},
        {0.0f, {{0.0f, 5}, {0.5f, 7}}, 0.6f, 12},
        {20.0f, {{0.1f, 100}}, 0.5f, 110},
    };
    for (const auto& c : cases) {
        auto& ps = Make();
        // Longer than any run in the table, so nothing dies and the live count equals the number
        // emitted.
        ps.startLifetime = 10.0f;
        ps.rateOverTime = c.rate;
        ps.bursts = c.bursts;
        world.RunFor(c.seconds);
        // One particle of slack covers emission that falls just before or after a frame boundary.
        EXPECT_NEAR(ps.particleCount(), c.expected, 1) << "rate " << c.rate << ", " << c.seconds << " s";
        Destroy(ps.gameObject());
        // Lets the destruction take effect before the next case makes its own system.
        world.Step(1);
    }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetimeAndMove) {
    auto& ps = Make();
    ps.rateOverTime = 0;
    ps.bursts = {{0.0f, 10}};
    ps.startLifetime = 0.5f;
    ps.startSpeed = 2.0f;
    ps.shape = ParticleShape::Sphere;
    world.Step(1);
    ASSERT_EQ(ps.particleCount(), 10);
    world.RunFor(0.25);
    ASSERT_EQ(ps.particleCount(), 10);
    // With no gravity and a speed of 2, the distance from the origin is twice the age, whatever
    // direction the sphere shape picked.
    for (const auto& p : ps.particles()) EXPECT_NEAR(glm::length(p.position), 2.0f * p.age, 1e-3f);
    world.RunFor(0.3);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Particles, GravityPullsDownAndColourFadesOverLife) {
    auto& ps = Make();
    ps.rateOverTime = 0;
    ps.bursts = {{0.0f, 1}};
    ps.startSpeed = 0.0f;
    ps.gravityModifier = 1.0f;
    ps.colorOverLifetime = true;
    ps.endColor = {1, 1, 1, 0};
    ps.startLifetime = 2.0f;
    world.Step(1);
    world.RunFor(1.0);
    const auto& p = ps.particles().at(0);
    // Free fall gives half of g times age squared, about 4.9 down after one second. The tolerance
    // leaves room for the error of moving in steps.
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f * p.age * p.age, 0.1f);
    EXPECT_NEAR(ps.ColorOf(p).a, 1.0f - p.age / 2.0f, 1e-4f);
}

TEST_F(Particles, StandsStillWhileTimeIsStopped) {
    auto& ps = Make();
    ps.rateOverTime = 30;
    world.RunFor(0.5);
    const int before = ps.particleCount();
    // Held by value, so the comparison after the pause is against the old ages and positions.
    const auto snapshot = ps.particles();
    Time::timeScale(0.0f);
    world.RunFor(2.0);
    EXPECT_EQ(ps.particleCount(), before);
    EXPECT_EQ(ps.particles().front().age, snapshot.front().age);
    EXPECT_EQ(ps.particles().front().position, snapshot.front().position);
    Time::timeScale(1.0f);
    world.RunFor(0.5);
    EXPECT_GT(ps.particleCount(), before);
}

TEST_F(Particles, RaisesStoppedOnceWhenTheLastParticleOfAFinishedSystemDies) {
    auto& ps = Make();
    ps.loop = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 20;
    // At 0.6 s the 0.5 s of emission are over, but the last particles live until about 1.5 s. The
    // next run takes the clock to 1.7 s, past them all.
    world.RunFor(0.6);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()) << "still playing while particles live";
    EXPECT_EQ(stops, 0);
    world.RunFor(1.1);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(ps.isStopped());
    // A further second shows that the event is not raised again.
    world.RunFor(1.0);
    EXPECT_EQ(stops, 1);
}

TEST_F(Particles, StopLetsParticlesPlayOutAndClearEndsAtOnce) {
    auto& a = Make();
    a.rateOverTime = 50;
    world.RunFor(0.2);
    a.Stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_GT(a.particleCount(), 0);
    EXPECT_EQ(stops, 0);
    world.RunFor(1.1);
    EXPECT_EQ(stops, 1);

    auto& b = Make();
    b.rateOverTime = 50;
    world.RunFor(0.2);
    // Passing true removes the particles as well, so the stopped event comes within this call
    // instead of after a lifetime.
    b.Stop(true);
    EXPECT_EQ(b.particleCount(), 0);
    EXPECT_EQ(stops, 2);
}

TEST_F(Particles, KeepsToMaxParticlesAndCanDestroyItselfWhenDone) {
    auto& ps = Make();
    ps.maxParticles = 8;
    ps.rateOverTime = 0;
    ps.loop = false;
    ps.duration = 0.1f;
    ps.bursts = {{0.0f, 50}};
    ps.stopAction = ParticleStopAction::Destroy;
    // The handle turns false once the object is gone, whereas ps would dangle, so only the handle
    // and the counter are read after the long run.
    Handle<GameObject> owner(ps.gameObject());
    world.Step(1);
    EXPECT_EQ(ps.particleCount(), 8);
    world.RunFor(1.5);
    EXPECT_FALSE(owner) << "the effect's object goes once it has played";
    EXPECT_EQ(stops, 1);
}

TEST_F(Particles, TheSameSeedPlaysTheSameParticles) {
    auto run = [](std::uint32_t seed) {
        testing::World w(1.0f / 60.0f, seed);
        auto& ps = w.Spawn("Effect").Add<ParticleSystem>();
        // The shape gives each particle a random direction, so a different seed shows in the
        // position.
        ps.shape = ParticleShape::Sphere;
        w.RunFor(0.5);
        return ps.particles().front().position;  // the oldest has moved furthest
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

}  // namespace
}  // namespace engine
