// Animation events: named operations and receivers on the animated object, once per pass.
#include <gtest/gtest.h>

#include <vector>

#include "AnimTestBody.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace animtest;

namespace {

struct Footsteps : Component {
    std::vector<int> steps;
    int hits = 0;
    void Step(int foot) { steps.push_back(foot); }
    void AttackDamge() { ++hits; }
};

struct Listener : Component, IAnimationEventReceiver {
    std::vector<std::string> heard;
    void OnAnimationEvent(const std::string& name, int param) override {
        heard.push_back(name + ":" + std::to_string(param));
    }
};

std::shared_ptr<AnimatorController> Walking() {
    // A 1 s loop that steps with the left foot at a quarter and the right at three quarters.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "TestWalk";
    clip->length = 1.0f;
    clip->events = {{0.25f, "Step", 1, 0.0f, ""}, {0.75f, "Step", 2, 0.0f, ""}};
    AnimationClipLibrary::Register(clip);
    auto c = std::make_shared<AnimatorController>();
    c->states = {State("Walk", "TestWalk")};
    return c;
}

TEST(AnimationEvents, FireOncePerPassWhateverTheFrameLength) {
    AnimationEvents::Register<Footsteps>("Step", &Footsteps::Step);
    struct Case {
        float frame;  // seconds a tick
        float speed;  // the animator's speed
        int ticks;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 180, {1, 2, 1, 2, 1, 2}},  // three loops at 60 fps
        {0.3f, 1.0f, 10, {1, 2, 1, 2, 1, 2}},           // 3 s in long frames that jump over events
        {0.25f, 1.0f, 4, {1, 2}},                       // landing exactly on each: 0.25 and 0.75 fire once
        {0.1f, 21.0f, 1, {1, 2, 1, 2}},                 // one frame over 2.1 loops: every pass
    };
    for (const Case& c : cases) {
        engine::testing::World world;
        auto& g = world.Spawn("Walker");
        auto& feet = g.Add<Footsteps>();
        auto& anim = g.Add<Animator>();
        anim.controller = Walking();
        anim.speed = c.speed;
        for (int i = 0; i < c.ticks; ++i) anim.Tick(c.frame);
        EXPECT_EQ(feet.steps, c.steps) << "frame " << c.frame << " speed " << c.speed;
    }
}

TEST(AnimationEvents, ReceiversHearEveryEventAndNonLoopingStatesFireOnce) {
    AnimationEvents::Register<Footsteps>("AttackDamge", &Footsteps::AttackDamge);
    engine::testing::World world;
    auto c = std::make_shared<AnimatorController>();
    auto strike = State("Strike", "Attack");  // 0.8 s, holds its last pose
    strike.events = {
        {0.0f, "Begin", 7, 0.0f, ""}, {0.5f, "AttackDamge", 0, 0.0f, ""}, {1.0f, "End", 9, 0.0f, ""}};
    c->states = {strike};
    auto& g = world.Spawn("Fighter");
    auto& feet = g.Add<Footsteps>();
    auto& ears = g.Add<Listener>();
    auto& anim = g.Add<Animator>();
    anim.controller = c;
    world.RunFor(3.0);
    EXPECT_EQ(feet.hits, 1);
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"Begin:7", "AttackDamge:0", "End:9"}));
    anim.Play("Strike");
    world.RunFor(1.0);
    EXPECT_EQ(feet.hits, 2) << "played again, fires again";
    // Another object's components hear nothing.
    auto& other = world.Spawn("Bystander").Add<Footsteps>();
    world.RunFor(1.0);
    EXPECT_EQ(other.hits, 0);
}

TEST(AnimationEvents, AnEventNobodyTakesIsReportedOnce) {
    engine::testing::World world;
    ScopedLogCapture log;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "TestShout";
    clip->length = 0.5f;
    clip->events = {{0.5f, "ShoutIntoTheVoid", 0, 0.0f, ""}};
    AnimationClipLibrary::Register(clip);
    auto c = std::make_shared<AnimatorController>();
    c->states = {State("Shout", "TestShout")};
    auto& anim = world.Spawn("Lonely").Add<Animator>();
    anim.controller = c;
    world.RunFor(3.0);
    EXPECT_EQ(log->Count(LogLevel::Warning, "ShoutIntoTheVoid"), 1);
}

}  // namespace
