#pragma once
// The JSON value type of the game's data assets, declared only: enough for a header that takes
// a parsed document. Readers include game/data/AssetJsonReader.h.
#include <nlohmann/json_fwd.hpp>

namespace game {
using AssetJson = nlohmann::ordered_json;
}
