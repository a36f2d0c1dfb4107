/*
 * Feeds touching pairs, each a serial number and a collider for both sides, to a ContactTracker.
 * Add gathers the pairs of one step, and Advance closes the step and returns how it differs from
 * the one before. Forget drops a collider's pairs between steps.
 */
#include <gtest/gtest.h>

#include "engine/physics/ContactTracker.h"

using engine::Collider;
using engine::ContactTracker;

namespace {
// Stand-in colliders: the tracker only compares their addresses.
Collider* C(int i) { return reinterpret_cast<Collider*>(static_cast<std::uintptr_t>(0x1000 + i * 16)); }

// Writes "+", "=" or "-" and then both serials with nothing between them, so serials must stay at
// one digit to be readable: "-12" is the pair 1, 2 leaving.
std::string Describe(const std::vector<ContactTracker::Event>& events) {
    std::string out;
    for (auto& e : events) {
        if (!out.empty()) out += " ";
        out += e.phase == ContactTracker::Phase::Enter  ? "+"
               : e.phase == ContactTracker::Phase::Stay ? "="
                                                        : "-";
        out += std::to_string(e.pair.a) + std::to_string(e.pair.b);
    }
    return out;
}
}  // namespace

TEST(ContactTracker, StepsGiveEnterStayExitInSerialOrder) {
    ContactTracker t;
    struct StepCase {
        std::vector<std::pair<int, int>> touching;
        const char* events;
    };
    const StepCase steps[] = {
        {{{3, 1}, {2, 1}, {1, 2}}, "+12 +13"},  // either order, repeats merged, lower serial first
        {{{1, 3}, {4, 2}}, "-12 =13 +24"},
        {{}, "-13 -24"},
        {{}, ""},
    };
    for (const auto& step : steps) {
        for (auto [a, b] : step.touching) t.Add(a, C(a), b, C(b));
        EXPECT_EQ(Describe(t.Advance()), step.events);
    }
}

TEST(ContactTracker, ForgetTakesOutEveryPairOfACollider) {
    ContactTracker t;
    t.Add(1, C(1), 2, C(2));
    t.Add(1, C(1), 3, C(3));
    t.Add(2, C(2), 3, C(3));
    t.Advance();
    auto gone = t.Forget(C(1));
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_FALSE(t.Names(C(1)));
    EXPECT_TRUE(t.Names(C(2)));
    // Forgotten pairs do not come back as Exits.
    t.Add(2, C(2), 3, C(3));
    // Pair 2, 3 was in the last step and was not forgotten, so it stays rather than enters.
    EXPECT_EQ(Describe(t.Advance()), "=23");
}

TEST(ContactTracker, TheFirstPayloadOfARepeatedPairIsKept) {
    ContactTracker t;
    t.Add(5, C(5), 1, C(1), 7);
    // The same pair the other way round: it adds no event, and serial 1 still comes out as side a.
    t.Add(1, C(1), 5, C(5), 9);
    auto events = t.Advance();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].pair.payload, 7);
    EXPECT_EQ(events[0].pair.ca, C(1));
}
