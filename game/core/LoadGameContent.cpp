#include "game/core/LoadGameContent.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/audio/MusicManager.h"
#include "game/core/GameCoreManager.h"
#include "game/core/GameStateManager.h"
#include "game/data/StageData.h"
#include "game/localization/LocalizedManager.h"
#include "game/ui/framework/PopupMes.h"
#include "game/ui/framework/UIToast.h"
#include "game/ui/screens/UILoadGame.h"

namespace game {

THRONG_COMPONENT(LoadGameContent, field("tips", &LoadGameContent::tips),
                 field("elapsedTime", &LoadGameContent::elapsedTime));

using engine::SceneManager;

void LoadGameContent::Awake() { instance = this; }

void LoadGameContent::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

std::string LoadGameContent::randomTip() const {
    if (tips.empty()) return {};
    return LocalizedManager::Key(tips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(tips.size())))]);
}

int LoadGameContent::StartupScenePosition() const {
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        if (SceneManager::GetSceneAt(i) == gameObject()->scene()) return i;
    return 0;
}

void LoadGameContent::ShowTip() const { UIToast::ShowLoading(randomTip(), 5.0f, UIToast::IconTip()); }

void LoadGameContent::PrepairDataToPlay(std::shared_ptr<StageData> stage) {
    LoadGameContent* self = instance.get();
    if (!self) {
        engine::Log::Error("LoadGameContent: no instance to prepare the stage");
        return;
    }
    self->StartRoutine(self->DoPrepairDataToPlay(std::move(stage)));
}

engine::Routine LoadGameContent::DoPrepairDataToPlay(std::shared_ptr<StageData> stage) {
    ShowTip();
    UILoadGame::Init(true, nullptr);
    const std::string pleaseWait = LocalizedManager::Key("base_Loading") + LocalizedManager::Key("base_PleaseWait");
    while (UILoadGame::currentProcess < 0.1f) {
        UILoadGame::Process(0.0f, 1.0f, -1.0f, pleaseWait);
        co_await engine::NextFrame{};
    }
    // The first tip may already be leaving; keep one up for the rest of the load.
    if (UIToast::Status != UIAnimStatus::IsShow) ShowTip();
    MusicManager::Stop(nullptr, false, 0.25f);

    // The stage scene sits right after the start-up scene (the one holding this component), which
    // stays. The engine may keep an empty boot scene before it, so positions count from ours.
    const int stagePosition = StartupScenePosition() + 1;
    if (SceneManager::sceneCount() > stagePosition) {
        auto unload = SceneManager::UnloadSceneAsync(SceneManager::GetSceneAt(stagePosition));
        while (unload && !unload->isDone()) co_await engine::NextFrame{};
    }
    co_await engine::NextFrame{};

    const std::string defaultScene = GameCoreManager::DefaultScene();
    const std::string sceneName = !defaultScene.empty() ? defaultScene : (stage ? stage->id.value_or(std::string()) : std::string());
    auto load = SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    if (!load) co_return;  // the scene manager has said why; the loading screen stays up
    while (!load->isDone()) co_await engine::NextFrame{};
    if (load->failed()) co_return;

    if (SceneManager::sceneCount() > stagePosition) SceneManager::SetActiveScene(SceneManager::GetSceneAt(stagePosition));
    while (!GameCoreManager::isLoaded()) co_await engine::NextFrame{};

    while (GameStateManager::CurrentState() == GameState::LoadGame && UILoadGame::currentProcess < 1.0f) {
        UILoadGame::Process(0.0f, 1.0f, -1.0f, "");
        co_await engine::NextFrame{};
    }
    UIToast::Hide(true);
    GameStateManager::Idle({}, false);
}

std::string LoadGameContent::ErrorMessage(FileStatus status) {
    std::string lead;
    if (status == FileStatus::TimeOut || status == FileStatus::NoInternet)
        lead = LocalizedManager::Key("base_DownloadFirstTime") + "\n\n";
    switch (status) {
        case FileStatus::TimeOut: return lead + LocalizedManager::Key("base_DownloadTimeOut");
        case FileStatus::NoInternet: return lead + LocalizedManager::Key("base_PleaseCheckYourInternetConnection");
        default:
            return lead + LocalizedManager::Key("base_SomethingWrongs") + "\n ERROR #" + FileStatusName(status);
    }
}

void LoadGameContent::ShowError(FileStatus status) {
    PopupMes::Show(LocalizedManager::Key("popup_Oops"), ErrorMessage(status), LocalizedManager::Key("popup_Ok"), nullptr,
                   LocalizedManager::Key("popup_Cancel"), nullptr, true);
}

}  // namespace game
