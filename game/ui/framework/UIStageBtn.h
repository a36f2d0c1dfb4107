#pragma once
// One entry of the stage list: the stage's name, its best time, a lock or a play mark, and its
// stars. A click plays the stage, or says it is locked.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/StageData.h"
#include "game/data/UserData.h"

namespace game {

class UIStageBtn : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<engine::Text> txtStage;
    engine::Handle<engine::Text> txtTime;
    engine::Handle<engine::Image> imgLock;
    engine::Handle<engine::Image> imgPlay;
    engine::Handle<engine::GameObject> starGroup;
    std::vector<engine::Handle<engine::GameObject>> starChildren;  // one per star

    // The stage shown (shared with the catalog, so an unlock here is the catalog's too).
    std::shared_ptr<StageData> currStageData;

    // What the button needs of the data manager: the player's record (its stars unlock stages)
    // and making a stage the current one. The data manager fills these in when it starts.
    struct DataLink {
        std::function<std::shared_ptr<UserData>()> userData;
        std::function<void(std::shared_ptr<StageData>)> setCurrentStage;
    };
    static inline DataLink data;

    void FillData(std::shared_ptr<StageData> stageData);
    // The button's click.
    void Ins_OnSelected();

    bool wantsFrameCalls() const override { return false; }
};

}  // namespace game
