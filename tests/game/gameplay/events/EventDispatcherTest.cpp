// The event bus: tier order, delivery rules while listeners change, removal and failures.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/events/MessageHP.h"
#include "tests/support/CaseNames.h"

using game::DispatcherType;
using game::EventDispatcher;
using game::EventID;
using game::EventParam;

namespace {

// A listener that writes down what it hears as its name plus the payload's text, so A hearing
// nothing logs "A()" and C hearing 0.5 logs "C(0.5)". Several ears share one log, which makes the
// order of calls readable as a list. The log is held by pointer and must outlive the ear's
// registrations.
struct Ear {
    std::string name;
    std::vector<std::string>* log;
    // The payload is described only when it is not empty, because the description is dereferenced
    // straight away.
    void Hear(const EventParam& p) { log->push_back(name + (p.empty() ? "()" : "(" + *p.Describe() + ")")); }
    // Each call builds a new listener bound to this ear. The bus matches them by what they are
    // bound to, so a listener built later can remove one registered earlier.
    game::EventListener listener() { return engine::Bind<&Ear::Hear>(this); }
};

// Member order matters here: the world is built first, so a scene exists by the time the last
// initialiser asks for the bus instance.
class Bus : public ::testing::Test {
protected:
    engine::testing::World world;
    std::vector<std::string> log;
    Ear a{"A", &log}, b{"B", &log}, c{"C", &log};
    EventDispatcher& bus = *EventDispatcher::Instance();
};

// Registration runs in exactly the reverse of the expected order, so a bus that merely kept
// registration order would log A, B, C and fail. The second post shows that the order holds again
// and that one payload reaches all three tiers.
TEST_F(Bus, TiersAreCalledEarlyNormalLateWhateverTheRegistrationOrder) {
    game::RegisterListener(EventID::OnDeath, a.listener(), DispatcherType::Late);
    game::RegisterListener(EventID::OnDeath, b.listener(), DispatcherType::Normal);
    game::RegisterListener(EventID::OnDeath, c.listener(), DispatcherType::Early);
    game::PostEvent(EventID::OnDeath);
    game::PostEvent(EventID::OnDeath, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"C()", "B()", "A()", "C(0.5)", "B(0.5)", "A(0.5)"}));
    EXPECT_EQ(bus.gameObject()->name(), "EventDispatcher");
}

TEST_F(Bus, DuplicatesAreCalledTwiceAndOneRemovalLeavesOne) {
    game::RegisterListener(EventID::OnMove, a.listener());
    game::RegisterListener(EventID::OnMove, a.listener());
    game::PostEvent(EventID::OnMove);
    EXPECT_EQ(log.size(), 2u);
    // One removal takes out a single registration, not each equal one: two go in, one comes out,
    // and the next post is heard once.
    game::RemoveListener(EventID::OnMove, a.listener());
    log.clear();
    game::PostEvent(EventID::OnMove);
    EXPECT_EQ(log, (std::vector<std::string>{"A()"}));
}

// Both misses must leave A registered. The second is the finer one: a and b share the same method,
// so only the bound object tells them apart.
TEST_F(Bus, RemovalOfSomethingNeverRegisteredDoesNothing) {
    game::RegisterListener(EventID::OnMove, a.listener());
    game::RemoveListener(EventID::OnAttack, a.listener());  // no entry at all
    game::RemoveListener(EventID::OnMove, b.listener());    // another handler
    game::PostEvent(EventID::OnMove);
    EXPECT_EQ(log, (std::vector<std::string>{"A()"}));
}

// Removing the last handler leaves an empty entry behind, and the next post of that event clears
// it away. HasEntry returning true therefore does not mean that anyone is listening.
TEST_F(Bus, AnEmptiedEntryStaysUntilTheNextPostDeletesIt) {
    game::RegisterListener(EventID::OnMove, a.listener(), DispatcherType::Early);
    game::RemoveListener(EventID::OnMove, a.listener());
    EXPECT_TRUE(bus.HasEntry(EventID::OnMove, DispatcherType::Early));
    game::PostEvent(EventID::OnMove);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(bus.HasEntry(EventID::OnMove, DispatcherType::Early));
}

// One row of the table: a listener on joinerTier registers B on newcomerTier while a post is under
// way, and heardInSamePost says whether that same post still reaches B.
struct LateJoin {
    const char* name;
    DispatcherType joinerTier;  // the tier the listener registers a newcomer on
    DispatcherType newcomerTier;
    bool heardInSamePost;
};
// GoogleTest finds this by argument lookup and prints a failing row by its name instead of its raw
// bytes.
void PrintTo(const LateJoin& c, std::ostream* os) { *os << c.name; }

class RegistrationDuringAPost : public Bus, public ::testing::WithParamInterface<LateJoin> {};

TEST_P(RegistrationDuringAPost, IsSeenByLaterTiersOnly) {
    const auto& join = GetParam();
    bool joined = false;
    game::RegisterListener(
        EventID::OnAttack,
        [&](const EventParam&) {
            log.push_back("joiner");
            // The joiner runs again in the second post, so without this flag it would register B a
            // second time.
            if (!joined) {
                joined = true;
                game::RegisterListener(EventID::OnAttack, b.listener(), join.newcomerTier);
            }
        },
        join.joinerTier);
    game::PostEvent(EventID::OnAttack);
    // The log also holds "joiner", so B is searched for rather than the whole log compared.
    bool heard = std::find(log.begin(), log.end(), "B()") != log.end();
    EXPECT_EQ(heard, join.heardInSamePost) << join.name;
    log.clear();
    game::PostEvent(EventID::OnAttack);
    EXPECT_NE(std::find(log.begin(), log.end(), "B()"), log.end())
        << join.name << ": heard from the next post on";
}

// B is heard at once only when its tier comes strictly after the joiner's. Normal adding normal
// fails because the tier being called does not pick up newcomers, and late adding early fails
// because that tier has already had its turn.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistrationDuringAPost,
    ::testing::Values(LateJoin{"early adds late", DispatcherType::Early, DispatcherType::Late, true},
                      LateJoin{"early adds normal", DispatcherType::Early, DispatcherType::Normal, true},
                      LateJoin{"normal adds normal", DispatcherType::Normal, DispatcherType::Normal, false},
                      LateJoin{"late adds early", DispatcherType::Late, DispatcherType::Early, false}),
    testnames::ByName());

TEST_F(Bus, AFailingListenerEndsThePostAndReachesThePoster) {
    game::RegisterListener(EventID::OnDeath, a.listener(), DispatcherType::Early);
    game::RegisterListener(
        EventID::OnDeath, [](const EventParam&) { throw std::runtime_error("listener broke"); },
        DispatcherType::Normal);
    // B shares the thrower's tier but was registered after it, so its silence shows that the post
    // stops inside the tier, not just before the next one.
    game::RegisterListener(EventID::OnDeath, b.listener(), DispatcherType::Normal);
    game::RegisterListener(EventID::OnDeath, c.listener(), DispatcherType::Late);
    EXPECT_THROW(game::PostEvent(EventID::OnDeath), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"A()"}));
}

// The tiers in use are Early, Normal and Late; the value 3 is none of them. The registration is
// dropped without an exception, and the later post finds nobody.
TEST_F(Bus, ATierOutsideTheTableIsIgnored) {
    game::RegisterListener(EventID::OnDeath, a.listener(), static_cast<DispatcherType>(3));
    game::PostEvent(EventID::OnDeath);
    EXPECT_TRUE(log.empty());
}

TEST_F(Bus, PayloadsComeBackAsTheyWerePosted) {
    auto& victim = world.Spawn("Ally_3");
    game::MessageAttack attack;
    attack.victim = &victim;
    attack.damage = 1.0f;
    attack.delay = 0.25f;
    // Payloads are copied out here, so they are examined after their posts have ended.
    std::vector<EventParam> got;
    game::RegisterListener(EventID::OnTakeDamage, [&](const EventParam& p) { got.push_back(p); });
    game::PostEvent(EventID::OnTakeDamage, attack);
    game::PostEvent(EventID::OnTakeDamage, &victim);
    // The event id here is the payload itself, not a second event being posted.
    game::PostEvent(EventID::OnTakeDamage, EventID::OnBoostSpeed);
    game::PostEvent(EventID::OnTakeDamage);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].As<game::MessageAttack>().victim.get(), &victim);
    EXPECT_FLOAT_EQ(got[0].As<game::MessageAttack>().delay, 0.25f);
    EXPECT_EQ(got[1].gameObject(), &victim);
    EXPECT_EQ(got[2].AsEventID(), EventID::OnBoostSpeed);
    EXPECT_TRUE(got[3].empty());
    EXPECT_THROW(got[0].As<game::MessageHP>(), std::logic_error)
        << "a payload of another type is a programming error";
    engine::Destroy(&victim);
    world.Step(1);
    EXPECT_EQ(got[1].gameObject(), nullptr) << "the handle reads empty once the object is gone";
}

namespace {
// A record too big to sit inside a payload, and one that owns storage, to see that both live
// through copies, moves and reassignment as their own values.
struct BigRecord {
    // Forty floats take 160 bytes with the usual four-byte float. The test sets only the last one,
    // so a copy cut short would show.
    float values[40] = {};
};
}  // namespace

TEST(Payload, RecordsLiveThroughCopiesMovesAndReassignment) {
    BigRecord big;
    big.values[39] = 7.0f;
    const std::string longName(40, 'x');  // past any short-string buffer
    struct Case {
        const char* what;
        EventParam value;
        // Checks the value as well as the type, so a payload that kept its type but lost its
        // contents still fails.
        std::function<bool(const EventParam&)> holds;
    };
    const std::vector<Case> cases = {
        {"a float", EventParam(2.5f), [](const EventParam& p) { return p.AsFloat() == 2.5f; }},
        {"a record kept on the heap", EventParam(big),
         [](const EventParam& p) { return p.Is<BigRecord>() && p.As<BigRecord>().values[39] == 7.0f; }},
        {"a string", EventParam(longName),
         [&](const EventParam& p) { return p.TryAs<std::string>() && *p.TryAs<std::string>() == longName; }},
        {"empty", EventParam(), [](const EventParam& p) { return p.empty() && !p.Is<float>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventParam copy(c.value);
        EXPECT_TRUE(c.holds(copy)) << "a copy";
        EXPECT_TRUE(c.holds(c.value)) << "the original after a copy";
        EventParam moved(std::move(copy));
        EXPECT_TRUE(c.holds(moved)) << "a move";
        // A moved-from payload must read as empty, which is stricter than the unspecified state
        // that standard library types usually promise.
        EXPECT_TRUE(copy.empty()) << "what was moved from";
        // Each value is assigned over all four kinds, its own included: 16 pairings by copy and 16
        // by move. This covers replacing a heap record with a float, or a string with nothing,
        // where old storage has to be released.
        for (const Case& other : cases) {
            EventParam target(other.value);
            target = c.value;
            EXPECT_TRUE(c.holds(target)) << "copied over " << other.what;
            EventParam source(c.value);
            EventParam into(other.value);
            into = std::move(source);
            EXPECT_TRUE(c.holds(into)) << "moved over " << other.what;
        }
        EventParam self(c.value);
        // Going through the address keeps compilers from warning about a plain self-assignment. An
        // assignment that freed its old value before copying would lose the string or the big
        // record here.
        self = *&self;
        EXPECT_TRUE(c.holds(self)) << "assigned to itself";
    }
    EXPECT_FALSE(EventParam(big).Is<float>());
    EXPECT_EQ(EventParam(2.5f).TryAs<BigRecord>(), nullptr);
}

// The log capture, the heard list and the ear sit outside the inner block, so they outlive the
// world and can be checked after it is gone.
TEST(BusLifetime, GoneForGoodAfterShutdown) {
    engine::ScopedLogCapture log;
    std::vector<std::string> heard;
    Ear a{"A", &heard};
    {
        engine::testing::World world;
        game::RegisterListener(EventID::OnMove, a.listener());
        world.Quit();
        // Removal has to come before the post: the count must still be 0 here, so that the single
        // warning counted afterwards can only come from posting.
        game::RemoveListener(EventID::OnMove, a.listener());  // checks first: no warning
        EXPECT_EQ(log->Count("Singleton was already destroyed"), 0);
        game::PostEvent(EventID::OnMove);  // does nothing, with the base's warning
        EXPECT_EQ(log->Count("Singleton was already destroyed"), 1);
    }
    EXPECT_TRUE(heard.empty());
}

TEST(BusLifetime, ASecondBusRemovesItself) {
    engine::testing::World world;
    // The first bus must exist before the second is added, since the one already in place keeps
    // the role and the newcomer is marked as the duplicate.
    EventDispatcher* first = EventDispatcher::Instance();
    auto& other = world.Spawn("Another").Add<EventDispatcher>();
    EXPECT_TRUE(other.isDuplicate());
    EXPECT_EQ(EventDispatcher::Instance(), first);
}

}  // namespace
