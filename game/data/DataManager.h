#pragma once
// Owns what the game keeps between launches: the player's record and the stage progress, wrapped
// in one GameData that lives in "GameData.gd". It also holds the two design-time assets the rest
// of the game reads (the configuration and the stage catalog) and builds the run-time stage
// catalog that play works on.
//
// Loads when it starts, saves when the application goes to the background or quits (and when the
// result screen asks after a win), and tells OnLoaded when a load is done. Exists once, in the
// start-up scene; what the game uses is static.
//
// A save that cannot be read starts the game with fresh data. That file is moved aside to
// "GameData.gd.bad" just before the first save replaces it, so a player's progress is never
// written over without a copy left behind.
#include <memory>
#include <string>

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/ConfigAsset.h"
#include "game/data/GameData.h"
#include "game/data/StagesAsset.h"

namespace game {

class DataManager : public engine::Component {
public:
    // The record name of the save, and what it is kept aside as when it could not be read.
    static constexpr const char* kRecordName = "GameData";
    static constexpr const char* kBadSuffix = ".bad";

    // ---- Designer fields.
    engine::AssetRef<ConfigAsset> configAsset;
    engine::AssetRef<game::StagesAsset> stagesAsset;  // the designed stage list
    bool loadOnStart = true;
    bool saveOnPause = true;
    bool saveOnQuit = true;

    // ---- Everyone's way in.
    static inline engine::Handle<DataManager> instance;
    static inline std::shared_ptr<GameData> gameData;
    // The catalog play works on: the designed stages themselves (not copies), with the saved
    // progress applied. Built by the first load and kept for the whole run.
    static inline std::shared_ptr<game::StagesAsset> StagesAsset;
    // Set by a load that finds no play time recorded: the player's very first launch.
    static inline bool IsFirstTime = false;
    static inline engine::Notification<GameData&> OnLoaded;

    // The player's record; nothing before the first load.
    static game::UserData* UserData();
    // The live component's configuration; nothing without one.
    static game::GameConfig* GameConfig();
    static std::shared_ptr<StageData> CurrentStage();
    static void CurrentStage(std::shared_ptr<StageData> stage);

    // Loads the save (or starts fresh data) now. Throws when there is no data manager.
    static void Load();
    // Loads unless the data is there, then waits (up to 5 s) until the data and the catalog are.
    static engine::Routine DoLoad();
    static void Save(bool saveCloud);
    // Deletes the save file and every stored preference.
    static void Reset();
    // Design time: the designed catalog back to its shipped state with star prices, then Reset.
    void ResetAndUpdateData();

    // The full path of the save file, and of its kept-aside copy.
    static std::string SavePath();
    static std::string BadSavePath();

    // ---- Life cycle.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // Fills in what the records and the other managers read from us (the player, the catalog,
    // the configuration, the toast, the stage name of the core manager's log).
    static void LinkRecords();
    // Keeps the unreadable save aside before it is replaced; false when that did not work.
    static bool KeepUnreadableSave();

    // The save the last load could not read, while nothing has replaced it yet; empty otherwise.
    static inline std::string unreadableSave_;
    // The state machine's busy flag as it was before the current pause notification arrived:
    // which of the two hears about the pause first must not decide whether we save.
    bool busyBeforePause_ = false;
};

}  // namespace game
