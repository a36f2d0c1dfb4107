// Moments as text and the count-down text, against a pinned clock.
#include <gtest/gtest.h>

#include <string>

#include "game/data/UserData.h"
#include "game/util/DateTimeConverter.h"
#include "game/util/LocalClock.h"

using game::DateTimeConverter;
using game::LocalClock;

namespace {

// Checks moments as text, text read back as moments, and the count-down text, with moments held as
// 64-bit tick counts that start at year 1. Most tests pin the clock, because the count-down and
// the limited offer are measured from the current time and a running clock would shift the
// results. Text keeps whole seconds only, and the round-trip and session tests take that loss into
// account.
constexpr std::int64_t kSecond = LocalClock::TicksPerSecond;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

class PinnedClock : public ::testing::Test {
protected:
    // A moment with a fraction of a second in it, as the real clock has.
    PinnedClock() { LocalClock::Pin(now); }
    ~PinnedClock() override { LocalClock::Unpin(); }
    // Members are initialised before the constructor's body runs, so this value is ready when the
    // clock is pinned to it.
    const std::int64_t now = LocalClock::FromDate(2024, 6, 30, 22, 15, 40) + 3'456'789;
};

TEST_F(PinnedClock, CountDownShowsMinutesUnderAnHourAndNeverWholeDays) {
    struct Case {
        std::int64_t ahead;
        const char* want;
    };
    // Whole days are dropped and hours appear only if an hour or more remains, so a day and five
    // minutes reads "05:00". Fractions are cut off, not rounded: half a second ahead is "00:00",
    // while a moment that has come gives an empty text.
    const Case cases[] = {
        {65 * kSecond, "01:05"},
        {2 * kHour + 3 * kMinute + 4 * kSecond, "02:03:04"},
        {kDay + 5 * kMinute, "05:00"},
        {kDay + kHour, "01:00:00"},
        {23 * kHour + 59 * kMinute + 59 * kSecond, "23:59:59"},
        {59 * kMinute + 59 * kSecond + 9'999'999, "59:59"},
        {kSecond / 2, "00:00"},  // not yet come, under a second left
        {0, ""},
        {-1, ""},
        {-3 * kHour, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTimeConverter::ToCountDown(now + c.ahead), c.want) << c.ahead << " ticks ahead";
}

TEST_F(PinnedClock, ATextWrittenByTheGameReadsBackToTheSecond) {
    const std::string text = LocalClock::Format(now);
    EXPECT_EQ(text, "2024-06-30 22:15:40");
    // Taking off the remainder removes the 3'456'789 ticks that the text cannot hold.
    EXPECT_EQ(DateTimeConverter::ToDateTime(text), now - now % kSecond);
    EXPECT_EQ(DateTimeConverter::ToDateTime(game::NetString(text)), now - now % kSecond);
}

TEST(DateTimeConverter, TextThatIsNotAMomentReadsAsTheFirstOfJanuary1999) {
    const std::int64_t fallback = LocalClock::FromDate(1999, 1, 1);
    struct Case {
        const char* text;
        std::int64_t want;
    };
    // Fields need their full width and the date must exist in the calendar. The last case is a
    // valid text that equals the fallback, so the result alone cannot tell a failed read from that
    // date.
    const Case cases[] = {
        {"", fallback},
        {"soon", fallback},
        {"2024-02-30 10:00:00", fallback},  // no such day
        {"2023-02-29 10:00:00", fallback},  // not a leap year
        {"2024-02-29 10:00:00", LocalClock::FromDate(2024, 2, 29, 10)},
        {"2024-01-01 24:00:00", fallback},
        {"2024-01-01 23:60:00", fallback},
        {"2024-1-1 1:2:3", fallback},
        {"2024-01-01 10:00:00 ", fallback},  // trailing text
        {"2024-01-01T10:00:00", fallback},
        {"0000-12-31 00:00:00", fallback},  // before year 1
        {"0001-01-01 00:00:00", 0},
        {"9999-12-31 23:59:59", LocalClock::FromDate(9999, 12, 31, 23, 59, 59)},
        {"1999-01-01 00:00:00", fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTimeConverter::ToDateTime(c.text), c.want) << '"' << c.text << '"';
    EXPECT_EQ(DateTimeConverter::ToDateTime(game::NetString()), fallback) << "no text at all";
}

// A new session counts once 900 seconds have passed since the last save, whose moment is kept
// as text: the text's lost fraction of a second must not push 15 minutes under the line.
TEST_F(PinnedClock, SavesTenAndFifteenMinutesAgoAgainstTheSessionLine) {
    struct Case {
        std::int64_t ago;
        bool newSession;
    };
    // The stored text drops the fraction, so the save seems slightly older than it was. Fifteen
    // minutes therefore reads as 900 seconds and a bit, which the division cuts to 900, while one
    // second less gives 899.
    const Case cases[] = {
        {10 * kMinute, false}, {15 * kMinute, true}, {15 * kMinute - kSecond, false}, {kDay, true}};
    for (const Case& c : cases) {
        game::UserData record;
        record.LastTimeUpdate(now - c.ago);
        const std::int64_t seconds = (now - DateTimeConverter::ToDateTime(record.lastTimeUpdate)) / kSecond;
        EXPECT_EQ(seconds >= 900, c.newSession) << c.ago / kSecond << " s ago reads as " << seconds << " s";
    }
}

TEST_F(PinnedClock, ALimitedOfferTooFarAheadIsPulledInToAMinuteFromNow) {
    struct Case {
        std::int64_t ahead;
        std::int64_t want;
    };
    // The limit itself is allowed: exactly 30 days ahead is kept, and a single tick more becomes
    // one minute from now.
    const Case cases[] = {
        {31 * kDay, now + kMinute},
        {30 * kDay + 1, now + kMinute},
        {30 * kDay, now + 30 * kDay},
        {2 * kHour, now + 2 * kHour},
    };
    for (const Case& c : cases) {
        game::UserData record;
        record.limitedDateTime(now + c.ahead);
        EXPECT_EQ(record.limitedDateTime(), c.want) << c.ahead / kSecond << " s ahead";
        // The raw field must agree with the getter, so the pulled-in moment is stored and not
        // merely returned.
        EXPECT_EQ(record._limitedDateTime, c.want) << "and stored so";
        // Each offer still lies ahead, so its text is never empty; even exactly 30 days, with the
        // whole days dropped, reads "00:00".
        EXPECT_EQ(DateTimeConverter::ToCountDown(record.limitedDateTime()).empty(), false);
    }
}

}  // namespace
