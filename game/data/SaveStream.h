#pragma once
// The save's bytes written and read straight from and into GameData, without the generic record
// graph. The bytes are exactly those of the graph path (GameDataSerializer + the NRBF writer),
// which the .NET build writes and reads.
//
// Reading takes the direct path only for a stream laid out exactly as that writer lays it out
// (which is how .NET writes our records): the same records in the same order, the same ids, the
// same class shapes. Anything else, damaged or merely written another way, is not taken here and
// goes to the generic reader, which is tolerant about layout and names what is wrong.
#include <cstdint>
#include <span>
#include <vector>

#include "game/data/GameData.h"

namespace game::savestream {

// Appends the stream for `data` to `out`. Throws engine::nrbf::ModelError as the graph path does
// (a list longer than .NET can hold).
void Write(const GameData& data, std::vector<std::uint8_t>& out);

// Fills `data` and returns true when `bytes` is a stream in that exact layout (bytes after its
// end are ignored); returns false, with `data` unspecified, for anything else.
bool TryRead(std::span<const std::uint8_t> bytes, GameData& data);

}  // namespace game::savestream
