#pragma once
// Moments as the save stores them: ticks of 100 ns since 1 January of year 1, local wall-clock
// time, and their text form "yyyy-MM-dd HH:mm:ss". Tests pin the clock so that records made at
// "now" are repeatable.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/util/NetString.h"

namespace game {

class LocalClock {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;

    // The local time now, or the pinned moment.
    static std::int64_t NowTicks();
    static void Pin(std::int64_t ticks);
    static void Unpin();

    // Ticks of a local date and time; the fields are not checked.
    static std::int64_t FromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static std::string Format(std::int64_t ticks);
    // Nothing for text that is not a valid "yyyy-MM-dd HH:mm:ss".
    static std::optional<std::int64_t> Parse(std::string_view text);
    // Text that does not parse, or no text at all, reads as 1 January 1999, 00:00.
    static std::int64_t ToDateTime(const NetString& text);
    static std::int64_t Fallback() { return FromDate(1999, 1, 1); }
};

}  // namespace game
