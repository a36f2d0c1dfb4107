#include "game/core/InstallGame.h"

#include <memory>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameContentTypes.h"
#include "game/core/StageCatalogCheck.h"
#include "game/data/DataManager.h"
#include "game/data/DataTypes.h"
#include "game/data/DataUi.h"
#include "game/data/FileExtend.h"
#include "game/data/GameStatisticsManager.h"
#include "game/debug/DebugMode.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/state/GameStateManager.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIToast.h"

namespace game {

namespace {

// The data manager's toasts and build number come from the UI manager and the toast.
class GameDataUi final : public DataUi {
public:
    int BundleVersion() const override { return UIManager::BundleVersion(); }
    void ShowError(const std::string& message) override { UIToast::ShowError(message); }
};

template <class T>
bool AnyInWorld(engine::World& world) {
    for (const auto& object : world.objects())
        if (object->GetComponent<T>()) return true;
    return false;
}

template <class T>
engine::AssetRef<T> ShippedAsset(const char* path) {
    std::string error;
    std::shared_ptr<T> asset = engine::Resources::Load<T>(path, &error);
    if (!asset) engine::Log::Error("InstallGame: " + error);
    return engine::AssetRef<T>(path, std::move(asset));
}

void EnsureManagers(engine::World& world) {
    if (AnyInWorld<DataManager>(world)) return;
    // The start-up scene stays loaded for the whole run, beside every stage scene.
    engine::GameObject* managers = engine::GameObject::Create("Managers", &world.startupScene());
    if (!AnyInWorld<GameStateManager>(world)) managers->AddComponent<GameStateManager>();
    DataManager* data = managers->AddComponent<DataManager>();
    // Set before the data manager starts and loads, later this frame.
    data->configAsset = ShippedAsset<ConfigAsset>(ConfigAsset::kPath);
    data->stagesAsset = ShippedAsset<StagesAsset>(StagesAsset::kPath);
    if (!AnyInWorld<FileExtend>(world)) managers->AddComponent<FileExtend>();
}

// The designed catalog against the scenes there are, whoever placed the data manager.
void CheckCatalog(engine::World& world) {
    for (const auto& object : world.objects()) {
        const DataManager* data = object->GetComponent<DataManager>();
        if (!data || !data->stagesAsset.get()) continue;
        const std::string& path = data->stagesAsset.path();
        CheckStageCatalog(*data->stagesAsset.get(),
                          engine::Resources::DisplayPath(path.empty() ? StagesAsset::kPath : path),
                          world.sceneLocator);
        return;
    }
}

}  // namespace

void InstallGame(engine::World& world) {
    RegisterGameContentTypes();
    // The toast's sound effects go through the sound manager.
    UIToast::PlaySound = [](const std::string& name) { SoundManager::Play(name); };
    // Lower layers reach the debug overlay and the UI manager only through these.
    GameStatisticsManager::updateWinLose = [] { DebugMode::UpdateWinLose(); };
    GameStatisticsManager::delScreenShot = [] { UIManager::DelScreenShot(); };
    UIManager::debugModeChanged = &DebugMode::OnDebugModeChanged;
    DataUi::Install(std::make_shared<GameDataUi>());
    // The crowd walks to, and measures its run by, the end of the road the stage's enemies keep.
    AlliesManager::endPointPosition = [] { return EnemiesManager::EndPointPosition(); };
    if (!world.sceneBuilder) engine::InstallContent(world, engine::Paths::ContentDir());
    // Once, at the start of the first frame: by then the start-up scene is in place.
    auto hook = std::make_shared<int>(0);
    *hook = world.AddHook(engine::FramePhase::Input, [&world, hook](float) {
        world.RemoveHook(*hook);
        EnsureManagers(world);
        CheckCatalog(world);
    });
}

}  // namespace game
