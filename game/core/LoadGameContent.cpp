#include "game/core/LoadGameContent.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/audio/MusicManager.h"
#include "game/core/GameCoreManager.h"
#include "game/data/DataManager.h"
#include "game/data/StageData.h"
#include "game/localization/LocalizedManager.h"
#include "game/state/GameStateManager.h"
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
    return LocalizedManager::Key(
        tips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(tips.size())))]);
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

namespace {

std::string StageId(const std::shared_ptr<StageData>& stage) {
    return stage ? stage->id.value_or(std::string()) : std::string();
}

// How a player knows the stage: its display name, else its scene.
std::string StageTitle(const std::shared_ptr<StageData>& stage) {
    if (stage && stage->name && !stage->name->empty()) return *stage->name;
    const std::string id = StageId(stage);
    return id.empty() ? std::string("(a stage without an id)") : id;
}

// The stand-in becomes the stage being played, as the catalog's own choice would.
void PlayInstead(const std::shared_ptr<StageData>& stage) {
    stage->isUnlocked = true;
    DataManager::CurrentStage(stage);
}

}  // namespace

std::shared_ptr<StageData> LoadGameContent::StageAfter(const std::shared_ptr<StageData>& stage) {
    const auto catalog = DataManager::StagesAsset;
    if (!catalog) return nullptr;
    const auto& list = catalog->list;
    const auto at = std::find(list.begin(), list.end(), stage);
    const std::size_t from = at == list.end() ? 0 : static_cast<std::size_t>(at - list.begin()) + 1;
    // Catalog order from the one after, round to the start: the stage a player would meet next.
    for (std::size_t k = 0; k < list.size(); ++k) {
        const auto& candidate = list[(from + k) % list.size()];
        if (!candidate || candidate == stage) continue;
        const std::string id = StageId(candidate);
        if (!id.empty() && !brokenStages.contains(id)) return candidate;
    }
    return nullptr;
}

engine::Routine LoadGameContent::DoPrepairDataToPlay(std::shared_ptr<StageData> stage) {
    // The stage's file is read and parsed on a worker while the loading screen comes up.
    const std::string expected = GameCoreManager::DefaultScene();
    engine::PrefetchScene(!expected.empty() ? expected : StageId(stage));
    ShowTip();
    UILoadGame::Init(true, nullptr);
    const std::string pleaseWait =
        LocalizedManager::Key("base_Loading") + LocalizedManager::Key("base_PleaseWait");
    while (UILoadGame::currentProcess < 0.1f) {
        UILoadGame::Process(0.0f, 1.0f, -1.0f, pleaseWait);
        co_await engine::NextFrame{};
    }
    // The first tip may already be leaving; keep one up for the rest of the load.
    if (UIToast::Status != UIAnimStatus::IsShow) ShowTip();
    MusicManager::Stop(nullptr, false, 0.25f);

    const std::string defaultScene = GameCoreManager::DefaultScene();
    // A stage already found broken in this run is passed over without a second message.
    if (defaultScene.empty() && brokenStages.contains(StageId(stage))) {
        if (auto next = StageAfter(stage)) {
            engine::Log::Info("LoadGameContent: " + StageTitle(stage) +
                              " could not be loaded earlier; playing " + StageTitle(next) + " instead");
            stage = std::move(next);
            PlayInstead(stage);
        }
    }

    for (bool first = true;; first = false) {
        // The stage scene sits right after the start-up scene (the one holding this component),
        // which stays. The engine may keep an empty boot scene before it, so positions count from
        // ours. A stage whose crowd could not be set up is still loaded: it goes too.
        const int stagePosition = StartupScenePosition() + 1;
        if (SceneManager::sceneCount() > stagePosition) {
            auto unload = SceneManager::UnloadSceneAsync(SceneManager::GetSceneAt(stagePosition));
            while (unload && !unload->isDone()) co_await engine::NextFrame{};
        }
        if (first) co_await engine::NextFrame{};

        const std::string sceneName = !defaultScene.empty() ? defaultScene : StageId(stage);
        std::string why;
        if (auto load = SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive)) {
            while (!load->isDone()) co_await engine::NextFrame{};
            why = load->error();
        } else {
            why = "there is no scene \"" + sceneName + "\" in the content";
        }
        if (why.empty()) {
            if (SceneManager::sceneCount() > stagePosition)
                SceneManager::SetActiveScene(SceneManager::GetSceneAt(stagePosition));
            while (!GameCoreManager::isLoaded() && GameCoreManager::isSettingUp())
                co_await engine::NextFrame{};
            if (GameCoreManager::isLoaded() || !GameCoreManager::instance) break;
            why = "its crowd could not be set up (the error above says why)";
        }

        // A broken stage must never keep the player on the loading screen: on to the next one.
        brokenStages.insert(StageId(stage));
        std::shared_ptr<StageData> next = defaultScene.empty() ? StageAfter(stage) : nullptr;
        engine::Log::Error(
            "LoadGameContent: " + StageTitle(stage) + " (scene \"" + sceneName + "\") could not be loaded: " +
            why + (next ? "; playing " + StageTitle(next) + " instead" : "; no other stage can be played"));
        if (!next) {
            ShowNoStage(stage);
            co_return;
        }
        UIToast::ShowError(LocalizedManager::Format("base_StageBroken", {StageTitle(stage)}));
        stage = std::move(next);
        PlayInstead(stage);
    }

    while (GameStateManager::CurrentState() == GameState::LoadGame && UILoadGame::currentProcess < 1.0f) {
        UILoadGame::Process(0.0f, 1.0f, -1.0f, "");
        co_await engine::NextFrame{};
    }
    // An error toast about a skipped stage stays for its own time; a tip goes with the screen.
    if (UIToast::toastType == UIToast::ToastType::Loading) UIToast::Hide(true);
    GameStateManager::Idle({}, false);
}

void LoadGameContent::ShowNoStage(const std::shared_ptr<StageData>& stage) {
    UIToast::Hide(true);
    UILoadGame::Init(false, nullptr);
    PopupMes::Show(
        LocalizedManager::Key("popup_Oops"),
        LocalizedManager::Format("base_NoStageLoads", {StageTitle(stage)}),
        LocalizedManager::Key("popup_Retry"),
        [] {
            // The files may have been put right meanwhile: every stage gets its chance again.
            brokenStages.clear();
            GameStateManager::Restart();
        },
        LocalizedManager::Key("popup_Quit"),
        [] {
            if (engine::World* world = engine::World::Current()) world->RequestQuit();
        },
        false);
}

std::string LoadGameContent::ErrorMessage(FileStatus status) {
    std::string lead;
    if (status == FileStatus::TimeOut || status == FileStatus::NoInternet)
        lead = LocalizedManager::Key("base_DownloadFirstTime") + "\n\n";
    switch (status) {
        case FileStatus::TimeOut:
            return lead + LocalizedManager::Key("base_DownloadTimeOut");
        case FileStatus::NoInternet:
            return lead + LocalizedManager::Key("base_PleaseCheckYourInternetConnection");
        default:
            return lead + LocalizedManager::Key("base_SomethingWrongs") + "\n ERROR #" +
                   FileStatusName(status);
    }
}

void LoadGameContent::ShowError(FileStatus status) {
    PopupMes::Show(LocalizedManager::Key("popup_Oops"), ErrorMessage(status),
                   LocalizedManager::Key("popup_Ok"), nullptr, LocalizedManager::Key("popup_Cancel"), nullptr,
                   true);
}

}  // namespace game
