#pragma once
// The design-time asset that holds the game configuration. The game reads it and never writes
// it back; only the settings' own repairs change it, in memory.
#include <memory>
#include <string>

#include "game/data/AssetJson.h"
#include "game/data/GameConfig.h"

namespace game {

class ConfigAsset {
public:
    // Where the shipped asset lives in the content folder.
    static constexpr const char* kPath = "data/ConfigAsset.json";

    GameConfig gameConfig;

    // {"type": "ConfigAsset", "fields": {"gameConfig": {...}}}, the settings under their stored
    // names ("_easyStage"). Nothing, with `error` naming the file and the field, when malformed.
    static std::shared_ptr<ConfigAsset> FromJson(const AssetJson& doc, const std::string& file,
                                                 std::string& error);
};

}  // namespace game
