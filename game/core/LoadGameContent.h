#pragma once
// Gets a chosen stage ready to play: the loading screen with a tip, the music faded out, the
// previous stage scene unloaded, the new one loaded beside the start-up scene, the crowd set up,
// the bar run to full; then the game goes to Idle with the main screen over the stage.
//
//   LoadGameContent::PrepairDataToPlay(stage);   // returns at once; Idle follows
//
// A stage whose scene does not load (missing, damaged, or its crowd cannot be set up) is
// reported in an error toast and the next stage of the catalog is loaded instead; when none
// loads, a message popup offers to try again or to quit. Either way the loading screen goes.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/core/StageColorData.h"
#include "game/data/FileStatus.h"

namespace game {

class StageData;

class LoadGameContent : public engine::Component {
public:
    // ---- Designer fields.
    std::vector<std::string> tips = {"[TIP] Sneaky Sneaky!!!", "[TIP] Be careful, you're mine!!!",
                                     "[TIP] Impostor is coming!!!"};
    float elapsedTime = 0.0f;

    static inline engine::Handle<LoadGameContent> instance;
    static inline StageColorData currStageColorData;
    // Scenes of the stages that failed to load in this run; they are passed over until a retry.
    static inline std::set<std::string> brokenStages;

    // The next stage in catalog order (round to the start) not known to be broken; none if none.
    static std::shared_ptr<StageData> StageAfter(const std::shared_ptr<StageData>& stage);

    // One of the tips, each as likely; empty when there are none.
    std::string randomTip() const;

    // Starts the preparation on the live component.
    static void PrepairDataToPlay(std::shared_ptr<StageData> stage);
    engine::Routine DoPrepairDataToPlay(std::shared_ptr<StageData> stage);

    // The popup for a download that went wrong.
    void ShowError(FileStatus status);
    // Its message, by outcome.
    static std::string ErrorMessage(FileStatus status);

    void Awake() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "LoadGameContent"; }

private:
    void ShowTip() const;
    static void ShowNoStage(const std::shared_ptr<StageData>& stage);
    // Where the start-up scene is among the loaded scenes.
    int StartupScenePosition() const;
};

}  // namespace game
