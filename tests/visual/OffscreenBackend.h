#pragma once
// The offscreen window the picture tests draw into: fixed 60 Hz steps, the game's own 540 x 960
// unless a size is given. The backend is made whatever happens, as the tests' tear-downs expect;
// false, with the reason, where this machine has no GL context.
#include <memory>
#include <string>

#include "engine/platform/SdlBackend.h"

namespace visualtest {

inline bool OpenOffscreen(std::unique_ptr<engine::SdlBackend>& backend, std::string* error, int width = 0,
                          int height = 0) {
    engine::SdlBackendOptions options;
    if (width > 0) options.width = width;
    if (height > 0) options.height = height;
    options.offscreen = true;
    options.fixedStep = 1.0f / 60.0f;
    backend = std::make_unique<engine::SdlBackend>(options);
    return backend->Init(error);
}

}  // namespace visualtest
