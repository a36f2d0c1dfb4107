// The unit's state machine: entering and leaving, the per-frame driving, and the timed state's
// clock frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UnitTestSupport.h"
#include "engine/core/Log.h"
#include "game/gameplay/events/MessageFSMUpdate.h"
#include "game/gameplay/units/FiniteStateMachine.h"
#include "game/gameplay/units/TimerFiniteState.h"
#include "game/gameplay/units/Unit.h"

using game::EventID;
using game::FiniteState;
using game::FiniteStateMachine;
using unittest::BusEar;

namespace {

// Writes each call into a shared log as "Name.Call"; Enter also writes the data it got.
class Probe : public FiniteState {
public:
    // Both base pointers are null because the probe overrides the hooks and works only with its
    // own tag, log and callback. The log is borrowed, so it has to outlive each call made on the
    // probe.
    Probe(std::string n, std::vector<std::string>* log)
        : FiniteState(nullptr, nullptr), tag(std::move(n)), log_(log) {}
    std::string tag;
    // Runs after HandleInput has been logged, so whatever it sets off appears later in the log.
    // Left empty, it is skipped.
    std::function<void()> onInput;

    void Enter(const game::FiniteStateData& data) override {
        // Data that is present must hold exactly a std::string, or any_cast throws
        // std::bad_any_cast. Absent data is written as empty brackets.
        log_->push_back(tag + ".Enter(" + (data.has_value() ? std::any_cast<std::string>(data) : "") + ")");
    }
    void HandleInput() override {
        log_->push_back(tag + ".HandleInput");
        if (onInput) onInput();
    }
    void DoUpdate() override { log_->push_back(tag + ".DoUpdate"); }
    // Counted and not logged: how many physics steps fall into a frame depends on the step
    // lengths, and entries for them would upset the exact log comparisons.
    void DoFixedUpdate() override { ++fixedSteps; }
    void Exit() override { log_->push_back(tag + ".Exit"); }
    int fixedSteps = 0;

private:
    std::vector<std::string>* log_;
};

// Each case gets a fresh machine and two probes, and the whole log is compared, so a missing,
// extra or misplaced call fails as surely as a wrong one.
TEST(FiniteStateMachine, EntersAndExitsAsEachOperationSays) {
    using Log = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(FiniteStateMachine&, std::shared_ptr<Probe>, std::shared_ptr<Probe>)> ops;
        Log expected;
        const char* currentAfter;  // tag of the current state, or "" for none
    };
    const Case cases[] = {
        {"Initialize with nothing does nothing", [](auto& m, auto, auto) { m.Initialize(nullptr); }, {}, ""},
        {"Initialize enters with no data and never exits what was there",
         [](auto& m, auto a, auto b) {
             m.Initialize(a);
             m.Initialize(b);
         },
         {"A.Enter()", "B.Enter()"},
         "B"},
        {"ChangeState exits, then enters with the data",
         [](auto& m, auto a, auto b) {
             m.Initialize(a);
             // The std::string is spelled out because a bare literal would be stored as const
             // char*, and the any_cast in Probe::Enter would throw.
             m.ChangeState(b, std::string("go"));
         },
         {"A.Enter()", "A.Exit", "B.Enter(go)"},
         "B"},
        {"ChangeState to the current state leaves it and comes back",
         [](auto& m, auto a, auto) {
             m.ChangeState(a);
             // There is no shortcut for a state that is already current: the second call gives a
             // full Exit and Enter.
             m.ChangeState(a);
         },
         {"A.Enter()", "A.Exit", "A.Enter()"},
         "A"},
        {"Clear forgets without Exit; the next change exits nothing",
         [](auto& m, auto a, auto b) {
             m.ChangeState(a);
             m.Clear();
             m.ChangeState(b);
         },
         {"A.Enter()", "B.Enter()"},
         "B"},
        {"ChangeState to nothing is refused and the state stays",
         [](auto& m, auto a, auto) {
             m.ChangeState(a);
             m.ChangeState(nullptr);
         },
         {"A.Enter()"},
         "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case makes the machine log an error. Only the calls and the final state are
        // compared here; the error itself is counted in the next test.
        engine::ScopedLogCapture capture;
        Log log;
        FiniteStateMachine machine;
        auto a = std::make_shared<Probe>("A", &log);
        auto b = std::make_shared<Probe>("B", &log);
        c.ops(machine, a, b);
        EXPECT_EQ(log, c.expected);
        // Casting an empty pointer gives an empty pointer, so a cleared or never started machine
        // takes the no-state branch below.
        auto current = std::dynamic_pointer_cast<Probe>(machine.CurrentState());
        EXPECT_EQ(current ? current->tag : "", c.currentAfter);
    }
}

TEST(FiniteStateMachine, RefusingAnEmptyStateIsLogged) {
    engine::ScopedLogCapture capture;
    FiniteStateMachine machine;
    machine.ChangeState(nullptr);
    EXPECT_EQ(capture->Count(engine::LogLevel::Error, "ChangeState to no state"), 1);
}

namespace {
// Hands the machine to `during` from inside its own calls, then reads its own fields: freed
// meanwhile, the sanitiser says so.
class SelfReplacing : public FiniteState {
public:
    SelfReplacing(std::vector<std::string>* log, std::function<void()> during)
        : FiniteState(nullptr, nullptr), log_(log), during_(std::move(during)) {}
    void HandleInput() override { Call("HandleInput"); }
    void DoUpdate() override { Call("DoUpdate"); }
    void DoFixedUpdate() override { Call("DoFixedUpdate"); }

private:
    // The callback has to come first: it may make the machine drop its only reference, and the
    // reads of log_ and label_ after it then touch a state that has already been left. The running
    // callback is itself a member, so freeing the state early would destroy it in mid-call too.
    void Call(const char* what) {
        if (during_) during_();
        log_->push_back(label_ + "." + what + " returned");
    }
    std::vector<std::string>* log_;
    std::function<void()> during_;
    std::string label_ = "Leaving";
};
}  // namespace

TEST(FiniteStateMachine, AStateLeftDuringItsOwnCallLivesUntilTheCallReturns) {
    // The machine holds the only reference; the state is replaced, cleared or started over by
    // the machine from inside HandleInput, DoUpdate or DoFixedUpdate, once or several times.
    struct Case {
        const char* name;
        bool fixed;  // from the physics step's call
        std::function<void(FiniteStateMachine&, std::shared_ptr<FiniteState>)> leave;
        std::string log;
    };
    const Case cases[] = {
        {"changed", false,
         [](FiniteStateMachine& m, std::shared_ptr<FiniteState> next) { m.ChangeState(next); },
         "Next.Enter(),Leaving.HandleInput returned"},
        {"changed twice and cleared", false,
         [](FiniteStateMachine& m, std::shared_ptr<FiniteState> next) {
             // The second change leaves Next and enters it again, which gives two Enter entries;
             // the Exit between them is filtered out before the comparison. Clear then leaves the
             // machine with no state for the rest of the update.
             m.ChangeState(next);
             m.ChangeState(next);
             m.Clear();
         },
         "Next.Enter(),Next.Enter(),Leaving.HandleInput returned"},
        {"started over", true,
         [](FiniteStateMachine& m, std::shared_ptr<FiniteState> next) { m.Initialize(next); },
         "Next.Enter(),Leaving.DoFixedUpdate returned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        FiniteStateMachine machine;
        auto next = std::make_shared<Probe>("Next", &log);
        // Watches the state without owning it, so it can tell when the last real reference has
        // gone.
        std::weak_ptr<FiniteState> leaving;
        {
            // The inner scope ends the local reference, leaving the machine's as the only one. The
            // captured references stay valid because machine, next and the case all outlive the
            // driving call.
            auto state =
                std::make_shared<SelfReplacing>(&log, [&machine, &next, &c] { c.leave(machine, next); });
            leaving = state;
            machine.Initialize(state);
        }
        if (c.fixed)
            machine.FixedUpdate();
        else
            machine.Update();
        // Checked after the driving call has returned: the state had to live through its own call,
        // but no longer than that.
        EXPECT_TRUE(leaving.expired()) << "the machine keeps nothing it left";
        std::string all;
        // Keeps only the entries about entering and about the call returning. Exits, and the input
        // and update calls Next may get in the same frame, are dropped because other tests pin
        // them. What is left is joined with commas to match the case's string.
        for (const std::string& l : log)
            if (l.find(".Exit") == std::string::npos && l.find("Next.HandleInput") == std::string::npos &&
                l.find("Next.DoUpdate") == std::string::npos)
                all += (all.empty() ? "" : ",") + l;
        EXPECT_EQ(all, c.log);
    }
}

TEST(FiniteStateMachine, NewStatesStartWithADoNothingOnDoneAndTheirOwnersParts) {
    engine::testing::World world;
    auto& f = unittest::SpawnFighter(world, "Ally", {0, 0, 0});
    // The timer is never entered, so the values below come from construction alone.
    game::TimerFiniteState timer(&f, f.fsm.get(), 1.0f);
    EXPECT_TRUE(static_cast<bool>(timer.OnDone));
    EXPECT_EQ(timer.source(), f.gameObject());
    EXPECT_EQ(timer.character(), &f);
    EXPECT_EQ(timer.finiteStateMachine, f.fsm.get());
    EXPECT_EQ(timer.totalTime(), 1.0f);
    EXPECT_EQ(FiniteState::STOPPING_DISTANCE, 0.5f);
}

// The old state is exited and the new one made current before its Enter runs. An exception from
// Enter therefore reaches the caller with the failing state in place, and the machine does not
// roll back to A.
TEST(FiniteStateMachine, AnEnterThatFailsLeavesTheNewStateCurrent) {
    class Failing : public FiniteState {
    public:
        Failing() : FiniteState(nullptr, nullptr) {}
        void Enter(const game::FiniteStateData&) override { throw std::runtime_error("no model"); }
    };
    std::vector<std::string> log;
    FiniteStateMachine machine;
    machine.ChangeState(std::make_shared<Probe>("A", &log));
    auto failing = std::make_shared<Failing>();
    EXPECT_THROW(machine.ChangeState(failing), std::runtime_error);
    EXPECT_EQ(machine.CurrentState(), failing);
    EXPECT_EQ(log, (std::vector<std::string>{"A.Enter()", "A.Exit"}));
}

// The smallest unit: the driving of its base and nothing else.
class PlainUnit : public game::Unit {
public:
    void ResetAll() override {}
};

TEST(UnitDriving, HandleInputThatChangesTheStateHandsThisFramesUpdateToTheNewOne) {
    engine::testing::World world;
    auto& unit = world.Spawn("Unit").Add<PlainUnit>();
    ASSERT_NE(unit.fsm, nullptr);
    EXPECT_EQ(unit.tf(), unit.transform());
    std::vector<std::string> log;
    auto a = std::make_shared<Probe>("A", &log);
    auto b = std::make_shared<Probe>("B", &log);
    // Runs in the first frame only, since A is no longer current afterwards.
    a->onInput = [&] { unit.fsm->ChangeState(b); };
    unit.fsm->Initialize(a);
    // Drops the entry that Initialize made, so the log holds just the frame that follows.
    log.clear();
    world.Step(1);
    // The update goes to whichever state is current once HandleInput has returned. B therefore
    // gets DoUpdate in the frame it was entered, but its first HandleInput only in the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"A.HandleInput", "A.Exit", "B.Enter()", "B.DoUpdate"}));
    log.clear();
    world.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B.HandleInput", "B.DoUpdate"}));
}

TEST(UnitDriving, EveryPhysicsStepReachesTheCurrentState) {
    engine::testing::World world;  // 1/60 s frames
    auto& unit = world.Spawn("Unit").Add<PlainUnit>();
    std::vector<std::string> log;
    auto a = std::make_shared<Probe>("A", &log);
    unit.fsm->Initialize(a);
    world.RunFor(1.0);
    // One second holds 1 / fixedDeltaTime steps; a step of 0.02 s, for example, would give 50. The
    // tolerance of one step allows for where the second starts and ends between steps.
    const float expected = 1.0f / engine::Time::fixedDeltaTime();
    EXPECT_NEAR(a->fixedSteps, expected, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// The timed state

struct TimedFixture {
    BusEar ear;  // outlives the world, which holds its listeners
    engine::testing::World world;
    unittest::Fighter* fighter;
    // Shared with the machine once entered. A test that wants to see the state freed has to reset
    // this reference as well.
    std::shared_ptr<game::TimerFiniteState> timer;
    int done = 0;
    std::vector<int> doneFrames;

    // Builds the timer without entering it, so each test chooses when its clock starts. OnDone
    // captures this, so the fixture must stay where it was built.
    TimedFixture(float total, float frame) : world(frame) {
        fighter = &unittest::SpawnFighter(world, "Ally", {0, 0, 0});
        timer = std::make_shared<game::TimerFiniteState>(fighter, fighter->fsm.get(), total);
        timer->OnDone = [this] {
            ++done;
            doneFrames.push_back(engine::Time::frameCount());
        };
        ear.Listen({EventID::OnFSMStateEnter, EventID::OnFSMStateUpdate, EventID::OnFSMStateExit});
    }
};

TEST(TimerFiniteState, UpdatesCarryTheTimeBeforeEachFrameAndOnDoneComesOnceWhenTimeIsUp) {
    struct Case {
        float total, frame;
        std::vector<float> elapsed;  // carried by the update messages, frame after frame
        int doneInFrame;             // counted from the entry; 1 is the first frame after it
    };
    // With total 1 and frames of 0.25, frames 1 to 4 send 0, 0.25, 0.5 and 0.75; the clock then
    // stands at 1, and frame 5 calls OnDone and sends no update. With 0.3, frame 2 sends 0.25 and
    // takes the clock to 0.5, so frame 3 is the one that finishes. A total of zero or less
    // finishes in frame 1 with no update at all.
    const Case cases[] = {
        {1.0f, 0.25f, {0.0f, 0.25f, 0.5f, 0.75f}, 5},
        {0.5f, 0.125f, {0.0f, 0.125f, 0.25f, 0.375f}, 5},
        {0.3f, 0.25f, {0.0f, 0.25f}, 3},  // not a whole number of frames: the frame after it passes
        {0.0f, 0.25f, {}, 1},
        {-1.0f, 0.25f, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "total " << c.total << ", frame " << c.frame);
        TimedFixture fx(c.total, c.frame);
        fx.fighter->fsm->ChangeState(fx.timer);
        // Read after the entry and before any step, so the first stepped frame counts as 1.
        const int entered = engine::Time::frameCount();
        // The slowest case finishes in frame 5, so eight frames leave room for a repeated OnDone
        // or a late update to show.
        fx.world.Step(8);

        std::vector<float> elapsed, process;
        for (const auto& h : fx.ear.Of(EventID::OnFSMStateUpdate)) {
            const auto& m = h.param.As<game::MessageFSMUpdate>();
            EXPECT_EQ(m.state.lock(), fx.timer);
            EXPECT_EQ(m.total, c.total);
            elapsed.push_back(m.elapsed);
            process.push_back(m.process);
        }
        // Stops the test on a mismatch, because the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(elapsed.size(), c.elapsed.size());
        for (std::size_t i = 0; i < elapsed.size(); ++i) {
            EXPECT_FLOAT_EQ(elapsed[i], c.elapsed[i]) << "message " << i;
            // The division is never reached with a total of zero, since that case expects no
            // messages.
            EXPECT_FLOAT_EQ(process[i], c.elapsed[i] / c.total) << "message " << i;
        }
        EXPECT_EQ(fx.done, 1);
        ASSERT_EQ(fx.doneFrames.size(), 1u);
        EXPECT_EQ(fx.doneFrames[0] - entered, c.doneInFrame);
        EXPECT_TRUE(fx.timer->isTimeOut);
        EXPECT_EQ(fx.fighter->CurrentState(), fx.timer) << "the state stays until someone changes it";
        // A total of zero or less reports a progress of 0 where a division would have no sensible
        // result. Otherwise progress ends at exactly 1 even when the clock overshoots, as with 0.5
        // elapsed out of 0.3.
        if (c.total <= 0.0f) {
            EXPECT_EQ(fx.timer->process(), 0.0f);
        } else {
            EXPECT_FLOAT_EQ(fx.timer->process(), 1.0f);
        }
    }
}

TEST(TimerFiniteState, ChangingToItselfExitsEntersAndStartsTheClockOver) {
    TimedFixture fx(1.0f, 0.25f);
    auto& machine = *fx.fighter->fsm;
    machine.ChangeState(fx.timer);
    fx.world.Step(3);
    EXPECT_FLOAT_EQ(fx.timer->elapsedTime, 0.75f);
    // Forgets the first entry and its updates, so the count below covers the re-entry alone.
    fx.ear.heard.clear();

    machine.ChangeState(fx.timer);
    // No frame is stepped in between: both events arrive while ChangeState is still running.
    ASSERT_EQ(fx.ear.heard.size(), 2u);
    EXPECT_EQ(fx.ear.heard[0].id, EventID::OnFSMStateExit);
    EXPECT_EQ(fx.ear.heard[1].id, EventID::OnFSMStateEnter);
    for (const auto& h : fx.ear.heard) EXPECT_EQ(h.param.As<game::StateRef>().lock(), fx.timer);
    EXPECT_EQ(fx.timer->elapsedTime, 0.0f);
    EXPECT_FALSE(fx.timer->isTimeOut);

    const int entered = engine::Time::frameCount();
    // Four frames bring the restarted clock to a full second, but the end is noticed only in the
    // fifth. Had the clock kept its 0.75, OnDone would have come in the second.
    fx.world.Step(4);
    EXPECT_EQ(fx.done, 0) << "a full second again, not the quarter that was left";
    fx.world.Step(1);
    ASSERT_EQ(fx.doneFrames.size(), 1u);
    EXPECT_EQ(fx.doneFrames[0] - entered, 5);
}

TEST(TimerFiniteState, ReenteringAfterTimeOutRunsItAgainAndAnEmptiedOnDoneJustStays) {
    TimedFixture fx(0.25f, 0.25f);
    auto& machine = *fx.fighter->fsm;
    machine.ChangeState(fx.timer);
    // The timer finishes in the second frame; the other two show that OnDone does not repeat while
    // the state stays current.
    fx.world.Step(4);
    EXPECT_EQ(fx.done, 1);
    machine.ChangeState(fx.timer);
    fx.world.Step(4);
    EXPECT_EQ(fx.done, 2);

    // Calling an empty std::function throws std::bad_function_call, so these frames also show that
    // the timer finishes without calling it.
    fx.timer->OnDone = nullptr;
    machine.ChangeState(fx.timer);
    fx.world.Step(4);
    EXPECT_EQ(fx.done, 2);
    EXPECT_TRUE(fx.timer->isTimeOut);
    EXPECT_EQ(machine.CurrentState(), fx.timer);
}

TEST(TimerFiniteState, AnOnDoneThatReplacesTheStateDropsItSafely) {
    TimedFixture fx(0.25f, 0.25f);
    auto& machine = *fx.fighter->fsm;
    std::weak_ptr<game::TimerFiniteState> gone = fx.timer;
    // Ten seconds is far longer than the three frames stepped below, so next cannot time out
    // during the test.
    auto next = std::make_shared<game::TimerFiniteState>(fx.fighter, &machine, 10.0f);
    // The callback belongs to the state it replaces, so that state has to last until the callback
    // returns. It holds next by value and nothing that points back to its own timer, which would
    // keep the timer alive.
    fx.timer->OnDone = [&machine, next] { machine.ChangeState(next); };
    machine.ChangeState(fx.timer);
    // Must follow ChangeState, which needs the pointer to enter the state.
    fx.timer.reset();  // the machine holds the only reference now
    fx.world.Step(3);
    EXPECT_EQ(machine.CurrentState(), next);
    // The ear still holds the events it heard about this state, so expiry also shows that their
    // references are weak.
    EXPECT_TRUE(gone.expired()) << "nobody on the bus keeps a state alive";
}

TEST(StateEvents, CarryAWeakReferenceAndTheStatesNameForTheTrace) {
    TimedFixture fx(1.0f, 0.25f);
    fx.fighter->fsm->ChangeState(fx.timer);
    const auto enters = fx.ear.Of(EventID::OnFSMStateEnter);
    ASSERT_EQ(enters.size(), 1u);
    // Describe gives an optional, so the expected name is wrapped in one; an event without a
    // description would fail here too.
    EXPECT_EQ(enters[0].param.Describe(), std::optional<std::string>("TimerFiniteState"));
    EXPECT_EQ(enters[0].param.As<game::StateRef>().lock(), fx.timer);
}

}  // namespace
