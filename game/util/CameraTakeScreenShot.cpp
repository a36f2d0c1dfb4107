/*
 * Draws a camera into an enlarged texture and saves the picture as a PNG. Update waits for the key
 * and calls SaveScreenshot, which takes its pixels from Screenshot and its path from DesktopFolder
 * and FileNameNow. Screenshot borrows a camera that may be in use, so it swaps in its own target
 * and puts the old one back after one render. When it has no shot to give it returns null, and
 * SaveScreenshot then returns an empty path and writes nothing.
 */
#include "game/util/CameraTakeScreenShot.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderTexture.h"

namespace game {

THRONG_COMPONENT(CameraTakeScreenShot, field("UpScale", &CameraTakeScreenShot::UpScale),
                 field("AlphaBackground", &CameraTakeScreenShot::AlphaBackground),
                 field("cameraMain", &CameraTakeScreenShot::cameraMain));

std::shared_ptr<engine::Texture2D> CameraTakeScreenShot::Screenshot() {
    engine::Camera* camera = cameraMain.get();
    if (!camera) {
        engine::Log::Warning("CameraTakeScreenShot: no camera to take a shot with");
        return nullptr;
    }
    // A scale of 0 or less counts as 1. At a scale of 4, a 1920 x 1080 camera gives a 7680 x 4320
    // shot.
    const int scale = std::max(UpScale, 1);
    const int width = camera->pixelWidth() * scale, height = camera->pixelHeight() * scale;
    if (width <= 0 || height <= 0) return nullptr;

    auto target = engine::RenderTexture::Create(width, height, 32);
    // Both values are kept for the way back, and they are restored before the null check below, so
    // a failed shot does not leave the camera drawing into the texture.
    const std::shared_ptr<engine::RenderTexture> previousTarget = camera->targetTexture;
    const engine::CameraClearFlags clear = camera->clearFlags;
    camera->targetTexture = target;
    if (AlphaBackground) {
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = engine::colors::clear;
    }
    camera->Render();
    std::shared_ptr<engine::Texture2D> shot = target->ToTexture2D();
    // The background colour stays as the shot left it; only the clear mode goes back.
    camera->targetTexture = previousTarget;
    camera->clearFlags = clear;
    if (!shot) {
        engine::Log::Warning("CameraTakeScreenShot: nothing is drawn without a GL context");
        return nullptr;
    }
    shot->name("Screenshot");
    return shot;
}

std::filesystem::path CameraTakeScreenShot::DesktopFolder() {
    // A variable that is set but empty counts as missing, so the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DESKTOP_DIR"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Desktop";
    return std::filesystem::current_path();
}

std::string CameraTakeScreenShot::FileNameNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "SS-%Y.%m.%d.%H.%M.%S.png", &local);
    return name;
}

std::string CameraTakeScreenShot::SaveScreenshot() {
    std::shared_ptr<engine::Texture2D> shot = Screenshot();
    if (!shot) return {};
    engine::PixelImage img;
    img.width = shot->width();
    img.height = shot->height();
    img.rgba = shot->pixels();
    const std::filesystem::path folder = DesktopFolder();
    std::error_code ec;
    // With an error code this call reports failure without throwing; the result is not looked at,
    // as the write below decides whether the save worked.
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / FileNameNow()).string();
    std::string error;
    if (!img.WritePng(path, &error)) {
        engine::Log::Error("CameraTakeScreenShot: " + error);
        return {};
    }
    engine::Log::Info("CameraTakeScreenShot: " + path);
    return path;
}

void CameraTakeScreenShot::Update() {
    if (engine::Input::GetKeyDown(engine::Key::F12)) SaveScreenshot();
}

}  // namespace game
