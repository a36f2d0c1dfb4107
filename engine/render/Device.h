#pragma once
// Facts about the machine the game runs on, and the vibration motor where there is one.
#include <string>

namespace engine {

enum class DeviceOrientation { Portrait, LandscapeLeft };

class Device {
public:
    // "<product name> (<cpu architecture>)" from the firmware tables, or the kernel's name.
    static const std::string& model();
    // Physical memory, megabytes.
    static int systemMemorySize();
    static int processorCount();
    // From the GL context's strings; "null" in headless runs.
    static const std::string& graphicsDeviceName();
    static const std::string& graphicsDeviceVendor();
    static const std::string& graphicsDeviceVersion();
    // From the screen's aspect: taller than wide is portrait.
    static DeviceOrientation orientation();
    // A short buzz through SDL's haptics when the machine has a rumble device; nothing (and
    // no error) otherwise, or when no window backend is running.
    static void Vibrate();
    // How many buzzes were asked for (including the ones with no motor to play them).
    static int vibrateRequests() { return vibrateRequests_; }

private:
    static inline int vibrateRequests_ = 0;
};

}  // namespace engine
