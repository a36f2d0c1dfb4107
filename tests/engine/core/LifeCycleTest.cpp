// The order in which the world calls components, including activation changes mid-frame.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "tests/support/CaseNames.h"

using namespace coretest;
using engine::testing::World;

namespace {

// Drives a test world frame by frame and checks the calls that labelled probe components write to
// one shared journal. A test builds objects, steps the world, then joins the entries of one label
// into a string and compares it with the expected order. The journal outlives the worlds, so every
// test that reads it clears it first. Frame order is compared without FixedUpdate, because how
// often that runs depends on time steps, not on frames.
std::vector<std::string> WithoutFixed(const std::vector<std::string>& v) {
    std::vector<std::string> out;
    for (auto& e : v)
        if (e != "FixedUpdate") out.push_back(e);
    return out;
}

// One row of the order table. The script gets a fresh world that is destroyed before the
// comparison, so the expected text must also include the calls made by that teardown.
struct OrderCase {
    const char* name;
    std::function<void(World&)> script;
    const char* expected;  // calls of probe "a", in order, FixedUpdate left out
};
// GoogleTest finds this through argument-dependent lookup and prints the case's name instead of
// its raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class LifeCycleOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LifeCycleOrder, CallsComeInEngineOrder) {
    Journal().clear();
    {
        // The world lives in an inner scope so that it is gone before the journal is read. The
        // first case never destroys its object, yet its expected text ends in OnDisable OnDestroy,
        // which come from here.
        World world;
        GetParam().script(world);
    }
    EXPECT_EQ(Joined(WithoutFixed(CallsOf("a"))), GetParam().expected) << GetParam().name;
}

// The label is what CallsOf later selects by. The probe is returned so that a script can disable
// it or hook its Update.
Probe& AddProbe(engine::GameObject& g, const char* label) { return g.Add<Probe>(label); }

INSTANTIATE_TEST_SUITE_P(
    Table, LifeCycleOrder,
    ::testing::Values(
        OrderCase{"added to an active object, two frames",
                  [](World& w) {
                      AddProbe(w.Spawn("A"), "a");
                      // Two frames show that Start is not repeated: the first gives Start Update
                      // LateUpdate, the second only Update LateUpdate.
                      w.Step(2);
                  },
                  "Awake OnEnable Start Update LateUpdate Update LateUpdate OnDisable OnDestroy"},
        OrderCase{"added to an inactive object: nothing until it is activated",
                  [](World& w) {
                      auto& g = w.Spawn("A");
                      // Deactivation must come before the probe is added. On an active object
                      // Awake and OnEnable would run at once, ahead of the marker.
                      g.SetActive(false);
                      AddProbe(g, "a");
                      w.Step(2);
                      // The marker carries the "a." prefix so that CallsOf("a") returns it among
                      // the probe's own calls. Being first in the expected text, it proves that
                      // the two earlier frames recorded nothing.
                      Journal().push_back("a.--activate--");
                      g.SetActive(true);
                      w.Step(1);
                  },
                  "--activate-- Awake OnEnable Start Update LateUpdate OnDisable OnDestroy"},
        OrderCase{"parent deactivated and activated again: no second Awake or Start",
                  [](World& w) {
                      auto& parent = w.Spawn("P");
                      auto& child = w.Spawn("A", parent);
                      AddProbe(child, "a");
                      w.Step(1);
                      // Deactivating the parent sends OnDisable to the child's probe, and the next
                      // frame adds nothing. Activating it again brings OnEnable and frame calls,
                      // without Awake or Start.
                      parent.SetActive(false);
                      w.Step(1);
                      parent.SetActive(true);
                      w.Step(1);
                  },
                  "Awake OnEnable Start Update LateUpdate OnDisable OnEnable Update LateUpdate OnDisable "
                  "OnDestroy"},
        OrderCase{"disabled before its first frame: Start waits for enabling",
                  [](World& w) {
                      auto& p = AddProbe(w.Spawn("A"), "a");
                      // Awake and OnEnable already ran when the probe was added, so this records
                      // OnDisable. The two frames that follow stay silent, and Start comes in the
                      // first frame after enabling.
                      p.enabled(false);
                      w.Step(2);
                      p.enabled(true);
                      w.Step(1);
                  },
                  "Awake OnEnable OnDisable OnEnable Start Update LateUpdate OnDisable OnDestroy"},
        OrderCase{"destroyed: no more frame calls, OnDisable and OnDestroy at the end of the frame",
                  [](World& w) {
                      auto& g = w.Spawn("A");
                      AddProbe(g, "a");
                      w.Step(1);
                      engine::Destroy(&g);
                      // Destruction was requested between frames, so the first of these steps
                      // makes no Update call and ends with OnDisable OnDestroy. That is why three
                      // frames in total show one Update.
                      w.Step(2);
                  },
                  "Awake OnEnable Start Update LateUpdate OnDisable OnDestroy"},
        OrderCase{"deactivated by another component's Update earlier in the same frame",
                  [](World& w) {
                      auto& g = w.Spawn("A");
                      // The killer is added before "a" although its object is spawned later. The
                      // expected text holds only one Update, so frame calls follow the order in
                      // which components were added, not objects.
                      auto& killer = AddProbe(w.Spawn("K"), "k");
                      AddProbe(g, "a");
                      w.Step(1);
                      killer.onUpdate = [&g](Probe&) { g.SetActive(false); };
                      w.Step(1);
                  },
                  "Awake OnEnable Start Update LateUpdate OnDisable OnDestroy"},
        OrderCase{
            "application pause and quit reach the component",
            [](World& w) {
                AddProbe(w.Spawn("A"), "a");
                w.Step(1);
                w.ApplicationPause(true);
                w.ApplicationPause(false);
                w.Quit();
            },
            "Awake OnEnable Start Update LateUpdate Pause(true) Pause(false) Quit OnDisable OnDestroy"}),
    testnames::ByName());

TEST(LifeCycle, ComponentMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Journal().clear();
    World world;
    auto& maker = world.Spawn("M").Add<Probe>("m");
    bool made = false;
    maker.onUpdate = [&](Probe& self) {
        // The hook runs in each frame. Without this flag the second step would add another "b",
        // whose Awake and OnEnable would mix into the calls compared below.
        if (made) return;
        made = true;
        self.gameObject()->Add<Probe>("b");
    };
    world.Step(1);
    // Awake and OnEnable run inside the Add call, but the newcomer gets nothing more in this
    // frame, not even LateUpdate.
    EXPECT_EQ(Joined(CallsOf("b")), "Awake OnEnable");
    world.Step(1);
    EXPECT_EQ(Joined(WithoutFixed(CallsOf("b"))), "Awake OnEnable Start Update LateUpdate");
}

TEST(LifeCycle, StartRunsOnceBeforeAnyUpdateOfThatFrame) {
    Journal().clear();
    World world;
    world.Spawn("A").Add<Probe>("a");
    // A second probe is needed to tell phases from objects: with one, "Start then Update" would
    // look the same whether the world goes phase by phase or component by component.
    world.Spawn("B").Add<Probe>("b");
    world.Step(1);
    // Every Start of the frame comes before the first Update.
    std::vector<std::string> frame;
    for (auto& e : Journal())
        if (e.find("Start") != std::string::npos || e.find("Update") != std::string::npos) frame.push_back(e);
    EXPECT_EQ(Joined(WithoutFixed(frame)), "a.Start b.Start a.Update b.Update a.LateUpdate b.LateUpdate");
}

TEST(LifeCycle, HandlesReadEmptyOnlyAfterTheFrameEnds) {
    World world;
    auto& g = world.Spawn("A");
    auto& p = g.Add<Probe>();
    engine::Handle<engine::GameObject> hg(&g);
    engine::Handle<Probe> hp(&p);
    engine::Destroy(&g);
    EXPECT_TRUE(hg) << "destruction is deferred to the end of the frame";
    EXPECT_FALSE(hg.alive()) << "but it is already marked";
    EXPECT_EQ(g.GetComponent<Probe>(), nullptr) << "lookups skip what is being destroyed";
    // After this step the references g and p no longer name live objects, so only the handles may
    // be asked.
    world.Step(1);
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hp);
    EXPECT_EQ(hp.get(), nullptr);
}

TEST(LifeCycle, DestroyingAParentTakesItsChildrenAndTheirComponents) {
    Journal().clear();
    World world;
    auto& parent = world.Spawn("P");
    auto& child = world.Spawn("C", parent);
    auto& grandchild = world.Spawn("G", child);
    grandchild.Add<Probe>("g");
    engine::Handle<engine::GameObject> h(&grandchild);
    world.Step(1);
    std::size_t before = world.objectCount();
    engine::Destroy(&parent);
    world.Step(1);
    EXPECT_FALSE(h);
    // Three objects go: parent, child and grandchild. The count is taken relative to an earlier
    // one so that the test needs no knowledge of what else the world holds.
    EXPECT_EQ(world.objectCount(), before - 3);
    auto calls = CallsOf("g");
    EXPECT_EQ(calls.back(), "OnDestroy");
}

TEST(LifeCycle, DelayedDestroyWaitsForGameTime) {
    World world;
    auto& g = world.Spawn("A");
    engine::Handle<engine::GameObject> h(&g);
    // The delay counts scaled time. 0.4 s leaves 0.1 s to go, 2 s at scale 0 use up none of it,
    // and the last 0.2 s pass the limit.
    engine::Destroy(&g, 0.5f);
    world.RunFor(0.4);
    EXPECT_TRUE(h);
    engine::Time::timeScale(0.0f);
    world.RunFor(2.0);
    EXPECT_TRUE(h) << "a pause holds the delay";
    engine::Time::timeScale(1.0f);
    world.RunFor(0.2);
    EXPECT_FALSE(h);
}

TEST(LifeCycle, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    engine::ScopedLogCapture log;
    Journal().clear();
    World world;
    auto& bad = world.Spawn("Bad").Add<Probe>("bad", /*throwInAwake=*/true);
    bad.onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    world.Spawn("Good").Add<Probe>("good");
    world.Step(3);
    // Four errors are one from Awake and one from Update in each of three frames. A throwing
    // component is therefore neither disabled nor skipped in later frames.
    EXPECT_EQ(log->Count(engine::LogLevel::Error, "boom"), 4) << log->Dump();
    EXPECT_TRUE(log->Contains("Probe.Update on 'Bad': boom")) << log->Dump();
    int goodUpdates = 0;
    for (auto& c : CallsOf("good")) goodUpdates += c == "Update";
    EXPECT_EQ(goodUpdates, 3);
    EXPECT_EQ(Joined(CallsOf("bad")).find("OnEnable") != std::string::npos, true)
        << "an Awake that throws still enables the component";
}

TEST(LifeCycle, FixedUpdateRunsOnScaledTimeSteps) {
    Journal().clear();
    World world(0.01f);
    // Frames last 0.01 s, so 100 of them are one second and hold 50 fixed steps of 0.02 s. At half
    // speed the same frames cover 0.5 s and hold 25. The tolerance of one allows for rounding in
    // the accumulated time.
    engine::Time::fixedDeltaTime(0.02f);
    world.Spawn("A").Add<Probe>("a");
    world.Step(100);  // one second
    auto count = [&] {
        int n = 0;
        for (auto& c : CallsOf("a")) n += c == "FixedUpdate";
        return n;
    };
    EXPECT_NEAR(count(), 50, 1);
    Journal().clear();
    engine::Time::timeScale(0.5f);
    world.Step(100);
    EXPECT_NEAR(count(), 25, 1);
    Journal().clear();
    engine::Time::timeScale(0.0f);
    world.Step(100);
    // No tolerance here: with time stopped, not one fixed step may run.
    EXPECT_EQ(count(), 0);
}

TEST(LifeCycle, LookupsOnTheObjectItsChildrenAndParents) {
    World world;
    auto& root = world.Spawn("Root");
    auto& mid = world.Spawn("Mid", root);
    auto& leaf = world.Spawn("Leaf", mid);
    auto& hidden = world.Spawn("Hidden", mid);
    auto& pLeaf = leaf.Add<Probe>();
    auto& pHidden = hidden.Add<Probe>();
    hidden.SetActive(false);
    auto& pRoot = root.Add<Probe>();

    // Mid carries no probe of its own, so what the lookups below return through it must come from
    // its children or its parent.
    EXPECT_EQ(mid.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(mid.GetComponentInChildren<Probe>(), &pLeaf);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &pRoot) << "the object itself comes first";
    EXPECT_EQ(mid.GetComponentsInChildren<Probe>().size(), 1u) << "inactive children are skipped";
    EXPECT_EQ(mid.GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &pLeaf);
    EXPECT_EQ(mid.GetComponentInParent<Probe>(), &pRoot);
    EXPECT_EQ(pHidden.GetComponentInParent<Probe>(true), &pHidden);
    EXPECT_EQ(mid.transform()->Find("Leaf"), leaf.transform());
    // Paths are relative to the transform asked and use slashes. Find also reaches inactive
    // objects, as Hidden shows, and returns null when a part is missing.
    EXPECT_EQ(root.transform()->Find("Mid/Hidden"), hidden.transform());
    EXPECT_EQ(root.transform()->Find("Mid/Nope"), nullptr);
    EXPECT_FALSE(hidden.activeInHierarchy());
    // Deactivating an ancestor changes activeInHierarchy below it but leaves each object's own
    // flag alone, so leaf comes back when root does.
    root.SetActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(leaf.activeSelf());
}

}  // namespace

namespace {

// Looks for an active component below it when it wakes, as a character looks for its animator.
class Seeker : public engine::Component {
public:
    bool foundChildAtAwake = false;
    // The search skips inactive children, so it finds the probe only if the child already counts
    // as active at this moment.
    void Awake() override { foundChildAtAwake = GetComponentInChildren<Probe>() != nullptr; }
};

TEST(LifeCycle, AParentWakingUpAlreadySeesItsChildrenActive) {
    Journal().clear();
    World world;
    auto& parent = world.Spawn("Parent");
    parent.SetActive(false);
    auto& child = world.Spawn("Child", parent);
    child.Add<Probe>("c");
    auto& seeker = parent.Add<Seeker>();
    EXPECT_TRUE(CallsOf("c").empty());
    // The whole branch must be marked active before the first Awake runs. Waking each object as it
    // is marked would let the seeker look while its child was still inactive.
    parent.SetActive(true);
    EXPECT_TRUE(seeker.foundChildAtAwake);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_EQ(Joined(CallsOf("c")), "Awake OnEnable") << "and the child still wakes after its parent";
}

}  // namespace
