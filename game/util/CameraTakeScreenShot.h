#pragma once
// A developer's tool: renders one camera at `UpScale` times its size into a texture (with a
// transparent background when `AlphaBackground`), for store pictures and press shots. F12 saves
// one to the desktop folder as "SS-<local time>.png". Without a GL context nothing is drawn: the
// shot is empty and says so in the log.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"

namespace game {

class CameraTakeScreenShot : public engine::Component {
public:
    int UpScale = 4;
    bool AlphaBackground = true;
    engine::Handle<engine::Camera> cameraMain;

    // The camera drawn once into a new texture; null when it cannot be drawn.
    std::shared_ptr<engine::Texture2D> Screenshot();
    // Writes a shot to the desktop folder; the file's path, or empty (with the reason logged).
    std::string SaveScreenshot();

    // $XDG_DESKTOP_DIR, else ~/Desktop, else the working folder.
    static std::filesystem::path DesktopFolder();
    // "SS-yyyy.MM.dd.HH.mm.ss.png" for the local time now.
    static std::string FileNameNow();

    void Update() override;
    std::string typeName() const override { return "CameraTakeScreenShot"; }
};

}  // namespace game
