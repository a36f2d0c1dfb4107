// Parameter ids, damped floats and triggers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "AnimTestBody.h"

using namespace engine;
using namespace animtest;

namespace {

// Checks how an Animator identifies, stores, damps and uses up its parameters. This controller
// holds one parameter of each type and a single idle state, and serves the set/get and damping
// tests; the trigger test builds its own pair of states because it needs transitions. Parameters
// can be reached by name or by the hashed id, and the tests mix both. Damping moves on only
// through SetFloat calls, while triggers are taken when the world steps.
std::shared_ptr<AnimatorController> Parameters() {
    auto c = std::make_shared<AnimatorController>();
    // Param spreads its one float default over the typed fields: 3 gives Level a defaultInt of 3,
    // and 1 gives Grounded a defaultBool of true.
    c->parameters = {
        Param("SpeedZ", AnimatorParameterType::Float), Param("Level", AnimatorParameterType::Int, 3),
        Param("Grounded", AnimatorParameterType::Bool, 1), Param("Attack", AnimatorParameterType::Trigger)};
    c->states = {State("Idle", "Idle")};
    return c;
}

TEST(AnimatorHash, IsFnv1aAndStable) {
    // The ids are signed ints, so they are cast back before comparing: 0xe40c292c, for one, is
    // negative as an int.
    struct Case {
        const char* name;
        std::uint32_t hash;
    };
    // Published FNV-1a (32-bit) test vectors: the ids must never change between builds.
    for (auto c : {Case{"", 0x811c9dc5u}, Case{"a", 0xe40c292cu}, Case{"foobar", 0xbf9cf968u}})
        EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash(c.name)), c.hash) << '"' << c.name << '"';
    // insert reports false for an id already in the set. "SpeedZ" and "speedz" are both listed, so
    // the hash must tell upper from lower case.
    std::set<int> seen;
    for (const char* n :
         {"SpeedZ", "IdleSpeed", "Idle", "Attack", "InteruptAttack", "Hit", "Dealth", "Death", "Jump",
          "Victory", "Defeat", "Front Twist Flip", "Finish", "Hide", "Highlight", "speedz"})
        EXPECT_TRUE(seen.insert(Animator::StringToHash(n)).second) << n << " collides";
}

TEST(AnimatorParameters, SetGetDefaultsAndUnknownIds) {
    engine::testing::World world;
    auto& anim = world.Spawn("Unit").Add<Animator>();
    EXPECT_EQ(anim.GetFloat("SpeedZ"), 0.0f) << "no controller: everything reads empty";
    anim.controller = Parameters();
    EXPECT_EQ(anim.GetInteger(Animator::StringToHash("Level")), 3);
    EXPECT_TRUE(anim.GetBool("Grounded"));
    anim.SetFloat("SpeedZ", 0.7f);
    anim.SetInteger(Animator::StringToHash("Level"), 5);
    anim.SetBool("Grounded", false);
    EXPECT_FLOAT_EQ(anim.GetFloat("SpeedZ"), 0.7f);
    EXPECT_EQ(anim.GetInteger(Animator::StringToHash("Level")), 5);
    EXPECT_FALSE(anim.GetBool("Grounded"));
    // Names the controller lacks are ignored, as the game expects.
    anim.SetFloat("Front Twist Flip", 2.0f);
    anim.SetTrigger("Victory");
    // The value written above must not have been stored anywhere: an unknown name reads as 0,
    // false or absent.
    EXPECT_EQ(anim.GetFloat("Front Twist Flip"), 0.0f);
    EXPECT_FALSE(anim.GetBool("Victory"));
    EXPECT_FALSE(anim.HasParameter(Animator::StringToHash("Victory")));
}

TEST(AnimatorParameters, DampedFloatFollowsTheCriticallyDampedSpring) {
    engine::testing::World world;
    auto& anim = world.Spawn("Unit").Add<Animator>();
    anim.controller = Parameters();
    const int id = Animator::StringToHash("SpeedZ");
    const float damp = 0.1f, dt = 1.0f / 60.0f, target = 1.0f;
    // From rest at 0: x(t) = target + (c + w c t) e^(-w t), c = -target, w = 2 / damp.
    auto closed = [&](float t) {
        const float w = 2.0f / damp, c = -target;
        // At the first step w is 20 and t is 1/60, so w t is 1/3 and the value is 1 - (4/3)
        // e^(-1/3), about 0.045. The slow start comes from the spring having no speed yet.
        return target + (c + w * c * t) * std::exp(-w * t);
    };
    float last = 0.0f;
    for (int step = 1; step <= 60; ++step) {
        anim.SetFloat(id, target, damp, dt);
        const float v = anim.GetFloat(id);
        EXPECT_NEAR(v, closed(static_cast<float>(step) * dt), 1e-5f) << "step " << step;
        // Strict growth is asked for only while the value is more than 1e-4 short of the target;
        // closer in, a step can be too small to show in a float.
        if (v < target - 1e-4f) {
            EXPECT_GT(v, last) << "rises without pause, step " << step;
        }
        EXPECT_LE(v, target) << "critically damped: never overshoots";
        last = v;
    }
    EXPECT_NEAR(anim.GetFloat(id), target, 1e-4f) << "ten damping times later it is there";
    // The step size does not change where it gets to (the spring is stepped exactly).
    anim.SetFloat(id, 0.0f);
    // Four steps of 5/60 s cover the same third of a second as twenty of 1/60, where the curve
    // stands at about 0.990.
    for (int i = 0; i < 4; ++i) anim.SetFloat(id, target, damp, dt * 5.0f);
    EXPECT_NEAR(anim.GetFloat(id), closed(20 * dt), 1e-5f);
    // No time, no move; no damping time, a jump.
    const float before = anim.GetFloat(id);
    // The new target of -3 must have no effect when no time passes; the next call, with zero
    // damping, reaches it at once.
    anim.SetFloat(id, -3.0f, damp, 0.0f);
    EXPECT_EQ(anim.GetFloat(id), before);
    anim.SetFloat(id, -3.0f, 0.0f, dt);
    EXPECT_EQ(anim.GetFloat(id), -3.0f);
}

TEST(AnimatorParameters, TriggerIsUsedUpByTheTransitionThatTakesIt) {
    engine::testing::World world;
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {Param("Attack", AnimatorParameterType::Trigger),
                     Param("Jump", AnimatorParameterType::Trigger)};
    auto idle = State("Idle", "Idle");
    // To leaves the duration at 0, so there is no blend and Attack is the current state after a
    // single step.
    idle.transitions = {To("Attack", {When(AnimatorConditionMode::Trigger, "Attack")})};
    auto attack = State("Attack", "Attack");  // 0.8 s, back to idle at its end
    AnimatorTransition back = To("Idle", {});
    // The transition has no conditions, so the exit time alone fires it; 1.0 means one full pass
    // of the clip, not one second.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    attack.transitions = {back};
    c->states = {idle, attack};
    auto& anim = world.Spawn("Unit").Add<Animator>();
    anim.controller = c;

    anim.SetTrigger("Attack");
    anim.SetTrigger("Jump");  // nothing takes it: it waits
    world.Step(1);
    EXPECT_EQ(anim.GetCurrentStateName(), "Attack");
    EXPECT_FALSE(anim.GetBool("Attack")) << "used up";
    EXPECT_TRUE(anim.GetBool("Jump"));
    // One second outlasts the 0.8 s attack. A trigger still set would have started another at
    // about 0.8 s, and the state would be Attack now.
    world.RunFor(1.0);
    EXPECT_EQ(anim.GetCurrentStateName(), "Idle") << "one attack, not a second from the same trigger";
    world.RunFor(1.0);
    EXPECT_EQ(anim.GetCurrentStateName(), "Idle");

    anim.SetTrigger("Attack");
    anim.ResetTrigger("Attack");
    world.Step(2);
    EXPECT_EQ(anim.GetCurrentStateName(), "Idle") << "a reset trigger fires nothing";
}

}  // namespace
