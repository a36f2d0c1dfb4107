/*
 * Loads and saves the player's record together with the stage progress, and hands both to the rest
 * of the game through static members. Awake publishes the component and links the callbacks, Start
 * loads, and a pause or quit saves. Load merges the saved progress into the run-time catalog
 * before it computes anything from it, then publishes the data and notifies OnLoaded. Save goes
 * the other way, pulling the progress back out of the catalog before writing. A path remembered by
 * a failed load makes the next save copy that file aside first.
 */
#include "game/data/DataManager.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/content/Registry.h"
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/data/DataUi.h"
#include "game/data/FileExtend.h"
#include "game/data/ItemExtend.h"
#include "game/state/GameStateManager.h"
#include "game/util/LocalClock.h"

namespace game {

THRONG_COMPONENT(DataManager, field("configAsset", &DataManager::configAsset),
                 field("stagesAsset", &DataManager::stagesAsset),
                 field("loadOnStart", &DataManager::loadOnStart),
                 field("saveOnPause", &DataManager::saveOnPause),
                 field("saveOnQuit", &DataManager::saveOnQuit));

namespace {

using Clock = std::chrono::steady_clock;

// A new session starts when the game comes back this long after its last save.
constexpr std::int64_t kSessionGapSeconds = 900;

// Milliseconds since `start`, with their fraction ("0.4213"): loads are often well under one.
std::string MillisSince(Clock::time_point start) {
    std::ostringstream out;
    out << std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return out.str();
}

// Rounds rather than cuts: 4.96 prints as "5.0", so a wait warning can show the limit just before
// it is reached.
std::string OneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

// A missing catalog sums to 0 and empty entries are skipped, so callers may ask before the first
// load.
int CatalogStarSum(const StagesAsset* catalog) {
    if (!catalog) return 0;
    int sum = 0;
    for (const auto& stage : catalog->list)
        if (stage) sum = WrappingAdd(sum, stage->star);
    return sum;
}

}  // namespace

// ---- Shortcuts.

UserData* DataManager::UserData() { return gameData ? gameData->user.get() : nullptr; }

// Goes through the live component because the configuration is a designer field, not static data;
// the result is null again once that component is gone.
GameConfig* DataManager::GameConfig() {
    DataManager* live = instance.get();
    return live && live->configAsset ? &live->configAsset->gameConfig : nullptr;
}

std::shared_ptr<StageData> DataManager::CurrentStage() {
    return StagesAsset ? StagesAsset->Current() : nullptr;
}

// Without a catalog the choice is dropped, not remembered for later.
void DataManager::CurrentStage(std::shared_ptr<StageData> stage) {
    if (StagesAsset) StagesAsset->Current(std::move(stage));
}

std::string DataManager::SavePath() { return FileExtend::FileNameToPath(std::string(kRecordName) + ".gd"); }

std::string DataManager::BadSavePath() { return SavePath() + kBadSuffix; }

// ---- Load and save.

void DataManager::Load() {
    const Clock::time_point start = Clock::now();
    DataManager* live = instance.get();
    if (!live) throw std::runtime_error("Data Manager instance is NULL. Maybe it hasn't been created.");

    auto data = std::make_shared<GameData>();

    if (!StagesAsset) {
        StagesAsset = std::make_shared<game::StagesAsset>();
        // The designed stage records themselves: progress made in play shows in both catalogs.
        if (live->stagesAsset)
            for (const auto& stage : live->stagesAsset->list) StagesAsset->list.push_back(stage);
    } else {
        engine::Log::Info("stageDatas is not NULL");
    }

    const std::string path = SavePath();
    std::error_code ec;
    // Checked before loading because LoadData gives the same empty result for a missing file and
    // an unreadable one; only the second must be kept aside.
    const bool fileThere = std::filesystem::exists(path, ec);
    std::optional<GameData> loaded = FileExtend::LoadData<GameData>(kRecordName);
    std::string prefix;
    if (loaded) {
        unreadableSave_.clear();
        // An empty saved list leaves the catalog as it stands. This has to come before the star
        // total below, which is summed from the catalog's stages.
        if (!loaded->stages.empty()) StagesAsset->ConvertToData(loaded->stages);
        if (loaded->user) {
            data->user = loaded->user;
            game::UserData& user = *data->user;
            // The gap is compared in ticks: a last save 899 seconds ago continues the session, one
            // 900 seconds ago starts the next.
            if (LocalClock::NowTicks() - user.LastTimeUpdate() >=
                kSessionGapSeconds * LocalClock::TicksPerSecond)
                user.Session(WrappingAdd(user.session, 1));
            user.totalStar(CatalogStarSum(StagesAsset.get()));
            const int build = DataUi::Current().BundleVersion();
            // Zero means no install build is recorded yet, so the first build seen here stays
            // while the current one is refreshed on each successful load.
            if (user.versionInstall == 0) user.VersionInstall(build);
            user.VersionCurrent(build);
        }
        prefix = "LoadData in ";
    } else {
        // The store has said why. A file that is there but would not load is the player's
        // progress in a form we cannot read: keep it until a save can set it aside.
        unreadableSave_ = fileThere ? path : std::string();
        data->user->Session(WrappingAdd(data->user->session, 1));
        prefix = "CreateData in ";
    }
    engine::Log::Info(prefix + MillisSince(start) + "ms");

    // Published before OnLoaded fires, so listeners can already use the static accessors.
    gameData = data;
    game::UserData& user = *gameData->user;
    if (user.totalTimePlay == 0) {
        IsFirstTime = true;
        // Moves the total off zero, so once this record is saved a later load no longer counts as
        // the first launch.
        user.TotalTimePlay(WrappingAdd(user.totalTimePlay, std::int64_t{1}));
    }
    OnLoaded.Invoke(*gameData);
}

engine::Routine DataManager::DoLoad() {
    // Load throws without an instance, so leaving here keeps that exception out of the routine.
    if (!instance) co_return;
    float elapsed = 0.0f;
    if (gameData)
        engine::Log::Warning("GameData not NULL");
    else
        Load();
    // Load fills both pointers before it returns, so the loop normally ends without waiting a
    // frame.
    while (!(gameData && StagesAsset)) {
        if (elapsed >= 5.0f) co_return;  // go on without; the start-up flow copes with no data
        engine::Log::Warning("GameData load " + OneDecimal(elapsed));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}

void DataManager::Save(bool saveCloud) {
    if (!instance || !gameData || !gameData->user) return;
    const Clock::time_point start = Clock::now();
    // Stamped before the record is written, since the next load measures the session gap from this
    // value.
    gameData->user->LastTimeUpdate(LocalClock::NowTicks());
    if (StagesAsset) gameData->stages = StagesAsset->stageSaveList();
    engine::Log::Info("ConvertData in " + MillisSince(start) + "ms");
    if (KeepUnreadableSave()) {
        // The remembered path is dropped only after a successful write. If the write fails, the
        // unreadable file is still in place and the next save copies it aside again.
        if (FileExtend::SaveData(kRecordName, *gameData)) unreadableSave_.clear();
    }
    engine::Log::Info("SaveData in " + MillisSince(start) + "ms");
    if (saveCloud) engine::Log::Info("Save cloud is not implement!");
}

bool DataManager::KeepUnreadableSave() {
    const std::string path = SavePath();
    // Only the very file that would not load: the data folder may have changed since.
    if (unreadableSave_.empty() || unreadableSave_ != path) return true;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        unreadableSave_.clear();  // gone already: nothing left to lose
        return true;
    }
    std::string error;
    // Copied rather than renamed: the original stays where it is until the new save replaces it,
    // so a failure in between still leaves a readable set of those bytes on disk.
    const std::optional<std::string> bytes = engine::ReadWholeFile(path, &error);
    if (bytes && engine::WriteFileAtomic(BadSavePath(), *bytes, &error)) {
        engine::Log::Warning("[SaveData] The save that could not be read is kept as " + BadSavePath());
        return true;
    }
    // Writing over it now would lose the only copy of that progress; try again at the next save.
    engine::Log::Error("[SaveData] Exception: " + std::string(kRecordName) +
                       " the save that could not be read was not kept aside (" + error + "); not saved");
    return false;
}

// Only stored files and preferences go. The records in memory stay, so a later Save writes them
// out again.
void DataManager::Reset() {
    FileExtend::Delete(SavePath());
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    unreadableSave_.clear();
    engine::Log::Info("Reset game data");
}

// Works on the designed catalog of this component, not the run-time one. Reset comes last, so a
// missing catalog throws before anything is deleted; the error is logged and goes no further.
void DataManager::ResetAndUpdateData() {
    try {
        if (!stagesAsset) throw std::runtime_error("the data manager has no stage catalog");
        stagesAsset->ResetData();
        stagesAsset->UpdateCost(UnlockType::Star);
        Reset();
        engine::Log::Info("Reset and Update data to BUILD!!!");
    } catch (const std::exception& e) {
        engine::Log::Error("Please update and save DATA before build!!!");
        engine::Log::Error(e.what());
    }
}

// ---- Life cycle.

void DataManager::LinkRecords() {
    // The callbacks look up the static members when called and capture nothing, so they can be
    // linked in Awake, before any data exists. No value means there is no catalog, which is
    // different from zero unlocked stages.
    game::UserData::links.unlockedStageCount = []() -> std::optional<int> {
        if (!StagesAsset) return std::nullopt;
        return static_cast<int>(StagesAsset->unlockedList().size());
    };
    game::UserData::links.stageStarSum = [] { return CatalogStarSum(StagesAsset.get()); };
    game::UserData::links.showErrorToast = [](const std::string& message) {
        DataUi::Current().ShowError(message);
    };
    UserAnalysic::randomBelow = [](int n) { return engine::Random::Range(0, n); };
    ItemExtend::sources.user = [] { return UserData(); };
    ItemExtend::sources.stages = [] { return StagesAsset.get(); };
    ItemExtend::sources.config = [] { return GameConfig(); };
}

void DataManager::Awake() {
    instance = this;
    LinkRecords();
    busyBeforePause_ = GameStateManager::isBusy;
}

void DataManager::Start() {
    if (loadOnStart) Load();
}

void DataManager::Update() { busyBeforePause_ = GameStateManager::isBusy; }

void DataManager::OnDestroy() {
    // A component destroyed after another has taken over must not clear the newer one's
    // registration.
    if (instance.get() == this) instance.reset();
}

void DataManager::OnApplicationPause(bool paused) {
    // Uses the flag from the last Update. If it was false, the pause saves and sets it, so a
    // second pause notice before the next frame does not save again; if it was true, nothing is
    // saved.
    const bool wasBusy = busyBeforePause_;
    // The state machine mirrors the pause into isBusy; until the next frame reads it, assume so.
    busyBeforePause_ = paused;
    if (paused && !wasBusy && saveOnPause) Save(false);
}

void DataManager::OnApplicationQuit() {
    if (saveOnQuit) Save(true);
}

}  // namespace game
