// The tween clock: delays, loops, eases, callbacks, kill and complete, clocks, ids, failures.
#include <memory>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "TweenFixture.h"
#include "engine/core/Log.h"

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::TweenHandle;

namespace {

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndValueIsExact) {
    float x = 100.0f;
    TweenOf(x, 0.1f, 1.0f);
    Frames(30);
    EXPECT_NEAR(x, 100.0f - 0.75f * 99.9f, 1e-4f);  // OutQuad at t = 0.5
    Frames(30);
    EXPECT_EQ(x, 0.1f);  // exactly, not 100 + (0.1 - 100) * 1, which lands a hair off
    EXPECT_EQ(manager.liveCount(), 0);
}

TEST_F(TweenTest, CallbacksRunInOrderAndOnce) {
    float x = 0.0f;
    int updates = 0;
    TweenOf(x, 1.0f, 0.1f)
        .SetDelay(0.05f)
        .OnStart([&] { log.push_back("start " + std::to_string(x)); })
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { log.push_back("complete " + std::to_string(x)); })
        .OnKill([&] { log.push_back("kill"); });
    // Two frames are about 0.033 s, short of the 0.05 s delay, so not even OnStart may have run.
    Frames(2);
    EXPECT_TRUE(log.empty()) << "still in its delay";
    Frames(20);
    ASSERT_EQ(log.size(), 3u);
    // The numbers in the log show what each callback sees: x is still at its start value in
    // OnStart and already at its end value in OnComplete.
    EXPECT_EQ(log[0], "start 0.000000");
    EXPECT_EQ(log[1], "complete 1.000000");
    EXPECT_EQ(log[2], "kill");
    // The frame the delay ends sets the start value (one update), then six frames of 0.1 s.
    EXPECT_EQ(updates, 7);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    float x = 0.0f;
    TweenOf(x, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_EQ(x, 0.0f);
    x = 5.0f;  // someone else moves the value during the delay
    // The first 15 frames use up the rest of the 0.5 s delay and the other 30 are half of the
    // duration. A start value read at creation would give 5 here, not 7.5.
    Frames(15 + 30);
    EXPECT_NEAR(x, 7.5f, 1e-3f) << "half way from 5 (read at the start) to 10";
}

TEST_F(TweenTest, ZeroDurationSetsTheEndValueOnTheNextUpdate) {
    float x = 0.0f;
    bool done = false;
    TweenOf(x, 3.0f, 0.0f).OnComplete([&] { done = true; });
    // Making the tween writes nothing, even with a duration of zero. The value changes in the
    // manager's update.
    EXPECT_EQ(x, 0.0f);
    Frames(1);
    EXPECT_EQ(x, 3.0f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        int loops;
        LoopType type;
        float valueAt1_25;  // a quarter into the second loop
        float endValue;
        // One less than the number of loops, because the end of the last loop is reported by
        // OnComplete instead.
        int stepCompletes;
    };
    // A yoyo runs every second loop backwards, so a quarter into the second loop it is at 10 - 2.5
    // = 7.5. With an even number of loops it ends at its start value, with an odd number at its
    // end value.
    const Case cases[] = {
        {3, LoopType::Restart, 2.5f, 10.0f, 2},
        {2, LoopType::Yoyo, 7.5f, 0.0f, 1},
        {3, LoopType::Yoyo, 7.5f, 10.0f, 2},
    };
    for (const auto& c : cases) {
        float x = 0.0f;
        int steps = 0, completes = 0;
        TweenOf(x, 10.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        Frames(5, 0.25f);
        EXPECT_NEAR(x, c.valueAt1_25, 1e-4f) << c.loops << " loops";
        // Ten more seconds run far past the longest case of 3 s, so the counts also show that
        // nothing is reported again after the end.
        Frames(40, 0.25f);
        EXPECT_EQ(x, c.endValue) << c.loops << " loops";
        EXPECT_EQ(steps, c.stepCompletes) << c.loops << " loops";
        EXPECT_EQ(completes, 1) << c.loops << " loops";
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    float x = 0.0f;
    bool done = false;
    TweenHandle h = TweenOf(x, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { done = true; });
    Frames(100, 0.3f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(done);
    // 100 frames of 0.3 s are 30 s, which is 60 loops of 0.5 s. The frame time does not divide the
    // loop time, so what is left over at each loop end must carry into the next loop.
    EXPECT_EQ(h.CompletedLoops(), 60);
    // An endless tween has no total length, and -1 stands for that.
    EXPECT_EQ(h.Duration(), -1.0f);
}

TEST_F(TweenTest, KillLeavesTheValueCompleteJumpsToTheEnd) {
    struct Case {
        const char* how;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Those that go by id ignore the handle and find the tween through "t".
        void (*end)(TweenHandle&);
        bool atEnd;
        bool onComplete;
        bool onKill;
    };
    // Ending with a jump to the end value and telling the callbacks are separate choices. A plain
    // Kill reports only OnKill, while Complete(false) sets the end value and reports neither.
    const Case cases[] = {
        {"Kill()", [](TweenHandle& h) { h.Kill(); }, false, false, true},
        {"Kill(true)", [](TweenHandle& h) { h.Kill(true); }, true, true, true},
        {"Complete()", [](TweenHandle& h) { h.Complete(); }, true, true, true},
        {"Complete(false)", [](TweenHandle& h) { h.Complete(false); }, true, false, false},
        {"Tween::Kill(id)", [](TweenHandle&) { Tween::Kill("t"); }, false, false, true},
        {"Tween::Kill(id, true)", [](TweenHandle&) { Tween::Kill("t", true); }, true, true, true},
        {"Tween::Complete(id, false)", [](TweenHandle&) { Tween::Complete("t", false); }, true, false, false},
    };
    for (const auto& c : cases) {
        float x = 0.0f;
        bool completed = false, killed = false;
        TweenHandle h = TweenOf(x, 8.0f, 1.0f).SetId("t").OnComplete([&] { completed = true; }).OnKill([&] {
            killed = true;
        });
        Frames(30);
        // Half way through an OutQuad from 0 to 8 this is about 6, clearly apart from both ends,
        // so a kill that moved the value would be noticed.
        const float mid = x;
        c.end(h);
        EXPECT_FALSE(h.IsActive()) << c.how;
        EXPECT_EQ(x, c.atEnd ? 8.0f : mid) << c.how;
        EXPECT_EQ(completed, c.onComplete) << c.how;
        EXPECT_EQ(killed, c.onKill) << c.how;
        Frames(60);
        EXPECT_EQ(x, c.atEnd ? 8.0f : mid) << c.how << ": a dead tween must not move the value";
    }
}

TEST_F(TweenTest, CompletingATweenStillInItsDelayStartsItFirst) {
    float x = 2.0f;
    std::vector<std::string> order;
    TweenOf(x, 6.0f, 1.0f)
        .SetDelay(5.0f)
        .OnStart([&] { order.push_back("start"); })
        .OnComplete([&] { order.push_back("complete"); })
        .SetLoops(2, LoopType::Yoyo);
    Frames(3);
    Tween::Complete(&manager);  // no match: a pointer nothing carries
    EXPECT_EQ(manager.liveCount(), 1);
    // The tween is three frames into a 5 s delay and has not read its start value yet. It must do
    // so first, because the second yoyo loop ends at that value, 2.
    Tween::KillAll(true);
    EXPECT_EQ(x, 2.0f) << "two yoyo loops end where they began";
    EXPECT_EQ(order, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleUnscaledOnesDoNot) {
    struct Case {
        float timeScale;
        float scaledAfterHalfSecond;  // linear 0 -> 1 over 1 s
    };
    for (auto c : {Case{1.0f, 0.5f}, Case{0.5f, 0.25f}, Case{0.0f, 0.0f}}) {
        float scaled = 0.0f, unscaled = 0.0f;
        TweenOf(scaled, 1.0f, 1.0f).SetEase(Ease::Linear);
        TweenOf(unscaled, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
        ScaledFrames(30, c.timeScale);
        EXPECT_NEAR(scaled, c.scaledAfterHalfSecond, 1e-4f) << "time scale " << c.timeScale;
        EXPECT_NEAR(unscaled, 0.5f, 1e-4f) << "time scale " << c.timeScale;
        // The tweens hold references to the two floats of this pass, so they must be gone before
        // the next pass begins.
        manager.Clear();
    }
}

TEST_F(TweenTest, DelaysCountOnTheTweensOwnClock) {
    float scaled = 0.0f, unscaled = 0.0f;
    TweenOf(scaled, 1.0f, 0.1f).SetDelay(0.5f);
    TweenOf(unscaled, 1.0f, 0.1f).SetDelay(0.5f).SetUpdate(true);
    // The scaled clock gets a delta of 0 each frame, so that delay does not shrink. The other
    // clock gets a full second, enough for 0.5 s of delay and 0.1 s of tween.
    ScaledFrames(60, 0.0f);  // a paused game
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, DelayedCallsFireOnTheirFrameAndOnTheirClock) {
    struct Case {
        bool unscaled;
        float timeScale;
        int firesOnFrame;  // 0: never within 2 s
    };
    // Half a second is 30 frames of 1/60 s. At half scale each frame counts for half, so the call
    // comes on frame 60, and at scale 0 only the unscaled one comes.
    for (auto c :
         {Case{false, 1.0f, 30}, Case{false, 0.5f, 60}, Case{false, 0.0f, 0}, Case{true, 0.0f, 30}}) {
        int frame = 0, firedOn = 0, calls = 0;
        Tween::DelayedCall(
            0.5f,
            [&] {
                firedOn = frame;
                ++calls;
            },
            c.unscaled);
        // The loop counts in the variable the callback refers to, so firedOn receives the frame
        // being run. Counting starts at 1, which leaves 0 free to mean that the call did not come.
        for (frame = 1; frame <= 120; ++frame) ScaledFrames(1, c.timeScale);
        EXPECT_EQ(firedOn, c.firesOnFrame) << "unscaled " << c.unscaled << ", scale " << c.timeScale;
        EXPECT_LE(calls, 1);
        // With the clock stopped the call is still pending here and refers to locals of this pass,
        // so it is dropped before they go.
        manager.Clear();
    }
}

TEST_F(TweenTest, DelayedCallCanBeCancelledOrForcedByIdOrTarget) {
    int a = 0, b = 0, c = 0;
    int owner = 0;  // any address serves as an id
    Tween::DelayedCall(1.0f, [&] { ++a; }).SetId("music");
    Tween::DelayedCall(1.0f, [&] { ++b; }).SetId(&owner);
    TweenHandle h = Tween::DelayedCall(1.0f, [&] { ++c; });
    EXPECT_TRUE(Tween::IsTweening("music"));
    EXPECT_EQ(Tween::Kill("music"), 1);
    EXPECT_FALSE(Tween::IsTweening("music"));
    EXPECT_EQ(Tween::Kill(&owner, true), 1);
    EXPECT_EQ(b, 1) << "completing a delayed call makes the call now";
    h.Kill();
    // Two seconds pass the 1 s delay of all three calls: the cancelled ones must stay silent, and
    // the forced one must not come a second time.
    Frames(120);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 0);
}

TEST_F(TweenTest, KillByIdTouchesOnlyMatchingTweens) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int key = 0;
    TweenOf(a, 1.0f, 1.0f).SetId("AudioSourceReal");
    // This id only begins with the one killed below, so a match on the prefix would wrongly take
    // it too.
    TweenOf(b, 1.0f, 1.0f).SetId(std::string("AudioSourceRealX"));
    TweenOf(c, 1.0f, 1.0f).SetId(&key);
    Frames(6);
    EXPECT_EQ(Tween::Kill(std::string("AudioSourceReal")), 1);
    EXPECT_EQ(Tween::Kill("nothing"), 0);
    EXPECT_TRUE(Tween::IsTweening(&key));
    EXPECT_EQ(manager.liveCount(), 2);
    const float frozen = a;
    Frames(6);
    EXPECT_EQ(a, frozen);
    // All three tweens have the same shape and timing, so b and c can be ahead of a only because
    // they kept running.
    EXPECT_GT(b, frozen);
    EXPECT_GT(c, frozen);
}

TEST_F(TweenTest, PauseGotoAndElapsed) {
    float x = 0.0f;
    TweenHandle h = TweenOf(x, 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2);
    Frames(15);
    EXPECT_NEAR(h.Elapsed(), 0.25f, 1e-4f);
    h.Pause();
    Frames(30);
    EXPECT_NEAR(h.Elapsed(), 0.25f, 1e-4f);
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_EQ(manager.playingCount(), 0);
    // 1.5 s lies in the second loop of 1 s, half way through it, so x is 2 and one loop counts as
    // completed.
    h.Goto(1.5f);
    EXPECT_NEAR(x, 2.0f, 1e-4f) << "half way through the second loop";
    EXPECT_EQ(h.CompletedLoops(), 1);
    Frames(30);
    EXPECT_NEAR(x, 2.0f, 1e-4f) << "Goto pauses unless told to play";
    h.Play();
    Frames(15);
    EXPECT_NEAR(x, 3.0f, 1e-3f);
    // 9 s is beyond the whole length of 2 s, so the jump stops at the end, and the tween completes
    // and is no longer active.
    h.Goto(9.0f, true);
    EXPECT_EQ(x, 4.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, RelativeAndFrom) {
    float rel = 3.0f;
    TweenOf(rel, 2.0f, 1.0f).SetRelative();
    float from = 5.0f;
    // From swaps the ends: the given 1 becomes the start and the current 5 the goal, so half way
    // is 3. The relative tween above adds its 2 to the start value 3 and ends at 5.
    TweenOf(from, 1.0f, 1.0f).SetEase(Ease::Linear).From();
    EXPECT_EQ(from, 1.0f) << "From jumps to the given value at once";
    Frames(30);
    EXPECT_NEAR(from, 3.0f, 1e-4f);
    Frames(30);
    EXPECT_EQ(rel, 5.0f);
    EXPECT_EQ(from, 5.0f);
}

TEST_F(TweenTest, VectorsColoursAndRotations) {
    glm::vec4 colour(1, 0, 0, 1);
    Tween::To([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, glm::vec4(0, 0, 1, 0), 1.0f)
        .SetEase(Ease::Linear);
    // From 10 degrees to 350 degrees of yaw: the short way passes through 0, not through 180.
    const glm::vec3 up(0, 1, 0);
    glm::quat q = glm::angleAxis(glm::radians(10.0f), up);
    Tween::To([&] { return q; }, [&](glm::quat v) { q = v; }, glm::angleAxis(glm::radians(350.0f), up), 1.0f)
        .SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(glm::distance(colour, glm::vec4(0.5f, 0, 0.5f, 0.5f)), 0.0f, 1e-4f);
    // q and -q are the same rotation, so only the size of the dot product counts. The long way
    // round would be at 180 degrees here, with a dot product near 0.
    EXPECT_NEAR(std::abs(glm::dot(q, glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f) << "half way is no turn at all";
    Frames(30);
    EXPECT_NEAR(std::abs(glm::dot(q, glm::angleAxis(glm::radians(350.0f), up))), 1.0f, 1e-6f);
}

TEST_F(TweenTest, CurveEaseCanEndAwayFromTheEndValue) {
    // A jump: up to the end value half way, back down by the end.
    float y = 0.0f;
    TweenOf(y, 8.0f, 1.0f)
        .SetEase(engine::AnimationCurve{
            {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    Frames(30);
    EXPECT_NEAR(y, 8.0f, 1e-3f);
    Frames(30);
    // With a curve as ease, the curve's last key decides where the tween lands. Forcing the end
    // value 8 at completion, as the other eases do, would break such a jump.
    EXPECT_NEAR(y, 0.0f, 1e-6f) << "lands where it took off";
}

TEST_F(TweenTest, SnappingRoundsTheValuesBetween) {
    float x = 0.0f;
    std::vector<float> seen;
    TweenOf(x, 9.5f, 1.0f).SetSnapping().OnUpdate([&] { seen.push_back(x); });
    Frames(60);
    ASSERT_FALSE(seen.empty());
    // The last value is left out: it is the exact end value 9.5, which snapping does not round.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], std::round(seen[i])) << i;
    EXPECT_EQ(x, 9.5f);
}

TEST_F(TweenTest, TweensMadeInsideCallbacksStartOnTheNextUpdate) {
    float a = 0.0f, b = 0.0f;
    // With a duration of zero, a completes in the first update, so b's tween is made while the
    // manager is still going through its tweens.
    TweenOf(a, 1.0f, 0.0f).OnComplete([&] { TweenOf(b, 1.0f, 1.0f).SetEase(Ease::Linear); });
    Frames(1);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f) << "the new tween has not run in the update that made it";
    EXPECT_EQ(manager.liveCount(), 1);
    Frames(6);
    EXPECT_NEAR(b, 0.1f, 1e-4f);
}

TEST_F(TweenTest, KillingInsideCallbacksIsSafe) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int key = 0;
    // Declared before the tween so that the callback can refer to it. It is filled by the
    // assignment below, before the first update runs the callback.
    TweenHandle self;
    // a kills itself on its first step, and the tween after it (b) by id.
    self = TweenOf(a, 1.0f, 1.0f).OnUpdate([&] {
        self.Kill();
        Tween::Kill(&key);
    });
    TweenOf(b, 1.0f, 1.0f).SetId(&key);
    // c wipes the whole manager from its completion.
    TweenOf(c, 1.0f, 0.05f).OnComplete([&] { manager.Clear(); });
    Frames(1);
    const float aAfter = a;
    EXPECT_GT(a, 0.0f);
    EXPECT_EQ(b, 0.0f) << "killed before its turn in the same update";
    // c lasts 0.05 s, three frames, so its completion clears the manager from inside an update
    // during these five.
    Frames(5);
    EXPECT_EQ(a, aAfter);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(manager.liveCount(), 0);
}

TEST_F(TweenTest, RestartingOnTheSameTargetFromACompletion) {
    // A pop: scale up, and on completion kill whatever runs on the target and tween back down.
    float s = 1.0f;
    int target = 0;
    // The tween that is completing still carries the target's id when the callback kills by that
    // id. The kill must not disturb its own ending, nor touch the tween made right after it.
    TweenOf(s, 1.5f, 0.1f).SetId(&target).OnComplete([&] {
        Tween::Kill(&target);
        TweenOf(s, 1.0f, 0.2f).SetId(&target);
    });
    Frames(6);
    // The new tween does not run in the update that made it, so the peak value is still there on
    // the sixth frame.
    EXPECT_EQ(s, 1.5f);
    EXPECT_TRUE(Tween::IsTweening(&target));
    Frames(12);
    EXPECT_EQ(s, 1.0f);
    EXPECT_FALSE(Tween::IsTweening(&target));
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndOnlyItsTweenDies) {
    engine::ScopedLogCapture capture;
    // The errors are expected, so they are kept off the console and read from the capture instead.
    // It is turned on again at the end for the tests that follow.
    engine::Log::ConsoleEnabled(false);
    struct Case {
        const char* where;
        bool throwInUpdate, throwInComplete, throwInSetter;
    };
    for (auto c : {Case{"OnUpdate", true, false, false}, Case{"OnComplete", false, true, false},
                   Case{"setter", false, false, true}}) {
        // Emptied for each case, so that the count below covers only this case's errors.
        capture->Clear();
        float bad = 0.0f, good = 0.0f;
        bool badKilled = false;
        Tween::To([&] { return bad; },
                  [&, c](float v) {
                      if (c.throwInSetter) throw std::runtime_error("no such slider");
                      bad = v;
                  },
                  1.0f, 0.1f)
            .OnUpdate([c] {
                if (c.throwInUpdate) throw std::runtime_error("boom");
            })
            .OnComplete([c] {
                if (c.throwInComplete) throw std::runtime_error("late boom");
            })
            .OnKill([&] { badKilled = true; });
        // Made after the throwing tween, so it gets its turn later in the same update and shows
        // that the exception did not end the update.
        TweenOf(good, 1.0f, 0.1f);
        Frames(10);
        EXPECT_EQ(good, 1.0f) << c.where << ": the frame goes on";
        EXPECT_TRUE(badKilled) << c.where;
        // Exactly one error over ten frames: the tween is dropped at its first failure and does
        // not throw again on each frame. The message must also name the place that threw.
        EXPECT_EQ(capture->Count(engine::LogLevel::Error, c.where), 1) << capture->Dump();
        EXPECT_EQ(manager.liveCount(), 0) << c.where;
    }
    engine::Log::ConsoleEnabled(true);
}

TEST_F(TweenTest, EndedTweensFreeWhatTheirCallbacksCaptured) {
    // A callback holding its own handle must not keep the tween (or what it captured) alive.
    auto sentinel = std::make_shared<int>(7);
    std::weak_ptr<int> watch = sentinel;
    {
        float x = 0.0f;
        auto h = std::make_shared<TweenHandle>();
        *h = TweenOf(x, 1.0f, 0.05f);
        // This closes a ring: the tween owns the callback, the callback owns h, and h refers to
        // the tween. The sentinel is moved in, so the callback holds its only owner, and it is
        // freed only if the ended tween lets go of its callbacks.
        h->OnComplete([h, s = std::move(sentinel)] { (void)*s; });
        Frames(10);
    }
    EXPECT_TRUE(watch.expired());
}

TEST_F(TweenTest, ADeadHandleIsHarmless) {
    // A handle without a tween takes every call, chained ones too, as a call that does nothing, so
    // callers need no check of their own.
    TweenHandle none;
    none.SetDelay(1).SetEase(Ease::InBack).OnComplete([] {}).Kill(true);
    none.Goto(1.0f);
    EXPECT_FALSE(none.IsActive());
    float x = 0.0f;
    TweenHandle h = TweenOf(x, 1.0f, 0.05f);
    Frames(10);
    EXPECT_TRUE(h.IsComplete());
    // Changing the loops or playing again must not bring an ended tween back: x stays at 1 and the
    // manager stays empty.
    h.SetLoops(5).Play();
    h.Complete();
    Frames(10);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(manager.liveCount(), 0);
}

}  // namespace
