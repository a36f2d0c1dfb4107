#pragma once
// A headless world with the whole engine side the game needs (tweens, UI and input, silent audio,
// the main-thread dispatcher) over the real content folder, a fresh data folder per test, and
// every static of the play flow put back as a fresh launch has it. Helpers press buttons the way
// a finger does and follow the state road.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/UrlOpener.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/PointerEventData.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameContentTypes.h"
#include "game/data/DataManager.h"
#include "game/debug/DebugMode.h"
#include "game/localization/LocalizedManager.h"
#include "game/state/GameStateManager.h"
#include "game/ui/framework/UIAnimation.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIToast.h"
#include "game/ui/screens/ScreenTypes.h"
#include "game/ui/screens/UILoadGame.h"
#include "tests/support/ScratchForThisTest.h"

namespace flow {

namespace fs = std::filesystem;
using game::GameState;
using game::GameStateManager;

inline void ResetStatics() {
    game::UIAnimation::ClearHooks();
    game::UIManager::listScreen().clear();
    game::UIManager::listPopup().clear();
    game::UIManager::CurPopup(nullptr);
    game::UIManager::readDeviceOrientation = nullptr;
    game::UIToast::PlaySound = nullptr;
    game::UIToast::toastType = game::UIToast::ToastType::Notification;
    game::UIToast::Status = game::UIAnimStatus::IsHide;
    game::UIToast::elapsedTime = 0.0f;
    game::DataManager::gameData = nullptr;
    game::DataManager::StagesAsset = nullptr;
    game::UILoadGame::currentProcess = 0.0f;
    game::UILoadGame::lastProcess = 0.0f;
    game::DebugMode::events.clear();
    game::DebugMode::IsDebugMode(false);
    game::DebugMode::IsAuto = false;
    game::SoundManager::ClearCache();
    game::LocalizedManager::Reload();
    engine::UrlOpener::SetSpawner(nullptr);
    engine::MainThreadDispatcher::Clear();
    engine::SyntheticInput::Reset();
    engine::Screen::Reset();
    engine::Time::timeScale(1.0f);
}

// Every state change, with the clocks at that moment.
struct StateRecord {
    struct Entry {
        GameState state;
        GameState last;
        double realtime;
        double gameTime;
        game::StateData data;
    };
    std::vector<Entry> entries;
    void On(GameState c, GameState l, const game::StateData& d) {
        entries.push_back(
            {c, l, engine::Time::realtimeSinceStartupAsDouble(), engine::Time::timeAsDouble(), d});
    }
    StateRecord() { GameStateManager::OnStateChanged.Add(engine::Bind<&StateRecord::On>(this)); }
    ~StateRecord() { GameStateManager::OnStateChanged.Remove(engine::Bind<&StateRecord::On>(this)); }
    // Copies: the record grows while a test holds on to what it found.
    std::optional<Entry> First(GameState s) const {
        for (const auto& e : entries)
            if (e.state == s) return e;
        return std::nullopt;
    }
    std::optional<Entry> Last(GameState s) const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->state == s) return *it;
        return std::nullopt;
    }
    int Count(GameState s) const {
        int n = 0;
        for (const auto& e : entries) n += e.state == s;
        return n;
    }
};

struct FlowWorld : ::testing::Test {
    engine::ScopedLogCapture log;
    // Declared before the world so that it outlives it: the world may still save as it goes.
    engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    engine::testing::World world;

    FlowWorld() {
        engine::Log::ConsoleEnabled(false);
        engine::Paths::SetPersistentDataPath(dir);
        engine::Paths::SetContentDir(THRONG_CONTENT_DIR);
        engine::Prefs::Reload();
        ResetStatics();
        engine::Screen::SetSize(1080, 1920);
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        game::RegisterScreenTypes();
        engine::InstallTweens(world);
        engine::InstallUI(world);
        engine::InstallAudio(world, engine::AudioMode::Silent);
        engine::MainThreadDispatcher::Install(world);
        engine::InstallContent(world, THRONG_CONTENT_DIR);
        engine::UrlOpener::SetSpawner(
            [this](const std::string&, const std::vector<std::string>& args, std::string*) {
                opened.insert(opened.end(), args.begin(), args.end());
                return true;
            });
    }
    ~FlowWorld() override {
        engine::Log::ConsoleEnabled(true);
        engine::UrlOpener::SetSpawner(nullptr);
    }

    // Addresses handed to the system's opener.
    std::vector<std::string> opened;

    // The start-up scene, loaded the way the app loads it; its objects are awake, not started.
    engine::Scene* LoadMain() {
        engine::Scene* scene = engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single);
        EXPECT_NE(scene, nullptr) << log->Dump();
        if (scene) {
            EXPECT_EQ(scene->loadError(), "");
        }
        return scene;
    }

    engine::GameObject* Find(const std::string& path) {
        for (const auto& o : world.objects())
            if (PathOf(o.get()) == path) return o.get();
        ADD_FAILURE() << "no object " << path;
        return nullptr;
    }
    static std::string PathOf(engine::GameObject* g) {
        std::string p = g->name();
        for (engine::GameObject* up = g->parentObject(); up; up = up->parentObject())
            p = up->name() + "/" + p;
        return p;
    }

    // A press the way a finger makes one; refused while the button cannot be pressed.
    bool Click(const std::string& path) {
        engine::GameObject* g = Find(path);
        if (!g || !g->activeInHierarchy()) return false;
        auto* b = g->GetComponent<engine::Button>();
        if (!b || !b->IsInteractable()) return false;
        engine::PointerEventData e;
        b->OnPointerClick(e);
        return true;
    }

    template <class F>
    bool Until(F&& done, double seconds = 10.0) {
        return world.RunUntil(std::forward<F>(done), seconds);
    }
    bool UntilState(GameState s, double seconds = 10.0) {
        return Until([s] { return GameStateManager::CurrentState() == s; }, seconds);
    }

    int Errors() { return log->Count(engine::LogLevel::Error, ""); }
};

}  // namespace flow
