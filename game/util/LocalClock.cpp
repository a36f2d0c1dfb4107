/*
 * Converts between the system clock, calendar fields, text and local ticks. FromDate and Format
 * shift between the chrono library's 1970 epoch and year 1 by the same day count, and Parse checks
 * its text before it hands the fields to FromDate. The pinned moment is state shared by the whole
 * program: while it is set, NowTicks returns it and does not read the clock.
 */
#include "game/util/LocalClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace game {

namespace {
// Days from 1 January of year 1 to 1 January 1970, both in the proleptic Gregorian calendar.
constexpr std::int64_t kDaysToUnixEpoch = 719'162;

std::optional<std::int64_t> pinned;

// Rounds down where plain division rounds toward zero: FloorDiv(-1, 10) is -1, not 0. Format needs
// this so that a negative tick count falls in the day before and its time of day stays positive.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
}  // namespace

std::int64_t LocalClock::NowTicks() {
    if (pinned) return *pinned;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // One tick is 100 ns, hence the division.
    const std::int64_t utcTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    // The offset in force now, daylight saving included, turns UTC into wall-clock time: two hours
    // ahead adds 7200 seconds. Local ticks can therefore step back when the clocks change.
    return utcTicks + kDaysToUnixEpoch * TicksPerDay +
           static_cast<std::int64_t>(local.tm_gmtoff) * TicksPerSecond;
}

void LocalClock::Pin(std::int64_t ticks) { pinned = ticks; }
void LocalClock::Unpin() { pinned.reset(); }

std::int64_t LocalClock::FromDate(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / month / day};
    const std::int64_t days = date.time_since_epoch().count() + kDaysToUnixEpoch;
    // The 60LL factors make the sum 64-bit before it is scaled to ticks. An hour of 24 simply runs
    // on into the next day.
    return days * TicksPerDay + ((hour * 60LL + minute) * 60LL + second) * TicksPerSecond;
}

std::string LocalClock::Format(std::int64_t ticks) {
    using namespace std::chrono;
    const std::int64_t days = FloorDiv(ticks, TicksPerDay);
    // Cuts off the fraction of a second, so parsing the formatted text gives the moment back only
    // to the whole second.
    const std::int64_t secondOfDay = (ticks - days * TicksPerDay) / TicksPerSecond;
    const year_month_day date{sys_days{std::chrono::days{days - kDaysToUnixEpoch}}};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return text;
}

std::optional<std::int64_t> LocalClock::Parse(std::string_view text) {
    // Exactly "dddd-dd-dd dd:dd:dd".
    static constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    // The length is settled first, so the indexing below stays inside the text.
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    auto number = [&](std::size_t from, std::size_t count) {
        int v = 0;
        for (std::size_t i = from; i < from + count; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const std::chrono::year_month_day date{std::chrono::year{year} / month / day};
    // The date check knows month lengths and leap years, so 2023-02-29 is refused; year 0000 and a
    // second of 60 are refused as well.
    if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return FromDate(year, month, day, hour, minute, second);
}

std::int64_t LocalClock::ToDateTime(const NetString& text) {
    if (!text) return Fallback();
    return Parse(*text).value_or(Fallback());
}

}  // namespace game
