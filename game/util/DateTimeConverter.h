#pragma once
// Moments as text and the count-down text of the timers. Moments are local ticks (100 ns since
// 1 January of year 1), written as the save writes them, "yyyy-MM-dd HH:mm:ss".
#include <cstdint>
#include <string>

#include "game/util/NetString.h"

namespace game {

class DateTimeConverter {
public:
    // The moment a text names; text that does not read as one (or no text) is 1 January 1999, 00:00.
    static std::int64_t ToDateTime(const NetString& text);

    // The time left until `moment`: "MM:SS" under an hour, "HH:MM:SS" otherwise (whole days are
    // not shown, so the hours run 0..23); empty once the moment has come.
    static std::string ToCountDown(std::int64_t moment);
};

}  // namespace game
