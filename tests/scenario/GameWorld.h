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
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/InstallUI.h"
#include "game/core/InstallGame.h"
#include "game/data/DataManager.h"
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

}  // namespace scenario
