// Moments as the save stores them: .NET ticks of local time and the text form of dates.
#include <gtest/gtest.h>

#include "game/util/LocalClock.h"

using game::LocalClock;

// Checks the conversions between calendar dates, tick counts and the fixed text form, then the
// pinning of the clock. Expected ticks come mostly from FromDate, so its own checks against known
// values come first and the text tests build on them. The pin is state shared through static
// calls, so the test that sets it also clears it.
TEST(LocalClock, TicksCountFromTheFirstOfJanuaryOfYearOne) {
    EXPECT_EQ(LocalClock::FromDate(1, 1, 1), 0);
    EXPECT_EQ(LocalClock::FromDate(1970, 1, 1), 621'355'968'000'000'000);  // .NET's ticks of the Unix epoch
    // 2000 divides by 400 and is a leap year, so 29 February lies between the dates and they are
    // two days apart. 1900 divides by 100 but not by 400, so there the gap is one day.
    EXPECT_EQ(LocalClock::FromDate(2000, 3, 1) - LocalClock::FromDate(2000, 2, 28),
              2 * LocalClock::TicksPerDay);
    EXPECT_EQ(LocalClock::FromDate(1900, 3, 1) - LocalClock::FromDate(1900, 2, 28), LocalClock::TicksPerDay);
}

TEST(LocalClock, TextRoundTrips) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* text;
    };
    for (const Case& c :
         {Case{1999, 1, 1, 0, 0, 0, "1999-01-01 00:00:00"},
          Case{2024, 2, 29, 23, 59, 59, "2024-02-29 23:59:59"}, Case{1, 1, 1, 0, 0, 1, "0001-01-01 00:00:01"},
          Case{9999, 12, 31, 23, 59, 59, "9999-12-31 23:59:59"}}) {
        const std::int64_t ticks = LocalClock::FromDate(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(LocalClock::Format(ticks), c.text);
        // One tick short of the next second must still print the same second: 23:59:59 stays
        // 23:59:59 and does not roll over into the next day.
        EXPECT_EQ(LocalClock::Format(ticks + LocalClock::TicksPerSecond - 1), c.text) << "fractions are cut";
        EXPECT_EQ(LocalClock::Parse(c.text), ticks) << c.text;
    }
}

TEST(LocalClock, UnreadableTextFallsBackTo1999) {
    // Parsing is strict about ranges, leap days, two-digit fields, separators and trailing
    // characters. Parse reports nullopt, while ToDateTime hides the failure behind 1 January 1999.
    for (const char* text :
         {"", "2024-02-30 00:00:00", "2023-02-29 10:00:00", "2024-13-01 00:00:00", "2024-01-01 24:00:00",
          "2024-01-01 00:60:00", "2024-01-01 00:00:60", "2024-1-01 00:00:00", "2024-01-01 00:00:00 ",
          "2024/01/01 00:00:00", "0000-01-01 00:00:00", "abcd-ef-gh ij:kl:mn"}) {
        EXPECT_EQ(LocalClock::Parse(text), std::nullopt) << text;
        EXPECT_EQ(LocalClock::ToDateTime(game::NetString{text}), LocalClock::FromDate(1999, 1, 1)) << text;
    }
    EXPECT_EQ(LocalClock::ToDateTime(game::NetString{}), LocalClock::FromDate(1999, 1, 1));
}

TEST(LocalClock, PinnedClockStandsStill) {
    const std::int64_t unpinned = LocalClock::NowTicks();
    EXPECT_GT(unpinned, LocalClock::FromDate(2020, 1, 1));
    LocalClock::Pin(42);
    EXPECT_EQ(LocalClock::NowTicks(), 42);
    // Without this, code that reads the clock later in the same process would keep seeing 42.
    LocalClock::Unpin();
    EXPECT_GE(LocalClock::NowTicks(), unpinned);
}
