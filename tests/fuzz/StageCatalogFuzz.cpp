// Feeds arbitrary text to the stage catalog's reader, then does with whatever it accepts what the
// game does with a catalog: picks stages by level (with the shipped configuration), walks to the
// next one, and round-trips the progress through the save's stage records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/ConfigAsset.h"
#include "game/data/GameDataSerializer.h"
#include "game/data/StagesAsset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::ConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = game::AssetJson::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    std::string error;
    const auto catalog = game::StagesAsset::FromJson(doc, "fuzz.json", error);
    if (!catalog) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    engine::Random::InitState(7);
    game::GameConfig config;
    for (int level : {0, 1, 3, 19, 20, 57, 1000}) {
        if (catalog->GetRandom(level, config) == nullptr && !catalog->list.empty()) std::abort();
        catalog->Next();
    }
    catalog->GetStageByIndex(static_cast<int>(size % 7) - 1);

    game::GameData save;
    save.stages = catalog->stageSaveList();
    const game::GameData back = game::LoadFromBytes(game::SaveToBytes(save));
    catalog->ConvertToData(back.stages);
    if (catalog->stageSaveList().size() != save.stages.size()) std::abort();
    return 0;
}
