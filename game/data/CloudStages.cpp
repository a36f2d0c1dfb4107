/*
 * Copies the same six fields between catalog stages and flat records, outwards in the constructor
 * and back in UpdateToStageData.
 */
#include "game/data/CloudStages.h"

#include "game/util/LocalClock.h"

namespace game {

CloudStages::CloudStages(const std::vector<std::shared_ptr<StageData>>& stages)
    : time_created(LocalClock::Format(LocalClock::NowTicks())) {
    for (const auto& stage : stages) {
        // A skipped item leaves no gap, so a record's place in the list can differ from its
        // stage's place in the catalog.
        if (!stage) continue;
        StageCloud c;
        c.index = stage->index;
        // A missing text becomes "", and applying the record back does not make it missing again.
        c.name = stage->name.value_or(std::string());
        c.id = stage->id.value_or(std::string());
        c.description = stage->description.value_or(std::string());
        c.unlockPrice = stage->unlockPrice;
        c.unlockType = stage->unlockType;
        list.push_back(std::move(c));
    }
}

// The id is overwritten too and no match is checked, so the caller must pair stage and record.
// Progress and unlock flags stay as they were.
StageData& CloudStages::UpdateToStageData(StageData& stageData, const StageCloud& cloud) {
    stageData.index = cloud.index;
    stageData.name = cloud.name;
    stageData.id = cloud.id;
    stageData.description = cloud.description;
    stageData.unlockType = cloud.unlockType;
    stageData.unlockPrice = cloud.unlockPrice;
    return stageData;
}

}  // namespace game
