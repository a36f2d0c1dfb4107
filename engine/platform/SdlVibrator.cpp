#include "engine/platform/SdlVibrator.h"

#include <SDL.h>

#include "engine/services/DeviceInfo.h"

namespace engine {

namespace {
void Buzz() {
    // Only alongside a running window backend: a headless run never opens devices.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    static SDL_Haptic* haptic = nullptr;
    static bool probed = false;
    if (!probed) {
        probed = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            haptic = SDL_HapticOpen(0);
            if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
                SDL_HapticClose(haptic);
                haptic = nullptr;
            }
        }
    }
    if (haptic) SDL_HapticRumblePlay(haptic, 0.6f, 120);
}
}  // namespace

void InstallSdlVibrator() { DeviceInfo::SetVibrator(&Buzz); }

}  // namespace engine
