#pragma once
// Facts about the application and the machine it runs on, for feedback mails and log lines.
// The renderer fills in the graphics facts once it has a device; until then they read as the
// null device's.
#include <string>

namespace engine {

class DeviceInfo {
public:
    static const std::string& productName() { return productName_; }
    static void productName(std::string v) { productName_ = std::move(v); }
    static const std::string& version() { return version_; }
    static void version(std::string v) { version_ = std::move(v); }

    // "Linux x86_64": the system and the machine kind: no host or user names.
    static std::string deviceModel();
    // Physical memory in megabytes (0 when the system will not say).
    static int systemMemorySize();

    static int graphicsMemorySize() { return graphicsMemorySize_; }
    static const std::string& graphicsDeviceName() { return graphicsDeviceName_; }
    static const std::string& graphicsDeviceVendor() { return graphicsDeviceVendor_; }
    static const std::string& graphicsDeviceVersion() { return graphicsDeviceVersion_; }
    static void SetGraphics(std::string name, std::string vendor, std::string version, int memoryMb);

private:
    static inline std::string productName_ = "Throng";
    static inline std::string version_ = "0.1.0";
    static inline int graphicsMemorySize_ = 0;
    static inline std::string graphicsDeviceName_ = "Null Device";
    static inline std::string graphicsDeviceVendor_ = "";
    static inline std::string graphicsDeviceVersion_ = "";
};

}  // namespace engine
