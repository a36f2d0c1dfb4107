/*
 * Registers the JSON loaders for the configuration and stage catalog assets; each passes the
 * parsed document and its display name to the asset's own reader, which reports failures through
 * the shared error string.
 */
#include "game/data/DataAssets.h"

#include "engine/content/Resources.h"
#include "game/data/ConfigAsset.h"
#include "game/data/StagesAsset.h"

namespace game {

void DataAssets::Register() {
    engine::Resources::RegisterLoader<ConfigAsset>(
        {".json"}, true, [](const engine::AssetSource& s, std::string& error) {
            return ConfigAsset::FromJson(*s.json, s.display, error);
        });
    engine::Resources::RegisterLoader<StagesAsset>(
        {".json"}, true, [](const engine::AssetSource& s, std::string& error) {
            return StagesAsset::FromJson(*s.json, s.display, error);
        });
}

}  // namespace game
