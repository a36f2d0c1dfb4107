#pragma once
// The game as the executable installs it, less the renderer (headless there is nothing to see),
// in a data folder of the running test's own, with fixed frames and only synthetic input.
#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/InstallUI.h"
#include "game/core/InstallGame.h"
#include "game/data/DataManager.h"
#include "game/data/GameData.h"
#include "tests/support/ScratchForThisTest.h"

namespace scenario {

struct GameWorld {
    engine::ScopedLogCapture log;
    engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    engine::testing::World world;

    GameWorld() {
        engine::Log::ConsoleEnabled(false);
        engine::Paths::SetPersistentDataPath(dir / "data");
        engine::Paths::SetContentDir(THRONG_CONTENT_DIR);
        engine::Prefs::Reload();
        engine::SyntheticInput::Reset();
        engine::Screen::SetSize(1080, 1920);
        engine::Time::timeScale(1.0f);
        game::DataManager::gameData = nullptr;
        game::DataManager::StagesAsset = nullptr;
        engine::RegisterEngineContentTypes();
        engine::InstallTweens(world);
        engine::InstallUI(world);
        engine::InstallAudio(world, engine::AudioMode::Silent);
        engine::MainThreadDispatcher::Install(world);
        engine::InstallContent(world, THRONG_CONTENT_DIR);
        game::InstallGame(world);
    }
    ~GameWorld() { engine::Log::ConsoleEnabled(true); }
};

// A returning player whose level has reached the ordered stage at catalog position `index`: set
// on the data as it loads, so the first LoadGame picks that stage.
struct ReachedStage {
    explicit ReachedStage(int index) : reach([index](game::GameData& data) { data.user->level = index; }) {
        game::DataManager::OnLoaded.Add(reach);
    }
    ~ReachedStage() { game::DataManager::OnLoaded.Remove(reach); }
    engine::Notification<game::GameData&>::Handler reach;
};

// The first stage with the speed boost and the wall only a boosted crowd breaks.
inline constexpr int kWallStageIndex = 6;
inline constexpr const char* kWallStage = "Stage7";

}  // namespace scenario
