#pragma once
// A stage list in the form meant for a server, stamped with when it was made. Nothing sends or
// fetches one yet; it is kept so a server list can be built from, and applied to, the catalog.
#include <memory>
#include <string>
#include <vector>

#include "game/data/StageCloud.h"
#include "game/data/StageData.h"

namespace game {

class CloudStages {
public:
    std::string time_created;  // local time of creation, as the save writes times
    std::vector<StageCloud> list;

    CloudStages() = default;
    explicit CloudStages(const std::vector<std::shared_ptr<StageData>>& stages);

    // Copies what the server knows of a stage into it and returns the same stage.
    static StageData& UpdateToStageData(StageData& stageData, const StageCloud& cloud);
};

}  // namespace game
