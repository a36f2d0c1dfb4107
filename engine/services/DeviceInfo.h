#pragma once
// Facts about the application and the machine it runs on, for feedback mails, log lines and
// layout, and the vibration motor where there is one. The graphics facts of the mail are the ones
// the renderer hands in; until then they read as the null device's. No SDL here: the window
// backend puts the motor in when it starts.
#include <functional>
#include <string>

namespace engine {

enum class DeviceOrientation { Portrait, LandscapeLeft };

class DeviceInfo {
public:
    static const std::string& productName() { return productName_; }
    static void productName(std::string v) { productName_ = std::move(v); }
    static const std::string& version() { return version_; }
    static void version(std::string v) { version_ = std::move(v); }

    // "Linux x86_64": the system and the machine kind: no host or user names.
    static std::string deviceModel();
    // "<product name> (<cpu architecture>)" from the firmware tables, or the kernel's name.
    static const std::string& model();
    // Physical memory in megabytes (0 when the system will not say).
    static int systemMemorySize();
    static int processorCount();
    // From the screen's aspect: taller than wide is portrait.
    static DeviceOrientation orientation();

    static int graphicsMemorySize() { return graphicsMemorySize_; }
    static const std::string& graphicsDeviceName() { return graphicsDeviceName_; }
    static const std::string& graphicsDeviceVendor() { return graphicsDeviceVendor_; }
    static const std::string& graphicsDeviceVersion() { return graphicsDeviceVersion_; }
    static void SetGraphics(std::string name, std::string vendor, std::string version, int memoryMb);

    // A short buzz on the motor the backend put in; nothing (and no error) without one.
    static void Vibrate();
    // How many buzzes were asked for (including the ones with no motor to play them).
    static int vibrateRequests() { return vibrateRequests_; }
    // The window backend's motor; an empty one takes it out.
    static void SetVibrator(std::function<void()> motor) { vibrator_ = std::move(motor); }

private:
    static inline std::string productName_ = "Throng";
    static inline std::string version_ = "0.1.0";
    static inline int graphicsMemorySize_ = 0;
    static inline std::string graphicsDeviceName_ = "Null Device";
    static inline std::string graphicsDeviceVendor_ = "";
    static inline std::string graphicsDeviceVersion_ = "";
    static inline int vibrateRequests_ = 0;
    static inline std::function<void()> vibrator_;
};

}  // namespace engine
