// Notifications changed while they are being delivered, and delegate identity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "tests/support/CaseNames.h"

namespace {

// Handlers append to a log owned by the test, and its contents show who was reached, in what order
// and with which value. Delegates compare by identity, which is how a notification finds the
// handler to remove. Invoke works on the list as it stood when delivery began, so a change made by
// a handler shows only in the next delivery. Snapshot hands out such a list and keeps it fixed
// while the notification goes on changing.
struct Listener {
    // Not owned: the vector must outlive each call made through a delegate bound to this listener.
    std::vector<std::string>* log;
    std::string name;
    void OnPing(int v) { log->push_back(name + ":" + std::to_string(v)); }
    // Has the same signature as OnPing, so two delegates on one object can differ by member alone.
    void OnOther(int v) { log->push_back(name + " other:" + std::to_string(v)); }
};

TEST(Delegate, EqualByObjectAndMember) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    auto da = engine::Bind<&Listener::OnPing>(&a);
    EXPECT_EQ(da, engine::Bind<&Listener::OnPing>(&a));
    EXPECT_FALSE(da == engine::Bind<&Listener::OnPing>(&b));
    EXPECT_FALSE(da == engine::Bind<&Listener::OnOther>(&a));
    engine::Delegate<void(int)> lambda = [](int) {};
    // A copy keeps the identity of the lambda it came from, so keeping a copy is the way to remove
    // a lambda handler later.
    engine::Delegate<void(int)> copy = lambda;
    engine::Delegate<void(int)> other = [](int) {};
    EXPECT_EQ(lambda, copy);
    EXPECT_FALSE(lambda == other) << "two lambdas are never the same handler";
}

TEST(Notification, DuplicatesStayAndNeedOneRemovalEach) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    engine::Notification<int> n;
    n.Add(engine::Bind<&Listener::OnPing>(&a));
    n.Add(engine::Bind<&Listener::OnPing>(&a));
    n.Invoke(1);
    EXPECT_EQ(log.size(), 2u);
    // Remove matches by equality, so a freshly bound delegate finds the stored one. It takes out
    // one entry per call, leaving the other duplicate in place.
    EXPECT_TRUE(n.Remove(engine::Bind<&Listener::OnPing>(&a)));
    log.clear();
    n.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2"}));
    EXPECT_TRUE(n.Remove(engine::Bind<&Listener::OnPing>(&a)));
    EXPECT_FALSE(n.Remove(engine::Bind<&Listener::OnPing>(&a))) << "removing an absent handler is a no-op";
    EXPECT_EQ(n.Count(), 0);
}

// One change made in the middle of a delivery, with the log expected from that delivery and from
// the one after it.
struct ChangeCase {
    const char* name;
    // What the first handler does to the notification while it is delivered.
    void (*change)(engine::Notification<int>&, Listener& second, Listener& third);
    std::vector<std::string> firstCall;   // what the delivery in progress reaches
    std::vector<std::string> secondCall;  // what the next delivery reaches
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangedDuringDelivery : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedDuringDelivery, TheDeliveryInProgressKeepsItsList) {
    const auto& c = GetParam();
    std::vector<std::string> log;
    Listener second{&log, "second"}, third{&log, "third"};
    engine::Notification<int> n;
    bool changed = false;
    n.Add([&](int v) {
        log.push_back("first:" + std::to_string(v));
        // The first handler runs again in the second delivery unless it was cleared. The flag
        // keeps the change to a single one, so the second log shows the effect of that change
        // alone.
        if (!changed) {
            changed = true;
            c.change(n, second, third);
        }
    });
    // Added after the changing handler, so the change happens before delivery gets here. That it
    // is still called shows that the list was fixed at the start.
    n.Add(engine::Bind<&Listener::OnPing>(&second));
    n.Invoke(1);
    EXPECT_EQ(log, c.firstCall) << c.name;
    log.clear();
    n.Invoke(2);
    EXPECT_EQ(log, c.secondCall) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangedDuringDelivery,
    ::testing::Values(ChangeCase{"subscribe during delivery",
                                 [](engine::Notification<int>& n, Listener&, Listener& third) {
                                     n.Add(engine::Bind<&Listener::OnPing>(&third));
                                 },
                                 {"first:1", "second:1"},
                                 {"first:2", "second:2", "third:2"}},
                      ChangeCase{"unsubscribe a later handler during delivery",
                                 [](engine::Notification<int>& n, Listener& s, Listener&) {
                                     // A removed handler may still be called once by the delivery
                                     // in progress, so its object has to stay alive until that
                                     // delivery ends.
                                     n.Remove(engine::Bind<&Listener::OnPing>(&s));
                                 },
                                 {"first:1", "second:1"},
                                 {"first:2"}},
                      ChangeCase{"clear during delivery",
                                 [](engine::Notification<int>& n, Listener&, Listener&) { n.Clear(); },
                                 {"first:1", "second:1"},
                                 {}}),
    testnames::ByName());

TEST(Notification, AThrowingHandlerEndsTheDeliveryForItsCaller) {
    std::vector<std::string> log;
    Listener after{&log, "after"};
    engine::Notification<int> n;
    n.Add([](int) { throw std::runtime_error("listener failed"); });
    n.Add(engine::Bind<&Listener::OnPing>(&after));
    // The exception leaves Invoke unhandled, and handlers later in the list are not called. A
    // caller that needs all of them reached must keep its handlers from throwing.
    EXPECT_THROW(n.Invoke(1), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

}  // namespace

TEST(Notification, ASnapshotHandedOutKeepsItsListWhileTheNotificationChanges) {
    engine::Notification<int> n;
    int calls = 0;
    auto count = [&calls](int) { ++calls; };
    engine::Notification<int>::Handler first(count), second(count);
    n.Add(first);
    n.Add(second);
    const auto held = n.Snapshot();
    // The notification goes from first, second to first alone, then to three entries of first. The
    // held list still has its two original entries.
    n.Remove(second);
    n.Add(first);
    n.Add(first);
    ASSERT_EQ(held->size(), 2u);
    EXPECT_EQ((*held)[1], second);
    EXPECT_EQ(n.Count(), 3);
    // Without a snapshot out, changes go to the list itself; the counts stay right all the same.
    n.Remove(first);
    n.Remove(first);
    n.Remove(first);
    EXPECT_EQ(n.Count(), 0);
    // With no handlers left the snapshot itself is empty, so test it before dereferencing.
    EXPECT_FALSE(n.Snapshot());
    EXPECT_EQ(held->size(), 2u);
    n.Invoke(0);
    EXPECT_EQ(calls, 0);
}
