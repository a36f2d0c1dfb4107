/*
 * Reads moments from text and formats the time left until one; both go through LocalClock, so a
 * pinned clock also fixes the count-down.
 */
#include "game/util/DateTimeConverter.h"

#include <cstdio>

#include "game/util/LocalClock.h"

namespace game {

std::int64_t DateTimeConverter::ToDateTime(const NetString& text) { return LocalClock::ToDateTime(text); }

std::string DateTimeConverter::ToCountDown(std::int64_t moment) {
    const std::int64_t span = moment - LocalClock::NowTicks();
    if (span <= 0) return std::string();
    // Drops the part below a second, so the last second shows 00:00 before the text turns empty.
    const std::int64_t seconds = span / LocalClock::TicksPerSecond;
    const int hours = static_cast<int>(seconds / 3600 % 24);
    const int minutes = static_cast<int>(seconds / 60 % 60);
    const int secs = static_cast<int>(seconds % 60);
    char text[16];
    if (hours <= 0)
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, secs);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, secs);
    return text;
}

}  // namespace game
