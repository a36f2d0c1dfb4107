#include "app/Boot.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/demo/DemoContentTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Backend.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/InstallUI.h"
#include "game/core/InstallGame.h"
#include "game/ui/framework/ScreenGrabber.h"

namespace app {

std::unique_ptr<engine::Backend> MakeBackend(bool headless, bool drawOffscreen) {
    if (headless && drawOffscreen) {
        engine::SdlBackendOptions options;
        options.offscreen = true;
        options.fixedStep = 1.0f / 60.0f;
        return std::make_unique<engine::SdlBackend>(options);
    }
    if (headless) return std::make_unique<engine::HeadlessBackend>();
    if (!engine::SdlBackend::DisplayAvailable()) {
        engine::Log::Info("No display (DISPLAY and WAYLAND_DISPLAY are unset): running headless");
        return std::make_unique<engine::HeadlessBackend>();
    }
    return std::make_unique<engine::SdlBackend>();
}

std::string StartupScene(const std::filesystem::path& contentDir) {
    // The game's own first scene once it exists; until then the engine's demo stage.
    return std::filesystem::exists(contentDir / "scenes" / "Main.json") ? "Main" : "Demo";
}

namespace {

// Keeps the last error logged while it is installed: the scene manager's reason for a load.
class LastError : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view text) override {
        if (level == engine::LogLevel::Error) last = std::string(text);
    }
    std::string last;
};

}  // namespace

bool Boot(engine::World& world, const BootOptions& options, std::string* error) {
    engine::RegisterEngineContentTypes();
    engine::demo::RegisterDemoContentTypes();
    const std::filesystem::path contentDir = engine::Paths::ContentDir();
    engine::InstallContent(world, contentDir);
    engine::InstallUI(world);  // the input layer with it
    // Headless runs never open a sound device: the mixer follows the frame clock in silence.
    engine::InstallAudio(world, options.headless ? engine::AudioMode::Silent : engine::AudioMode::Default);
    engine::InstallTweens(world);
    // Draws with GL under the window backend; counts draws with the null renderer headless.
    engine::InstallRenderer(world);
    engine::MainThreadDispatcher::Install(world);
    // The in-game screenshot reads back what the renderer drew (nothing when headless).
    game::ScreenGrabber::grabber = [](game::Screenshot& out) {
        auto image = engine::ScreenCapture::CaptureToImage();
        if (!image || image->empty()) return false;
        out.width = image->width;
        out.height = image->height;
        out.rgba = std::move(image->rgba);
        return true;
    };
    game::InstallGame(world);  // before the start-up scene, which may name the game's components
    if (options.loadStartupScene) {
        const std::string scene = StartupScene(contentDir);
        auto why = std::make_shared<LastError>();
        engine::Log::AddSink(why);
        const bool loaded = engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Single) != nullptr;
        engine::Log::RemoveSink(why);
        if (!loaded) {
            engine::Log::Error("Boot: the start-up scene \"" + scene + "\" did not load");
            if (error)
                *error = why->last.empty() ? "the start-up scene \"" + scene + "\" did not load" : why->last;
            return false;
        }
    }
    return true;
}

}  // namespace app
