// Waiting routines: every kind of wait, stopping, and the owner's deactivation or destruction.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "tests/support/CaseNames.h"

using engine::testing::World;

namespace {

// A component whose routines are built by the test.
class Host : public engine::Component {};

// Written by a routine through a reference and read by the test. A Sentinel writes here when the
// frame is destroyed, so the Progress must still exist at that moment.
struct Progress {
    int step = 0;  // how far the routine got
    bool destroyed = false;
};

// Sets `destroyed` when the routine's frame goes away (its locals are destroyed).
struct Sentinel {
    Progress* p;
    ~Sentinel() { p->destroyed = true; }
};

// The two frame counts are both measured from the start of the routine, so framesAfter is a total
// and not an addition to framesBefore.
struct WaitCase {
    const char* name;
    std::function<engine::Routine(Progress&)> make;
    float timeScale;
    int framesBefore;  // frames at which the routine must still wait
    int framesAfter;   // frames by which it must have resumed
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

engine::Routine WaitSecondsThenStep(Progress& p, double s) {
    co_await engine::WaitForSeconds(s);
    p.step = 1;
}
engine::Routine WaitRealtimeThenStep(Progress& p, double s) {
    co_await engine::WaitForSecondsRealtime(s);
    p.step = 1;
}
engine::Routine WaitFrameThenStep(Progress& p) {
    co_await engine::NextFrame{};
    p.step = 1;
}

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

// Runs up to the last frame in which the wait must hold, then through the frame that ends it, so
// an early and a late resume fail at different checks.
TEST_P(RoutineWaits, ResumesWhenItsWaitIsOverAndNotBefore) {
    const auto& c = GetParam();
    World world;  // 1/60 s frames
    auto& host = world.Spawn("H").Add<Host>();
    Progress p;
    host.StartRoutine(c.make(p));
    // Set after the start, so the wait has begun at scale 1 and must follow a scale that changes
    // while it runs.
    engine::Time::timeScale(c.timeScale);
    world.Step(c.framesBefore);
    EXPECT_EQ(p.step, 0) << c.name << ": resumed too early";
    world.Step(c.framesAfter - c.framesBefore);
    EXPECT_EQ(p.step, 1) << c.name << ": did not resume";
}

// At 1/60 s per frame, 0.5 s is 30 frames; 29 give 0.483 s. At half speed a frame adds 1/120 s of
// game time, so the same wait takes 60. The real-time wait runs at scale 0 and must still end at
// frame 30.
INSTANTIATE_TEST_SUITE_P(
    Table, RoutineWaits,
    ::testing::Values(WaitCase{"next frame", [](Progress& p) { return WaitFrameThenStep(p); }, 1.0f, 0, 1},
                      WaitCase{"0.5 s scaled", [](Progress& p) { return WaitSecondsThenStep(p, 0.5); }, 1.0f,
                               29, 30},
                      WaitCase{"0.5 s scaled at half speed takes a second",
                               [](Progress& p) { return WaitSecondsThenStep(p, 0.5); }, 0.5f, 59, 60},
                      WaitCase{"real time runs at time scale 0",
                               [](Progress& p) { return WaitRealtimeThenStep(p, 0.5); }, 0.0f, 29, 30}),
    testnames::ByName());

// At a time scale of 0 a scaled wait never ends; it goes on once time runs again.
TEST(Routine, ScaledWaitNeverEndsWhilePaused) {
    World world;
    auto& host = world.Spawn("H").Add<Host>();
    Progress p;
    host.StartRoutine(WaitSecondsThenStep(p, 0.1));
    engine::Time::timeScale(0.0f);
    world.RunFor(10.0);
    EXPECT_EQ(p.step, 0);
    engine::Time::timeScale(1.0f);
    world.RunFor(0.2);
    EXPECT_EQ(p.step, 1);
}

engine::Routine Steps(Progress& p) {
    // Built when the body first runs, so destroyed stays false for a routine whose body never
    // started.
    Sentinel s{&p};
    p.step = 1;  // runs at once, up to the first wait
    co_await engine::NextFrame{};
    p.step = 2;
    co_await engine::WaitForSeconds(1.0);
    p.step = 3;
}

TEST(Routine, RunsAtOnceUpToItsFirstWait) {
    World world;
    auto& host = world.Spawn("H").Add<Host>();
    Progress p;
    auto h = host.StartRoutine(Steps(p));
    EXPECT_EQ(p.step, 1);
    EXPECT_TRUE(h.running());
    world.Step(1);
    EXPECT_EQ(p.step, 2);
    world.RunFor(1.0);
    EXPECT_EQ(p.step, 3);
    EXPECT_FALSE(h.running());
    // The handle is still held here, so holding one does not keep the finished frame alive.
    EXPECT_TRUE(p.destroyed);
}

struct EndCase {
    const char* name;
    std::function<void(World&, engine::GameObject&, Host&, engine::RoutineHandle&)> end;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RoutineEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(RoutineEnds, TheRoutineStopsAndItsFrameIsFreed) {
    World world;
    auto& g = world.Spawn("H");
    auto& host = g.Add<Host>();
    Progress p;
    auto h = host.StartRoutine(Steps(p));
    // One frame takes the routine to step 2 and into its one-second wait, so the end strikes a
    // suspended routine that has something left to do.
    world.Step(1);
    ASSERT_EQ(p.step, 2);
    // After this call g and host may refer to destroyed objects, so the checks below use just the
    // Progress and the handle, which must stay usable without its component.
    GetParam().end(world, g, host, h);
    // Longer than the wait of 1 s, so a routine that survived would reach step 3.
    world.RunFor(2.0);
    EXPECT_EQ(p.step, 2) << GetParam().name << ": the routine outlived its end";
    EXPECT_TRUE(p.destroyed) << GetParam().name << ": the routine's frame was not freed";
    EXPECT_FALSE(h.running());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoutineEnds,
    ::testing::Values(EndCase{"StopRoutine", [](World&, engine::GameObject&, Host& c,
                                                engine::RoutineHandle& h) { c.StopRoutine(h); }},
                      EndCase{"StopAllRoutines", [](World&, engine::GameObject&, Host& c,
                                                    engine::RoutineHandle&) { c.StopAllRoutines(); }},
                      EndCase{"the handle's Stop",
                              [](World&, engine::GameObject&, Host&, engine::RoutineHandle& h) { h.Stop(); }},
                      EndCase{"object deactivated", [](World&, engine::GameObject& g, Host&,
                                                       engine::RoutineHandle&) { g.SetActive(false); }},
                      EndCase{"parent deactivated",
                              [](World& w, engine::GameObject& g, Host&, engine::RoutineHandle&) {
                                  // The object's own active flag is left alone here: the routine
                                  // has to stop because the object is inactive through its parent.
                                  auto& parent = w.Spawn("Parent");
                                  g.transform()->SetParent(parent.transform());
                                  parent.SetActive(false);
                              }},
                      EndCase{"object destroyed", [](World&, engine::GameObject& g, Host&,
                                                     engine::RoutineHandle&) { engine::Destroy(&g); }},
                      EndCase{"component destroyed", [](World&, engine::GameObject&, Host& c,
                                                        engine::RoutineHandle&) { engine::Destroy(&c); }}),
    testnames::ByName());

TEST(Routine, DisablingTheComponentAloneKeepsItRunning) {
    World world;
    auto& host = world.Spawn("H").Add<Host>();
    Progress p;
    host.StartRoutine(Steps(p));
    host.enabled(false);
    // One frame plus the 1 s wait is about 61 frames; 1.5 s is 90, enough to reach step 3 if
    // nothing was stopped.
    world.RunFor(1.5);
    EXPECT_EQ(p.step, 3);
}

TEST(Routine, StartingOnAnInactiveObjectIsAnError) {
    engine::ScopedLogCapture log;
    World world;
    auto& g = world.Spawn("Sleeper");
    auto& host = g.Add<Host>();
    g.SetActive(false);
    Progress p;
    auto h = host.StartRoutine(Steps(p));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(p.step, 0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "'Sleeper' is inactive"));
}

engine::Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await engine::WaitForSeconds(0.5);
    log.push_back("inner end");
}
engine::Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    co_await Inner(log);
    log.push_back("outer after inner");
    co_await Inner(log);
    log.push_back("outer end");
}

TEST(Routine, NestedRoutinesRunToTheirEndInsideTheAwaitingOne) {
    World world;
    auto& host = world.Spawn("H").Add<Host>();
    std::vector<std::string> log;
    auto h = host.StartRoutine(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    // 33 frames: the first inner wait ends at about frame 30, and the second, started then, needs
    // until about frame 60. The next 33 frames take the total to 66.
    world.RunFor(0.55);
    // The outer routine goes on in the same step the inner one ends, into the second inner.
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer after inner",
                                             "inner start"}));
    world.RunFor(0.55);
    EXPECT_EQ(log.back(), "outer end");
    EXPECT_FALSE(h.running());
}

TEST(Routine, StoppingTheOuterRoutineStopsTheNestedOne) {
    World world;
    auto& host = world.Spawn("H").Add<Host>();
    std::vector<std::string> log;
    auto h = host.StartRoutine(Outer(log));
    world.Step(2);
    h.Stop();
    world.RunFor(2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
}

engine::Routine WaitFor(engine::RoutineHandle other, std::vector<std::string>& log) {
    co_await other;
    log.push_back("other is over");
}

TEST(Routine, AwaitingARoutineStartedElsewhere) {
    World world;
    auto& a = world.Spawn("A").Add<Host>();
    auto& b = world.Spawn("B").Add<Host>();
    std::vector<std::string> log;
    auto inner = a.StartRoutine(Inner(log));
    b.StartRoutine(WaitFor(inner, log));
    // 24 frames of the 30 that Inner waits, so neither routine may have moved. 12 more take it
    // past the end, and the waiter on B must log after "inner end".
    world.RunFor(0.4);
    EXPECT_EQ(log.back(), "inner start");
    world.RunFor(0.2);
    EXPECT_EQ(log.back(), "other is over");

    // A routine that is stopped ends the wait too.
    log.clear();
    auto again = a.StartRoutine(Inner(log));
    b.StartRoutine(WaitFor(again, log));
    // Stops the routine on A alone; the waiter lives on B. Inner does not get to log its end in
    // this round, so the waiter must resume because of the stop itself.
    a.StopAllRoutines();
    world.Step(1);
    EXPECT_EQ(log.back(), "other is over");
}

engine::Routine UntilFlag(bool& flag, int& after) {
    // The condition is called again in later frames, so flag must outlive the routine; the lambda
    // refers to the caller's variable, not to a copy.
    co_await engine::WaitUntil([&] { return flag; });
    after = engine::Time::frameCount();
}
engine::Routine WhileFlag(bool& flag, int& after) {
    co_await engine::WaitWhile([&] { return flag; });
    after = engine::Time::frameCount();
}

TEST(Routine, WaitUntilAndWaitWhileCheckOncePerFrame) {
    World world;
    auto& host = world.Spawn("H").Add<Host>();
    bool ready = false, busy = true;
    int untilFrame = -1, whileFrame = -1;
    host.StartRoutine(UntilFlag(ready, untilFrame));
    host.StartRoutine(WhileFlag(busy, whileFrame));
    world.Step(5);
    EXPECT_EQ(untilFrame, -1);
    EXPECT_EQ(whileFrame, -1);
    ready = true;
    busy = false;
    world.Step(1);
    // The flags changed between frames 5 and 6, and frameCount already reads 6 while frame 6 runs,
    // so both routines must resume in the first frame that sees the change.
    EXPECT_EQ(untilFrame, 6);
    EXPECT_EQ(whileFrame, 6);
}

// Records the frame phase a routine resumed in, relative to Update and LateUpdate.
class Recorder : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
};

engine::Routine EndOfFrame(std::vector<std::string>& log) {
    co_await engine::WaitForEndOfFrame{};
    log.push_back("end of frame");
    co_await engine::NextFrame{};
    log.push_back("next frame");
}

TEST(Routine, EndOfFrameComesAfterLateUpdateAndNextFrameAfterUpdate) {
    World world;
    std::vector<std::string> log;
    auto& r = world.Spawn("R").Add<Recorder>();
    r.log = &log;
    world.Step(1);
    log.clear();
    r.StartRoutine(EndOfFrame(log));
    // The end-of-frame wait ends after LateUpdate of the first frame. The NextFrame wait that
    // begins there must not end in that same frame, but after Update of the second.
    world.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Update", "LateUpdate", "end of frame", "Update", "next frame",
                                             "LateUpdate"}));
}

engine::Routine Throws(Progress& p) {
    Sentinel s{&p};
    p.step = 1;
    // The throw comes after a wait, so it leaves the body while the world steps the routine and
    // not inside StartRoutine.
    co_await engine::NextFrame{};
    throw std::runtime_error("routine broke");
}

TEST(Routine, AnExceptionEndsThatRoutineOnlyAndIsLogged) {
    engine::ScopedLogCapture log;
    World world;
    auto& host = world.Spawn("H").Add<Host>();
    Progress bad, good;
    auto hb = host.StartRoutine(Throws(bad));
    auto hg = host.StartRoutine(Steps(good));
    world.RunFor(1.5);
    EXPECT_FALSE(hb.running());
    EXPECT_TRUE(bad.destroyed);
    EXPECT_EQ(good.step, 3);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "routine broke")) << log->Dump();
}

engine::Routine StopsItself(Host& host, Progress& p) {
    Sentinel s{&p};
    co_await engine::NextFrame{};
    // A coroutine may be destroyed only while it is suspended, so the frame has to live on until
    // the next co_await even though the stop has been asked for.
    host.StopAllRoutines();  // from inside its own step
    p.step = 1;              // the step runs on to its next wait, as engines do
    co_await engine::NextFrame{};
    p.step = 2;
}

TEST(Routine, StoppingItselfFromInsideEndsAtItsNextWait) {
    World world;
    auto& host = world.Spawn("H").Add<Host>();
    Progress p;
    host.StartRoutine(StopsItself(host, p));
    // The first frame runs the body up to its second wait; a routine that was not really stopped
    // would set step 2 in the second.
    world.Step(3);
    EXPECT_EQ(p.step, 1);
    EXPECT_TRUE(p.destroyed);
    EXPECT_EQ(host.runningRoutineCount(), 0);
}

}  // namespace
