#pragma once
// gddump: prints save files as JSON. Every record of the stream comes out as the generic record
// model holds it; when the stream is one of our GameData saves, the typed records follow.
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/nrbf/Records.h"
#include "game/data/GameData.h"

namespace gddump {

nlohmann::json StreamToJson(const engine::nrbf::Graph& graph);
nlohmann::json GameDataToJson(const game::GameData& data);

// Dumps each file to `out`, one JSON document per file, and says on `err` what is wrong with a
// file that is damaged and where. Returns the exit code: 0, or 1 when any file was damaged.
int Run(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace gddump
