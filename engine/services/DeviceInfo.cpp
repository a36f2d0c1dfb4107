#include "engine/services/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

namespace engine {

std::string DeviceInfo::deviceModel() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    return std::string(u.sysname) + " " + u.machine;
}

int DeviceInfo::systemMemorySize() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

void DeviceInfo::SetGraphics(std::string name, std::string vendor, std::string version, int memoryMb) {
    graphicsDeviceName_ = std::move(name);
    graphicsDeviceVendor_ = std::move(vendor);
    graphicsDeviceVersion_ = std::move(version);
    graphicsMemorySize_ = memoryMb;
}

}  // namespace engine
