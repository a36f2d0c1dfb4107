/*
 * Answers questions about the machine from the kernel, the graphics device and the screen size,
 * and plays a short rumble through SDL. The model text and the haptic device are looked up once
 * and kept for the life of the process, while the other answers are asked for on each call.
 */
#include "engine/render/Device.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine/input/Screen.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

namespace {
// A file that cannot be opened yields an empty string, which model() takes as its cue to use the
// kernel's name.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}
}  // namespace

const std::string& Device::model() {
    static const std::string model = [] {
        utsname u{};
        uname(&u);
        std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
        if (product.empty()) product = u.sysname;
        return product + " (" + u.machine + ")";
    }();
    return model;
}

int Device::systemMemorySize() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf reports failure as -1; callers then see 0 megabytes.
    if (pages <= 0 || pageSize <= 0) return 0;
    // The product is formed in 64 bits before dividing: 4194304 pages of 4096 bytes give 16384.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

int Device::processorCount() {
    const unsigned n = std::thread::hardware_concurrency();
    // The standard library may return 0 when the count is unknown.
    return n ? static_cast<int>(n) : 1;
}

const std::string& Device::graphicsDeviceName() { return GraphicsDevice::name(); }
const std::string& Device::graphicsDeviceVendor() { return GraphicsDevice::vendor(); }
const std::string& Device::graphicsDeviceVersion() { return GraphicsDevice::version(); }

DeviceOrientation Device::orientation() {
    return Screen::height() >= Screen::width() ? DeviceOrientation::Portrait
                                               : DeviceOrientation::LandscapeLeft;
}

void Device::Vibrate() {
    // Counted before the early return, so requests without a motor show up too.
    ++vibrateRequests_;
    // Only alongside a running window backend: a headless run never opens devices.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    static SDL_Haptic* haptic = nullptr;
    static bool probed = false;
    if (!probed) {
        // Set before the attempt, so a machine without a usable motor is probed only once.
        probed = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            haptic = SDL_HapticOpen(0);
            // A device that opens but cannot rumble is closed again, leaving null so that later
            // calls do nothing.
            if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
                SDL_HapticClose(haptic);
                haptic = nullptr;
            }
        }
    }
    if (haptic) SDL_HapticRumblePlay(haptic, 0.6f, 120);
}

}  // namespace engine
