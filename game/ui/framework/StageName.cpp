#include "game/ui/framework/StageName.h"

#include "game/data/StageData.h"
#include "game/localization/LocalizedManager.h"

namespace game {

std::string StageName::KeyOf(const StageData& stage) { return "stage_" + stage.id.value_or(""); }

std::string StageName::Of(const StageData* stage) {
    if (!stage) return {};
    const std::string key = KeyOf(*stage);
    if (stage->id && LocalizedManager::HasKey(key)) return LocalizedManager::Key(key);
    return stage->name.value_or("");
}

}  // namespace game
