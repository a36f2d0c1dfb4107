// The player record's guards and wallet rules, and the defaults new records start from.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "game/data/GameData.h"

using game::LocalClock;
using game::UserData;

namespace {

// The record's static links and notifications are shared; each test starts and ends clean.
class UserDataTest : public ::testing::Test {
protected:
    // The static hooks are given lambdas that capture a test's locals by reference, so leaving one
    // installed after the test returns would let a later call reach dead variables. Clearing
    // before as well as after also covers state left by other tests in the same binary.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        UserData::links = {};
        UserData::randomBelow = {};
        UserData::OnCoinChanged.Clear();
        UserData::OnDiamondChanged.Clear();
        UserData::OnStarChanged.Clear();
        LocalClock::Unpin();
    }
};

// One announcement as a listener hears it: the size of the change without its sign, then the new
// balance. The defaulted equality lets whole lists be compared, so order and number of
// announcements count too.
struct Change {
    int change;
    int current;
    bool operator==(const Change&) const = default;
};

}  // namespace

TEST_F(UserDataTest, NewRecordsStartFromTheirDefaults) {
    // The clock must be pinned before the record is built, because fistTimeOpen takes its text
    // from the moment of construction.
    LocalClock::Pin(LocalClock::FromDate(2024, 5, 6, 7, 8, 9));
    const UserData u;
    EXPECT_EQ(u.live, 15);
    EXPECT_EQ(u._scaleCoin, 1.0f);
    EXPECT_EQ(u.totalStageUnlocked, 1);
    EXPECT_EQ(u.lastTimeUpdate, "1999-01-01 00:00:00");
    EXPECT_EQ(u.fistTimeOpen, "2024-05-06 07:08:09");
    // These fields can also be null, and null does not equal "", so this also shows that they
    // start as empty text rather than as null.
    for (const game::NetString* s : {&u.id, &u.email, &u.name, &u.abTesting, &u.source}) EXPECT_EQ(*s, "");

    const game::StageSaveData stage;
    EXPECT_EQ(stage.unlockBy, game::UnlockType::Star);
    EXPECT_EQ(stage.unlockType, game::UnlockType::Star);
    EXPECT_EQ(stage.unlockPrice, 1);

    // The two flags are easy to swap: the first is isSelected, the second isUnlocked. They get
    // different values here so that a mix-up would show.
    const game::SaveData item(3, "id3", "Three", "about", true, false, 40, game::UnlockType::Gold);
    EXPECT_EQ(item.index, 3);
    EXPECT_EQ(item.id, "id3");
    EXPECT_EQ(item.name, "Three");
    EXPECT_EQ(item.description, "about");
    EXPECT_TRUE(item.isSelected);
    EXPECT_FALSE(item.isUnlocked);
    EXPECT_EQ(item.unlockPrice, 40);
    EXPECT_EQ(item.unlockType, game::UnlockType::Gold);
    EXPECT_EQ(item.idThumb, "");
    EXPECT_EQ(item.count + item.countHit + item.unlockPay, 0);

    const game::GameData data;
    ASSERT_NE(data.user, nullptr);
    EXPECT_TRUE(data.stages.empty());
}

TEST_F(UserDataTest, PositiveOnlyCountersIgnoreZeroNegativeAndOverflow) {
    struct Counter {
        const char* name;
        std::function<std::int64_t(const UserData&)> get;
        std::function<void(UserData&, std::int64_t)> set;  // through the property
        std::int64_t max;
    };
    // Getter and setter share a name, so lambdas pick the overload. Values travel as 64-bit so
    // that int and 64-bit counters fit one table, and max records the top of the counter's real
    // width.
    const Counter counters[] = {
        {"Session", [](const UserData& u) { return u.Session(); },
         [](UserData& u, std::int64_t v) { u.Session(static_cast<int>(v)); }, INT_MAX},
        {"TotalWin", [](const UserData& u) { return u.TotalWin(); },
         [](UserData& u, std::int64_t v) { u.TotalWin(static_cast<int>(v)); }, INT_MAX},
        {"TotalPlay", [](const UserData& u) { return u.TotalPlay(); },
         [](UserData& u, std::int64_t v) { u.TotalPlay(v); }, INT64_MAX},
        {"TotalTimePlay", [](const UserData& u) { return u.TotalTimePlay(); },
         [](UserData& u, std::int64_t v) { u.TotalTimePlay(v); }, INT64_MAX},
        {"TotalAdInterstitial", [](const UserData& u) { return u.TotalAdInterstitial(); },
         [](UserData& u, std::int64_t v) { u.TotalAdInterstitial(v); }, INT64_MAX},
        {"TotalAdRewarded", [](const UserData& u) { return u.TotalAdRewarded(); },
         [](UserData& u, std::int64_t v) { u.TotalAdRewarded(v); }, INT64_MAX},
        {"TotalAdBanner", [](const UserData& u) { return u.TotalAdBanner(); },
         [](UserData& u, std::int64_t v) { u.TotalAdBanner(v); }, INT64_MAX},
    };
    for (const Counter& c : counters) {
        UserData u;
        c.set(u, 5);
        // The refusals below prove something only if 5 was really stored, so a failure here ends
        // the test.
        ASSERT_EQ(c.get(u), 5) << c.name;
        c.set(u, 0);
        EXPECT_EQ(c.get(u), 5) << c.name << " took 0";
        c.set(u, -1);
        EXPECT_EQ(c.get(u), 5) << c.name << " took -1";
        c.set(u, 6);
        EXPECT_EQ(c.get(u), 6) << c.name;
        c.set(u, c.max);
        // One more past the top wraps negative and is refused: the counter stays at its top.
        if (c.max == INT_MAX) {
            // The sum is made in the counter's own width: INT_MAX plus 1 becomes INT_MIN, which
            // the setter then refuses as not positive. A plain signed addition would be undefined
            // behaviour.
            c.set(u, game::WrappingAdd(static_cast<int>(c.get(u)), 1));
        } else {
            c.set(u, game::WrappingAdd(c.get(u), std::int64_t{1}));
        }
        EXPECT_EQ(c.get(u), c.max) << c.name << " overflowed";
    }
}

TEST_F(UserDataTest, OtherCountersTakeAnyValue) {
    UserData u;
    // The four counters get neighbouring but different values, for example -3, -2, -1 and 0 in the
    // first round, so a setter that wrote into another counter's field would be noticed.
    for (int v : {-3, 0, 7}) {
        u.VersionInstall(v);
        u.VersionCurrent(v + 1);
        u.WinStreak(v + 2);
        u.LoseStreak(v + 3);
        EXPECT_EQ(u.VersionInstall(), v);
        EXPECT_EQ(u.VersionCurrent(), v + 1);
        EXPECT_EQ(u.WinStreak(), v + 2);
        EXPECT_EQ(u.LoseStreak(), v + 3);
    }
}

TEST_F(UserDataTest, TestGroupIsDrawnOnceAndNeverReplaced) {
    int draws = 0;
    int next = 0;
    // Stands in for the random source: it checks that the draw is among three groups, counts the
    // calls and returns the value chosen by the case. Draws 0, 1 and 2 become A, B and C.
    UserData::randomBelow = [&](int n) {
        EXPECT_EQ(n, 3);
        ++draws;
        return next;
    };
    struct Case {
        game::NetString stored;
        int draw;
        const char* read;
    };
    // Empty and null both mean that no group has been drawn. The last case stores B with a draw of
    // 0 waiting, so an unwanted redraw would turn it into A.
    for (const Case& c : {Case{std::string(), 0, "A"}, Case{std::string(), 1, "B"},
                          Case{game::NetString{}, 2, "C"}, Case{std::string("B"), 0, "B"}}) {
        UserData u;
        u.abTesting = c.stored;
        next = c.draw;
        draws = 0;
        EXPECT_EQ(u.ABTesting(), c.read);
        EXPECT_EQ(u.abTesting, c.read) << "the drawn group is kept";
        EXPECT_EQ(u.ABTesting(), c.read) << "and read again without a new draw";
        // Counted over both reads above: one draw when nothing was stored, none when a group was
        // already there.
        EXPECT_EQ(draws, c.stored && !c.stored->empty() ? 0 : 1);
    }
    struct Write {
        game::NetString stored;
        std::string written;
        game::NetString after;
    };
    // A write is taken only while the record has no group: C fills an empty one but does not
    // replace A. Writing empty text leaves the field empty.
    for (const Write& w :
         {Write{std::string(), "C", std::string("C")}, Write{std::string("A"), "C", std::string("A")},
          Write{std::string(), "", std::string()}, Write{game::NetString{}, "B", std::string("B")}}) {
        UserData u;
        u.abTesting = w.stored;
        u.ABTesting(w.written);
        // The field is read directly because the getter would draw a group for an empty record and
        // hide what the write did.
        EXPECT_EQ(u.abTesting, w.after) << "writing '" << w.written << "'";
    }
}

TEST_F(UserDataTest, SourceTakesOnlyNonEmptyValues) {
    UserData u;
    u.Source("");
    EXPECT_EQ(u.source, "");
    u.Source("store");
    EXPECT_EQ(u.Source(), "store");
    u.Source("");
    EXPECT_EQ(u.Source(), "store");
    u.Source("web");
    EXPECT_EQ(u.Source(), "web");
    // A null source is readable too: the getter gives empty text for it.
    u.source.reset();
    EXPECT_EQ(u.Source(), "");
}

TEST_F(UserDataTest, CoinScaleOutsideOneToTwoReadsAsOne) {
    struct Case {
        float stored;
        float read;
    };
    // The accepted range includes 1 and excludes 2, so 1.9999 survives and 2 reads as 1. NaN needs
    // its own case because comparisons with it are false: a check written only as "below 1 or at
    // least 2" would let it through.
    for (const Case& c :
         {Case{0.5f, 1}, Case{0.999f, 1}, Case{1, 1}, Case{1.5f, 1.5f}, Case{1.9999f, 1.9999f}, Case{2, 1},
          Case{2.5f, 1}, Case{-1, 1}, Case{NAN, 1}, Case{INFINITY, 1}}) {
        UserData u;
        u._scaleCoin = c.stored;
        EXPECT_EQ(u.scaleCoin(), c.read) << "stored " << c.stored;
        // Reading has a side effect: the getter writes the corrected scale back, so this check has
        // to follow the read above.
        EXPECT_EQ(u._scaleCoin, c.read) << "repaired in the record, stored " << c.stored;
    }
    UserData u;
    u.scaleCoin(1.25f);
    EXPECT_EQ(u._scaleCoin, 1.25f);
}

TEST_F(UserDataTest, LimitedMomentFarAheadIsPulledIn) {
    const std::int64_t now = LocalClock::FromDate(2024, 3, 15, 12, 0, 0);
    // The getter measures the stored moment against the current time, so the clock has to stand
    // still for the limits to be exact to the tick.
    LocalClock::Pin(now);
    const std::int64_t day = LocalClock::TicksPerDay, minute = LocalClock::TicksPerMinute;
    struct Case {
        std::int64_t stored;
        std::int64_t read;
    };
    // Exactly 30 days ahead is still accepted; one tick more is replaced by one minute from now.
    // There is no matching limit backwards: 0 and a moment 400 days ago come back unchanged.
    for (const Case& c : {Case{0, 0}, Case{now, now}, Case{now - 400 * day, now - 400 * day},
                          Case{now + 30 * day, now + 30 * day}, Case{now + 30 * day + 1, now + minute},
                          Case{now + 31 * day, now + minute}}) {
        UserData u;
        u._limitedDateTime = c.stored;
        EXPECT_EQ(u.limitedDateTime(), c.read) << "stored " << c.stored - now << " ticks from now";
        EXPECT_EQ(u._limitedDateTime, c.read);
    }
    UserData u;
    // Starting from 7, which is neither of the refused values, makes a wrongly accepted write
    // visible.
    u._limitedDateTime = 7;
    for (std::int64_t refused : {std::int64_t{0}, std::int64_t{-5}}) {
        u.limitedDateTime(refused);
        EXPECT_EQ(u._limitedDateTime, 7);
    }
    u.limitedDateTime(now);
    EXPECT_EQ(u._limitedDateTime, now);
}

TEST_F(UserDataTest, WalletBooksEveryChangeAndAnnouncesItsSize) {
    struct Case {
        const char* what;
        int balance, earned, spent;
        int write;
        int balanceAfter, earnedAfter, spentAfter;
        std::vector<Change> announced;
    };
    // Spending from 100 to 70 adds 30 to the spent sum, 5 to 35, and announces 30 with the new
    // balance 70. From INT_MIN to INT_MAX the difference does not fit an int, so it is capped at
    // INT_MAX, and the earned sum is capped there as well. Writing the same balance announces
    // nothing.
    const Case cases[] = {
        {"earn", 100, 5, 5, 130, 130, 35, 5, {{30, 130}}},
        {"spend 30", 100, 5, 5, 70, 70, 5, 35, {{30, 70}}},
        {"no change", 100, 5, 5, 100, 100, 5, 5, {}},
        {"into debt", 0, 0, 0, -10, -10, 0, 10, {{10, -10}}},
        {"sums saturate", INT_MIN, INT_MAX - 1, 0, INT_MAX, INT_MAX, INT_MAX, 0, {{INT_MAX, INT_MAX}}},
        {"just under the ceiling", 999'999, 0, 0, 5, 5, 0, 999'994, {{999'994, 5}}},
    };
    // Pointers to members let the same cases run against coins, diamonds and stars, which must
    // follow identical booking rules. The casts in the table below select the setter from the
    // overloads sharing its name.
    struct Purse {
        const char* name;
        int UserData::*balance;
        int UserData::*earned;
        int UserData::*spent;
        void (UserData::*write)(int);
        engine::Notification<int, int>* changed;
    };
    const Purse purses[] = {
        {"coin", &UserData::coin, &UserData::totalCoinEarn, &UserData::totalCoinSpend,
         static_cast<void (UserData::*)(int)>(&UserData::totalCoin), &UserData::OnCoinChanged},
        {"diamond", &UserData::diamond, &UserData::totalDiamondEarn, &UserData::totalDiamondSpend,
         static_cast<void (UserData::*)(int)>(&UserData::totalDiamond), &UserData::OnDiamondChanged},
        {"star", &UserData::star, &UserData::totalStarEarn, &UserData::totalStarSpend,
         static_cast<void (UserData::*)(int)>(&UserData::totalStar), &UserData::OnStarChanged},
    };
    for (const Purse& p : purses) {
        for (const Case& c : cases) {
            std::vector<Change> heard, elsewhere;
            // All three notifications are listened to, so a purse that announces through another's
            // channel is caught. Whether a listener belongs to the purse under test is captured by
            // value, as it is worked out anew for each listener.
            for (const Purse& other : purses)
                other.changed->Add([&, mine = other.changed == p.changed](int change, int current) {
                    (mine ? heard : elsewhere).push_back({change, current});
                });
            UserData u;
            // Balances and sums are set through the fields, so the preparation itself books and
            // announces nothing.
            u.*p.balance = c.balance;
            u.*p.earned = c.earned;
            u.*p.spent = c.spent;
            (u.*p.write)(c.write);
            EXPECT_EQ(u.*p.balance, c.balanceAfter) << p.name << ": " << c.what;
            EXPECT_EQ(u.*p.earned, c.earnedAfter) << p.name << ": " << c.what;
            EXPECT_EQ(u.*p.spent, c.spentAfter) << p.name << ": " << c.what;
            EXPECT_EQ(heard, c.announced) << p.name << ": " << c.what;
            EXPECT_TRUE(elsewhere.empty()) << p.name << ": " << c.what << " told another purse";
            // The listeners refer to this round's two lists, so they must go before those lists
            // do; otherwise the next case would also call them.
            for (const Purse& other : purses) other.changed->Clear();
        }
    }
}

TEST_F(UserDataTest, CoinsAtTheCeilingAreResetWithAWarning) {
    std::vector<std::string> toasts;
    UserData::links.showErrorToast = [&](const std::string& text) { toasts.push_back(text); };
    int announced = 0;
    UserData::OnCoinChanged.Add([&](int, int) { ++announced; });
    // The ceiling is tested on the balance held before the write, and 1,000,000 already reaches
    // it. The requested 5 is then ignored: the balance becomes 100 and both sums drop to 0.
    for (int balance : {1'000'000, 2'000'000, INT_MAX}) {
        UserData u;
        u.coin = balance;
        u.totalCoinEarn = 40;
        u.totalCoinSpend = 30;
        u.totalCoin(5);
        EXPECT_EQ(u.coin, 100) << balance;
        EXPECT_EQ(u.totalCoinEarn, 0) << balance;
        EXPECT_EQ(u.totalCoinSpend, 0) << balance;
    }
    EXPECT_EQ(toasts, std::vector<std::string>(3, "Don't do that!"));
    EXPECT_EQ(announced, 0);
    // Gems have no ceiling.
    UserData u;
    u.diamond = 2'000'000;
    u.totalDiamond(2'000'010);
    EXPECT_EQ(u.diamond, 2'000'010);
}

TEST_F(UserDataTest, StarsAndUnlockedStagesAskTheCatalog) {
    UserData u;
    EXPECT_EQ(u.totalStar(), 0) << "no catalog, no stars";
    int starsAnnounced = 0;
    UserData::OnStarChanged.Add([&](int, int) { ++starsAnnounced; });
    // The catalog is asked only while the stored stars are 0. The 17 it returns is kept, which is
    // why the later 99 is never seen.
    UserData::links.stageStarSum = [] { return 17; };
    EXPECT_EQ(u.totalStar(), 17);
    EXPECT_EQ(u.star, 17) << "kept";
    EXPECT_EQ(starsAnnounced, 0) << "summing is not a change to announce";
    UserData::links.stageStarSum = [] { return 99; };
    EXPECT_EQ(u.totalStar(), 17) << "stored stars win";

    // Without an answer from the catalog the getter falls back to 1, not to the stored 3, and
    // leaves the 3 in place. Once a count arrives it replaces the stored value, even though that
    // was not 0, unlike with stars.
    u.totalStageUnlocked = 3;
    EXPECT_EQ(u.TotalStageUnlocked(), 1) << "no catalog";
    UserData::links.unlockedStageCount = [] { return std::optional<int>(); };
    EXPECT_EQ(u.TotalStageUnlocked(), 1) << "catalog not there yet";
    EXPECT_EQ(u.totalStageUnlocked, 3);
    UserData::links.unlockedStageCount = [] { return std::optional<int>(5); };
    EXPECT_EQ(u.TotalStageUnlocked(), 5);
    EXPECT_EQ(u.totalStageUnlocked, 5);
}

TEST_F(UserDataTest, PurchasesTakeOnlyPositiveValues) {
    UserData u;
    for (int refused : {0, -1}) {
        u.TotalPurchased(refused);
        EXPECT_EQ(u.totalPurchased, 0);
    }
    u.TotalPurchased(3);
    EXPECT_EQ(u.TotalPurchased(), 3);
}

TEST_F(UserDataTest, MomentsAreKeptAsTextAndReadBack) {
    UserData u;
    const std::int64_t saved = LocalClock::FromDate(2024, 3, 15, 12, 34, 56);
    u.LastTimeUpdate(saved + 1234);  // below a second: not kept in the text
    EXPECT_EQ(u.lastTimeUpdate, "2024-03-15 12:34:56");
    EXPECT_EQ(u.LastTimeUpdate(), saved);
    u.FistTimeOpen(saved);
    EXPECT_EQ(u.FistTimeOpen(), saved);
    // Null, empty and differently ordered dates all read as the start of 1999, the same moment a
    // new record carries, so callers get a valid time instead of an error.
    for (const game::NetString& unreadable :
         {game::NetString{}, game::NetString{""}, game::NetString{"15/03/2024"}}) {
        u.lastTimeUpdate = unreadable;
        EXPECT_EQ(u.LastTimeUpdate(), LocalClock::FromDate(1999, 1, 1)) << unreadable.value_or("null");
    }
}
