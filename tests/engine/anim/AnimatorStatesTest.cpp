// States, transitions, blend trees and the pose they write into the body.
#include <gtest/gtest.h>

#include <functional>

#include "AnimTestBody.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;
using namespace animtest;
using Mode = AnimatorConditionMode;

namespace {

// Idle (looping) with one transition to Target of the case's making.
std::shared_ptr<AnimatorController> OneWay(AnimatorTransition t) {
    auto c = std::make_shared<AnimatorController>();
    // Held starts true and Speed starts at 0.5, the very threshold the float cases test. During
    // the one frame played before a case sets anything, neither a Greater nor a Less transition
    // can fire, so each case begins in Idle.
    c->parameters = {Param("Grounded", AnimatorParameterType::Bool),
                     Param("Held", AnimatorParameterType::Bool, 1),
                     Param("Speed", AnimatorParameterType::Float, 0.5f),
                     Param("Level", AnimatorParameterType::Int), Param("Go", AnimatorParameterType::Trigger)};
    auto idle = State("Idle", "Idle");  // 2 s a loop
    idle.transitions = {t};
    // Target gets no transition of its own here, so once entered it is not left again. The final
    // state name therefore tells whether the transition fired at any moment of the run.
    c->states = {idle, State("Target", "Run")};
    return c;
}

TEST(AnimatorTransitions, ConditionsAndExitTimes) {
    // Takes the transition by value, so the table entry is a changed copy. The exit time counts
    // loops of the source state: 0.5 of Idle's 2 s loop is 1 s, which is why the cases below play
    // 0.9 s and 1.1 s.
    auto withExit = [](AnimatorTransition t, float exitTime) {
        t.hasExitTime = true;
        t.exitTime = exitTime;
        return t;
    };
    struct Case {
        const char* what;
        AnimatorTransition transition;
        // Runs after the first frame, once the animator is already in Idle. An empty lambda leaves
        // the parameters at the defaults given in OneWay.
        std::function<void(Animator&)> set;
        float seconds;  // played after setting
        bool moved;
    };
    // Plain condition cases that should move get 0.05 s, and those that should not get 0.5 s or
    // more, so a refusal cannot be mistaken for a late start. The current state name changes only
    // when a fade has ended, so the default fade of To has to fit into that 0.05 s as well.
    const Case cases[] = {
        {"bool if", To("Target", {When(Mode::If, "Grounded")}),
         [](Animator& a) { a.SetBool("Grounded", true); }, 0.05f, true},
        {"bool if, unset", To("Target", {When(Mode::If, "Grounded")}), [](Animator&) {}, 0.5f, false},
        {"bool if not", To("Target", {When(Mode::IfNot, "Held")}),
         [](Animator& a) { a.SetBool("Held", false); }, 0.05f, true},
        {"bool if not, held", To("Target", {When(Mode::IfNot, "Held")}), [](Animator&) {}, 0.5f, false},
        {"float greater", To("Target", {When(Mode::Greater, "Speed", 0.5f)}),
         [](Animator& a) { a.SetFloat("Speed", 0.6f); }, 0.05f, true},
        {"float greater, equal", To("Target", {When(Mode::Greater, "Speed", 0.5f)}),
         [](Animator& a) { a.SetFloat("Speed", 0.5f); }, 0.5f, false},
        {"float less", To("Target", {When(Mode::Less, "Speed", 0.5f)}),
         [](Animator& a) { a.SetFloat("Speed", 0.4f); }, 0.05f, true},
        {"int equals", To("Target", {When(Mode::Equals, "Level", 2)}),
         [](Animator& a) { a.SetInteger(Animator::StringToHash("Level"), 2); }, 0.05f, true},
        {"int equals, other", To("Target", {When(Mode::Equals, "Level", 2)}),
         [](Animator& a) { a.SetInteger(Animator::StringToHash("Level"), 3); }, 0.5f, false},
        {"int not equal", To("Target", {When(Mode::NotEqual, "Level", 0)}),
         [](Animator& a) { a.SetInteger(Animator::StringToHash("Level"), 1); }, 0.05f, true},
        {"all conditions", To("Target", {When(Mode::If, "Grounded"), When(Mode::Trigger, "Go")}),
         [](Animator& a) { a.SetTrigger("Go"); }, 0.5f, false},
        {"exit time, before", withExit(To("Target", {}), 0.5f), [](Animator&) {}, 0.9f, false},
        {"exit time, after", withExit(To("Target", {}), 0.5f), [](Animator&) {}, 1.1f, true},
        {"exit time waits for the condition", withExit(To("Target", {When(Mode::Trigger, "Go")}), 0.5f),
         [](Animator& a) { a.SetTrigger("Go"); }, 0.9f, false},
        {"exit time, condition and time", withExit(To("Target", {When(Mode::Trigger, "Go")}), 0.5f),
         [](Animator& a) { a.SetTrigger("Go"); }, 1.1f, true},
        // Set at 1.1 s, past the first pass (0.5 s): it waits for the next one, at 2.5 s.
        {"exit time below 1 comes round, not yet",
         withExit(To("Target", {When(Mode::If, "Grounded")}), 0.25f),
         [](Animator& a) { a.SetBool("Grounded", true); }, 1.0f, false},
        {"exit time below 1 comes round again", withExit(To("Target", {When(Mode::If, "Grounded")}), 0.25f),
         [](Animator& a) { a.SetBool("Grounded", true); }, 2.0f, true},
        {"no condition, no exit time: never", To("Target", {}), [](Animator&) {}, 1.0f, false},
        {"unknown parameter: never", To("Target", {When(Mode::If, "Nope")}), [](Animator&) {}, 0.5f, false},
    };
    // A new world and controller for each case, so no parameter, trigger or playing time carries
    // over from the case before.
    for (const Case& c : cases) {
        engine::testing::World world;
        ScopedLogCapture log;  // the unknown parameter is reported
        auto& anim = world.Spawn("Unit").Add<Animator>();
        anim.controller = OneWay(c.transition);
        // One frame enters the default state before anything is set. If the animator were not in
        // Idle here, the check at the end would say nothing about the transition. A failed ASSERT
        // leaves the whole test, so the cases after it do not run.
        world.Step(1);
        ASSERT_EQ(anim.GetCurrentStateName(), "Idle") << c.what;
        // Exit-time cases set their parameter after a while, so the first pass is gone.
        const bool late = std::string(c.what).find("comes round") != std::string::npos;  // both such cases
        // Chosen by the words "comes round" in the label, so renaming such a case changes how it
        // is run. Exit time 0.25 passes at 0.5 s and again at 2.5 s. Starting from 1.1 s, 1.0 s
        // more ends at 2.1 s, before the second pass, and 2.0 s more ends at 3.1 s, after it.
        // Without this wait both cases would leave at the first pass.
        if (late) world.RunFor(1.1);
        c.set(anim);
        world.RunFor(c.seconds);
        EXPECT_EQ(anim.GetCurrentStateName(), c.moved ? "Target" : "Idle") << c.what;
    }
}

TEST(AnimatorTransitions, AnyStateLeavesEveryStateButDoesNotRestartItsOwn) {
    engine::testing::World world;
    ScopedLogCapture log;
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {Param("Dealth", AnimatorParameterType::Trigger),
                     Param("Hit", AnimatorParameterType::Trigger), Param("Run", AnimatorParameterType::Bool)};
    auto idle = State("Idle", "Idle");
    idle.transitions = {To("Run", {When(Mode::If, "Run")})};
    c->states = {idle, State("Run", "Run"), State("Dealth", "Defeat"), State("Hit", "Hit")};
    c->anyStateTransitions = {To("Dealth", {When(Mode::Trigger, "Dealth")}),
                              To("Hit", {When(Mode::Trigger, "Hit")})};
    // Differs from the Hit transition above only in canTransitionToSelf, so the restart in the
    // second half can be put down to that flag.
    AnimatorTransition again = To("Hit", {When(Mode::Trigger, "Hit")});
    again.canTransitionToSelf = true;
    auto& anim = world.Spawn("Unit").Add<Animator>();
    anim.controller = c;
    anim.SetBool("Run", true);
    world.Step(2);
    ASSERT_EQ(anim.GetCurrentStateName(), "Run");
    // Run has no transitions of its own, so only the any-state list can take the animator out of
    // it.
    anim.SetTrigger("Dealth");
    world.Step(1);
    EXPECT_EQ(anim.GetCurrentStateName(), "Dealth");
    world.RunFor(0.5);
    const float t = anim.GetCurrentNormalizedTime();
    // The animator is already in Dealth, and its any-state transition may not lead to itself. The
    // time must therefore go on growing, and the trigger stays set, because a trigger is cleared
    // by the transition that uses it. GetBool reads that pending trigger.
    anim.SetTrigger("Dealth");
    world.Step(1);
    EXPECT_EQ(anim.GetCurrentStateName(), "Dealth");
    EXPECT_GT(anim.GetCurrentNormalizedTime(), t) << "not started over";
    EXPECT_TRUE(anim.GetBool("Dealth")) << "no transition took it";

    // With canTransitionToSelf the same trigger restarts the state.
    c->anyStateTransitions = {again};
    // The animator shares this controller object, so the new list is what it sees from here on.
    // The Dealth trigger left pending above no longer has an any-state transition to take.
    anim.Rebind();
    anim.Play("Hit");
    // Hit lasts 0.4 s, so 0.2 s brings it to about half. Playing on for one more frame would leave
    // the time above 0.5, so a value below 0.1 can only come from a restart.
    world.RunFor(0.2);
    anim.SetTrigger("Hit");
    world.Step(1);
    EXPECT_LT(anim.GetCurrentNormalizedTime(), 0.1f);
    EXPECT_FALSE(anim.GetBool("Hit"));
}

TEST(AnimatorTransitions, CrossFadeBlendsThenSettles) {
    engine::testing::World world;
    auto& body = SpawnBody(world);
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {Param("Defeat", AnimatorParameterType::Trigger)};
    auto idle = State("Idle", "Hit");  // a still first pose after its 0.4 s
    // The fade length is in seconds, not a share of the source clip. As a share, 0.5 of the 0.4 s
    // clip would be 0.2 s, and the fade would be over before the check at 0.25 s.
    idle.transitions = {To("Down", {When(Mode::Trigger, "Defeat")}, 0.5f)};
    c->states = {idle, State("Down", "Defeat")};
    auto& anim = body.Add<Animator>();
    anim.controller = c;
    world.RunFor(0.5);
    anim.SetTrigger("Defeat");
    world.Step(1);
    // While the fade runs, the source remains the current state and the destination is only the
    // next one. The destination becomes current when the fade ends, between 0.25 s and 0.55 s
    // after it began.
    EXPECT_TRUE(anim.IsInTransition());
    EXPECT_EQ(anim.GetCurrentStateName(), "Idle");
    EXPECT_EQ(anim.GetNextStateName(), "Down");
    world.RunFor(0.25);
    EXPECT_TRUE(anim.IsInTransition());
    world.RunFor(0.3);
    EXPECT_FALSE(anim.IsInTransition());
    EXPECT_EQ(anim.GetCurrentStateName(), "Down");
    // Gives Down time to play on to its lying pose before the torso is measured.
    world.RunFor(1.0);
    // Lying on its back: the torso turned a quarter backwards, the hips down at the feet.
    EXPECT_NEAR(PitchOf(Part(body, "Torso")), -90.0f, 1.0f);
    EXPECT_NEAR(Part(body, "Torso")->localPosition().y, 0.08f, 0.01f);
}

TEST(AnimatorBlendTree, WeightsFollowTheParameterAndPoseTheBody) {
    engine::testing::World world;
    auto& body = SpawnBody(world);
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {Param("SpeedZ", AnimatorParameterType::Float)};
    AnimatorState move;
    move.name = "Move";
    move.blendParameter = "SpeedZ";
    // Listed out of threshold order: weights come back in the listed order.
    move.blendTree = {{"Run", 1.0f, 1.0f, ""}, {"Idle", 0.0f, 1.0f, ""}, {"Idle", 0.5f, 1.0f, ""}};
    c->states = {move};
    auto& anim = body.Add<Animator>();
    anim.controller = c;
    // The weights in the order the children are listed: run, then idle at threshold 0, then walk
    // at 0.5. Walk uses the Idle clip too, so the two are told apart by position and not by clip
    // name.
    struct Case {
        float speedZ;
        float run, idle, walk;
    };
    // Outside the thresholds the nearest child takes everything: -1 is all idle and 3 is all run.
    // Between two thresholds the pair shares the weight in proportion: 0.75 lies halfway from walk
    // (0.5) to run (1), so each gets 0.5.
    for (auto k : {Case{-1, 0, 1, 0}, Case{0, 0, 1, 0}, Case{0.25f, 0, 0.5f, 0.5f}, Case{0.5f, 0, 0, 1},
                   Case{0.75f, 0.5f, 0, 0.5f}, Case{1, 1, 0, 0}, Case{3, 1, 0, 0}}) {
        anim.SetFloat("SpeedZ", k.speedZ);
        // Read with no frame played since SetFloat, so the weights have to follow the parameter at
        // once and not wait for the next update.
        const auto w = anim.GetCurrentBlendWeights();
        ASSERT_EQ(w.size(), 3u);
        EXPECT_NEAR(w[0], k.run, 1e-5f) << "SpeedZ " << k.speedZ;
        EXPECT_NEAR(w[1], k.idle, 1e-5f) << "SpeedZ " << k.speedZ;
        EXPECT_NEAR(w[2], k.walk, 1e-5f) << "SpeedZ " << k.speedZ;
    }
    // The run clip swings the left leg 35 degrees at a quarter of its loop; at half weight, half.
    for (float speedZ : {1.0f, 0.75f, 0.0f}) {
        anim.SetFloat("SpeedZ", speedZ);
        // Starts the state a quarter into its loop. The tiny tick then writes the pose without
        // moving the time noticeably away from that point.
        anim.Play("Move", 0.25f);
        anim.Tick(1e-6f);
        // The weight of run by the same rule as in the table: 0.75 gives 0.5 and a swing of 17.5
        // degrees. The Idle clip leaves the legs at rest, so the other children add nothing to the
        // angle.
        const float runWeight = speedZ >= 0.5f ? (speedZ - 0.5f) * 2.0f : 0.0f;
        EXPECT_NEAR(PitchOf(Part(body, "LegLeft")), 35.0f * runWeight, 0.5f) << "SpeedZ " << speedZ;
    }
}

TEST(AnimatorBlendTree, ASpeedParameterScalesOnlyItsChild) {
    engine::testing::World world;
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {Param("SpeedZ", AnimatorParameterType::Float),
                     Param("IdleSpeed", AnimatorParameterType::Float, 1)};
    AnimatorState move;
    move.name = "Move";
    move.blendParameter = "SpeedZ";
    move.blendTree = {{"Idle", 0.0f, 1.0f, "IdleSpeed"}, {"Run", 1.0f, 1.0f, ""}};
    c->states = {move};
    struct Case {
        float speedZ, idleSpeed, loopsPerSecond;
    };
    // Idle is 2 s, run 0.6 s.
    for (auto k : {Case{0, 1, 0.5f}, Case{0, 2, 1.0f}, Case{1, 2, 1.0f / 0.6f},
                   Case{0.5f, 2, 1.0f / (0.5f * 1.0f + 0.5f * 0.6f)}}) {
        engine::testing::World w2;
        auto& anim = w2.Spawn("Unit").Add<Animator>();
        anim.controller = c;
        anim.SetFloat("SpeedZ", k.speedZ);
        anim.SetFloat("IdleSpeed", k.idleSpeed);
        // Moves the animator directly by half a second, without the world's frames, so the
        // expected time is exactly half the loops per second.
        anim.Tick(0.5f);
        EXPECT_NEAR(anim.GetCurrentNormalizedTime(), 0.5f * k.loopsPerSecond, 1e-4f)
            << "SpeedZ " << k.speedZ << " IdleSpeed " << k.idleSpeed;
    }
}

TEST(Animator, TimeScaleZeroFreezesUnlessUnscaled) {
    for (auto mode : {AnimatorUpdateMode::Normal, AnimatorUpdateMode::UnscaledTime}) {
        engine::testing::World world;
        auto& body = SpawnBody(world);
        auto c = std::make_shared<AnimatorController>();
        c->states = {State("Run", "Run")};
        auto& anim = body.Add<Animator>();
        anim.controller = c;
        anim.updateMode = mode;
        world.RunFor(0.1);
        const float t = anim.GetCurrentNormalizedTime();
        const glm::quat leg = Part(body, "LegLeft")->localRotation();
        Time::timeScale(0.0f);
        world.RunFor(0.2);
        if (mode == AnimatorUpdateMode::Normal) {
            // Exact equality is meant: with no time passing, neither the playing time nor the pose
            // may drift at all.
            EXPECT_EQ(anim.GetCurrentNormalizedTime(), t);
            EXPECT_EQ(Part(body, "LegLeft")->localRotation(), leg);
        } else {
            // The Run clip loops in 0.6 s, so 0.2 s of unscaled time adds a third of a loop
            // although the game's time stands still.
            EXPECT_NEAR(anim.GetCurrentNormalizedTime(), t + 0.2f / 0.6f, 1e-3f);
        }
        // Time runs again before the speed is set to zero, so the standstill checked next can come
        // only from the animator's own speed, in both update modes.
        Time::timeScale(1.0f);
        anim.speed = 0.0f;  // the animator's own speed stops it as well
        world.RunFor(0.2);
        const float held = anim.GetCurrentNormalizedTime();
        world.RunFor(0.2);
        EXPECT_EQ(anim.GetCurrentNormalizedTime(), held);
    }
}

TEST(Animator, ReenablingStartsOverUnlessToldToKeepItsState) {
    for (bool keep : {false, true}) {
        engine::testing::World world;
        auto c = std::make_shared<AnimatorController>();
        c->parameters = {Param("SpeedZ", AnimatorParameterType::Float)};
        c->states = {State("Idle", "Idle"), State("Run", "Run")};
        auto& anim = world.Spawn("Unit").Add<Animator>();
        anim.controller = c;
        anim.keepAnimatorStateOnDisable = keep;
        // Run is not the state the animator starts in, and 1 is not SpeedZ's default, so starting
        // over shows in both the state name and the parameter.
        anim.Play("Run");
        anim.SetFloat("SpeedZ", 1.0f);
        world.RunFor(0.3);
        anim.enabled(false);
        const float t = anim.GetCurrentNormalizedTime();
        world.RunFor(0.3);
        EXPECT_EQ(anim.GetCurrentNormalizedTime(), t) << "a disabled animator does not play";
        anim.enabled(true);
        // Checked with no frame after enabling, so the choice between starting over and keeping
        // the state is settled by the time enabled(true) returns.
        EXPECT_EQ(anim.GetCurrentStateName(), keep ? "Run" : "Idle");
        EXPECT_EQ(anim.GetFloat("SpeedZ"), keep ? 1.0f : 0.0f);
    }
}

// Idle moves the torso, head and arms but not the legs, which Run (the other state) moves.
TEST(AnimatorPose, PartsTheStateLeavesAloneAreNotRewrittenButArePosedAgainOnceMoved) {
    engine::testing::World world;
    auto& body = SpawnBody(world);
    auto c = std::make_shared<AnimatorController>();
    c->states = {State("Idle", "Idle"), State("Run", "Run")};
    auto& anim = body.Add<Animator>();
    anim.controller = c;
    // Lets the animator write its first poses, so the rest rotation and version taken below are
    // those of a body already being animated.
    world.Step(2);
    Transform* leg = Part(body, "LegLeft");
    Transform* arm = Part(body, "ArmLeft");
    const glm::quat legRest = leg->localRotation();
    // The version tells whether the transform was written to. Comparing it catches a rewrite with
    // the same values, which comparing rotations would miss.
    const unsigned legVersion = leg->version();
    const glm::quat armBefore = arm->localRotation();
    world.Step(3);
    EXPECT_EQ(leg->version(), legVersion) << "an unmoved leg keeps its cached world pose";
    EXPECT_NE(arm->localRotation(), armBefore) << "the idle arm sways";

    // Something else turns both; the next frame poses them again, the leg at its rest.
    leg->localRotation(glm::angleAxis(1.0f, glm::vec3(1, 0, 0)));
    leg->localPosition({0.3f, 0.0f, 0.0f});
    arm->localRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    world.Step(1);
    EXPECT_EQ(leg->localRotation(), legRest);
    EXPECT_EQ(leg->localPosition(), glm::vec3(0.0f, 0.42f, 0.0f));
    // The absolute dot product of two unit quaternions is the cosine of half the angle between
    // them, whichever sign each has. Below 0.95 means more than about 36 degrees away from the
    // rotation forced on the arm, so the animator has clearly replaced it.
    EXPECT_LT(std::abs(glm::dot(arm->localRotation(), glm::angleAxis(1.0f, glm::vec3(0, 1, 0)))), 0.95f)
        << "the arm is back in its sway";

    // Running, the leg moves every frame.
    anim.Play("Run");
    world.Step(1);
    // Taken after the first running frame, so the comparison is between two frames of Run and not
    // between rest and Run.
    const glm::quat stride = leg->localRotation();
    world.Step(1);
    EXPECT_NE(leg->localRotation(), stride);
}

TEST(AnimatorPose, APartDestroyedWhilePlayingIsLeftOutAndTheOthersGoOn) {
    engine::testing::World world;
    auto& body = SpawnBody(world);
    auto c = std::make_shared<AnimatorController>();
    c->states = {State("Idle", "Idle")};
    body.Add<Animator>().controller = c;
    world.Step(2);
    // The part is still there while the next frame plays and goes at its end. The three frames
    // further down are the ones that play with the arm missing.
    engine::Destroy(Part(body, "ArmLeft")->gameObject());
    world.Step(1);  // gone at the end of this frame
    EXPECT_EQ(Part(body, "ArmLeft"), nullptr);
    Transform* arm = Part(body, "ArmRight");
    const glm::quat before = arm->localRotation();
    world.Step(3);
    EXPECT_NE(arm->localRotation(), before) << "the other arm still sways";
}

TEST(Animator, MissingClipsAndStatesAreReportedNotFatal) {
    engine::testing::World world;
    ScopedLogCapture log;
    auto c = std::make_shared<AnimatorController>();
    c->states = {State("Idle", "NoSuchClip")};
    // With no condition and no exit time this transition can never fire. The error about Nowhere
    // must therefore come from checking the controller, not from trying to take the transition.
    c->states[0].transitions = {To("Nowhere", {})};
    // The default state does not exist either, so the animator falls back to Idle, the only state
    // listed, and stays there though its clip is missing too.
    c->defaultState = "Gone";
    auto& anim = world.Spawn("Unit").Add<Animator>();
    anim.controller = c;
    world.Step(3);
    EXPECT_EQ(anim.GetCurrentStateName(), "Idle");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "NoSuchClip"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Nowhere"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Gone"));
    // Asking for an unknown state leaves the current one in place.
    anim.Play("Elsewhere");
    EXPECT_EQ(anim.GetCurrentStateName(), "Idle");
    EXPECT_NE(AnimationClipLibrary::Find("Defeat"), nullptr);
    EXPECT_EQ(AnimationClipLibrary::Find("NoSuchClip"), nullptr);
}

}  // namespace
