#pragma once
// A headless world for the game screens: tweens and the UI installed on a 1080 x 1920 screen, a
// canvas with the UI manager, the game state machine, a data manager loaded from an empty data
// folder with a small stage catalog, and a sound manager whose missing clips name themselves in
// the log (so a test hears which sounds were asked for). Builders make screens the way a scene
// file does: fields set first, then the object wakes.
#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/data/ConfigAsset.h"
#include "game/data/DataManager.h"
#include "game/data/GameStatisticsManager.h"
#include "game/data/StagesAsset.h"
#include "game/localization/LocalizedManager.h"
#include "game/state/GameStateManager.h"
#include "game/state/MessageGSReady.h"
#include "game/ui/framework/PopupMes.h"
#include "game/ui/framework/QualityManager.h"
#include "game/ui/framework/UIAnimation.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIToast.h"
#include "game/ui/screens/UILoadGame.h"
#include "tests/support/ScratchForThisTest.h"

namespace screens {

namespace fs = std::filesystem;

inline void ResetStatics() {
    game::UIAnimation::ClearHooks();
    game::UIManager::listScreen().clear();
    game::UIManager::listPopup().clear();
    game::UIManager::CurPopup(nullptr);
    game::UIToast::PlaySound = nullptr;
    game::UIToast::toastType = game::UIToast::ToastType::Notification;
    game::UIToast::Status = game::UIAnimStatus::IsHide;
    game::UIToast::elapsedTime = 0.0f;
    game::GameStateManager::OnStateChanged.Clear();
    game::GameStatisticsManager::goldEarn = 0;
    game::GameStatisticsManager::score = -1;
    game::GameStatisticsManager::combo = 0;
    game::GameStatisticsManager::perfect = -1;
    game::GameStatisticsManager::stars = 0;
    game::DataManager::gameData = nullptr;
    game::DataManager::StagesAsset = nullptr;
    game::DataManager::OnLoaded.Clear();
    game::UILoadGame::currentProcess = 0.0f;
    game::UILoadGame::lastProcess = 0.0f;
    game::QualityManager::quality(game::QualityManager::Quality::Normal);
    game::SoundManager::ClearCache();
    engine::MainThreadDispatcher::Clear();
    engine::Screen::Reset();
    engine::Time::timeScale(1.0f);
}

struct ScreensWorld : ::testing::Test {
    engine::ScopedLogCapture log;
    // Declared before the world so that it outlives it: the world may still save as it goes.
    engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    engine::testing::World world;
    engine::Canvas* canvas = nullptr;
    game::UIManager* ui = nullptr;
    game::GameStateManager* gsm = nullptr;
    game::DataManager* data = nullptr;
    std::shared_ptr<game::StagesAsset> catalog = std::make_shared<game::StagesAsset>();
    std::shared_ptr<game::ConfigAsset> config = std::make_shared<game::ConfigAsset>();

    ScreensWorld() {
        engine::Log::ConsoleEnabled(false);
        ResetStatics();
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "content");
        engine::Paths::SetPersistentDataPath(dir / "data");
        engine::Paths::SetContentDir(dir / "content");
        // The screens speak through the shipped texts.
        fs::copy(fs::path(THRONG_CONTENT_DIR) / "localization", dir / "content" / "localization");
        game::LocalizedManager::Reload();
        engine::Screen::SetSize(1080, 1920);
        engine::InstallTweens(world);
        engine::InstallUI(world);
        engine::MainThreadDispatcher::Install(world);
        canvas = &world.Spawn("Canvas").Add<engine::Canvas>();
        engine::GameObject& root = world.Spawn("UIRoot", *canvas->gameObject());
        engine::RectTransform::Of(&root)->Stretch();
        ui = &root.Add<game::UIManager>();
        gsm = &world.Spawn("GameStateManager").Add<game::GameStateManager>();
        for (int i = 0; i < 4; ++i) {
            auto stage = std::make_shared<game::StageData>();
            stage->index = i;
            stage->id = "Stage" + std::to_string(i + 1);
            stage->name = "Stage " + std::to_string(i + 1);
            catalog->list.push_back(stage);
        }
        engine::GameObject& d = Inactive("DataManager", nullptr);
        data = &d.Add<game::DataManager>();
        data->loadOnStart = false;
        data->saveOnPause = false;
        data->saveOnQuit = false;
        data->configAsset = engine::AssetRef<game::ConfigAsset>("data/ConfigAsset.json", config);
        data->stagesAsset = engine::AssetRef<game::StagesAsset>("data/StagesAsset.json", catalog);
        d.SetActive(true);
        game::DataManager::Load();
        engine::GameObject& s = Inactive("SoundManager", nullptr);
        auto& sounds = s.Add<game::SoundManager>();
        sounds.loadAllSoundsAtStart = false;
        sounds.soundIntro.clear();
        s.SetActive(true);
        world.Step(1);
        log->Clear();
        game::SoundManager::OnPlay.Add(engine::Bind<&ScreensWorld::OnSound>(this));
    }
    ~ScreensWorld() override {
        game::SoundManager::OnPlay.Remove(engine::Bind<&ScreensWorld::OnSound>(this));
        engine::Log::ConsoleEnabled(true);
    }

    game::UserData& user() { return *game::DataManager::UserData(); }

    // An object with a rect transform under `parent` (the UI root when none), still asleep.
    engine::GameObject& Inactive(const std::string& name, engine::GameObject* parent,
                                 glm::vec2 size = {200, 100}) {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->SetActive(false);
        if (parent)
            g->transform()->SetParent(parent->transform(), false);
        else if (ui)
            g->transform()->SetParent(ui->transform(), false);
        engine::RectTransform::Of(g)->sizeDelta(size);
        return *g;
    }
    engine::GameObject& Box(const std::string& name, engine::GameObject* parent = nullptr,
                            glm::vec2 size = {200, 100}) {
        engine::GameObject& g = Inactive(name, parent, size);
        g.SetActive(true);
        return g;
    }
    engine::Button& Btn(const std::string& name, engine::GameObject* parent) {
        return Box(name, parent).Add<engine::Button>();
    }
    engine::Text& Label(const std::string& name, engine::GameObject* parent) {
        return Box(name, parent).Add<engine::Text>();
    }
    engine::Image& Fill(const std::string& name, engine::GameObject* parent) {
        auto& img = Box(name, parent).Add<engine::Image>();
        img.type(engine::Image::Type::Filled);
        return img;
    }
    // An animated element (a fade of 0.25 s in and 0.175 s out), hidden at start.
    game::UIAnimation& Anim(engine::GameObject& g) { return g.Add<game::UIAnimation>(); }

    // A press the way the player makes one: ignored while the button is not interactable.
    static void Click(engine::Button& b) {
        engine::PointerEventData e;
        b.OnPointerClick(e);
    }
    static bool Shown(engine::GameObject* g) { return g && g->activeSelf(); }
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeSelf(); }

    // How many times a sound was asked for (each missing clip leaves a warning naming it).
    // How often the game asked for a sound while sounds were on (this folder holds none).
    int SoundCount(const std::string& name) { return soundsAsked[name]; }
    std::map<std::string, int> soundsAsked;
    void OnSound(std::string name) { ++soundsAsked[name]; }

    // The message popup with its two buttons; fields set before it wakes.
    game::PopupMes& Popup() {
        engine::GameObject& g = Inactive("PopupMes", nullptr, {800, 600});
        auto& a = Anim(g);
        a.navigation = game::UIAnimation::NavigationType::Popup;
        auto& p = g.Add<game::PopupMes>();
        p.title = &Label("Title", &g);
        p.message = &Label("Message", &g);
        p.confirmButton = &Btn("Confirm", &g);
        p.confirmLabel = &Label("ConfirmLabel", p.confirmButton->gameObject());
        p.cancelButton = &Btn("Cancel", &g);
        p.cancelLabel = &Label("CancelLabel", p.cancelButton->gameObject());
        g.SetActive(true);
        return p;
    }

    // The toast, enough of it to show messages and its loading cover.
    game::UIToast& Toast() {
        engine::GameObject& root = Box("Toast", nullptr, {1080, 200});
        engine::GameObject& cover = Box("Cover", &root, {1080, 1920});
        engine::GameObject& start = Box("StartPos", &root, {900, 120});
        engine::RectTransform::Of(&start)->anchoredPosition({0, 300});
        engine::GameObject& bar = Box("Bar", &root, {900, 120});
        auto& t = root.Add<game::UIToast>();
        t.mainTransform = engine::RectTransform::Of(&root);
        t.contentTransform = engine::RectTransform::Of(&bar);
        t.contentStartPos = engine::RectTransform::Of(&start);
        t.contents = &bar.Add<engine::CanvasGroup>();
        t.horizontalLayoutGroup = &bar.Add<engine::HorizontalLayoutGroup>();
        t.iconImage = &Box("Icon", &bar, {80, 80}).Add<engine::Image>();
        t.message = &Label("ToastMessage", &bar);
        t.closeButton = &Btn("Close", &bar);
        t.deActive = &cover;
        world.Step(1);
        return t;
    }

    // Steps until `done` or `seconds` pass.
    template <class F>
    bool Until(F&& done, double seconds = 5.0) {
        return world.RunUntil(std::forward<F>(done), seconds);
    }
};

// Writes down every state change with the stage index of a Ready.
struct StateLog {
    struct Entry {
        game::GameState state;
        int stageIndex;
    };
    std::vector<Entry> entries;
    void On(game::GameState c, game::GameState, const game::StateData& d) {
        const auto* ready = std::any_cast<game::MessageGSReady>(&d);
        entries.push_back({c, ready ? ready->stageIndex : -1});
    }
    StateLog() { game::GameStateManager::OnStateChanged.Add(engine::Bind<&StateLog::On>(this)); }
    ~StateLog() { game::GameStateManager::OnStateChanged.Remove(engine::Bind<&StateLog::On>(this)); }
    int Count(game::GameState s) const {
        int n = 0;
        for (auto& e : entries) n += e.state == s;
        return n;
    }
};

}  // namespace screens
