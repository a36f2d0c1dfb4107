/*
 * Answers questions about the machine from uname, sysconf, a firmware entry and the current Screen
 * size, with fallbacks for missing answers. The model is worked out once and kept, while memory,
 * processor count and orientation are asked afresh per call. SetGraphics and Vibrate change static
 * state shared by the whole program.
 */
#include "engine/services/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine/input/Screen.h"

namespace engine {

namespace {
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}
}  // namespace

std::string DeviceInfo::deviceModel() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    return std::string(u.sysname) + " " + u.machine;
}

const std::string& DeviceInfo::model() {
    static const std::string model = [] {
        utsname u{};
        uname(&u);
        std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
        // FirstLine returns an empty string when the file cannot be opened, so machines without
        // that entry end up here.
        if (product.empty()) product = u.sysname;
        return product + " (" + u.machine + ")";
    }();
    return model;
}

int DeviceInfo::systemMemorySize() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Multiplied as long long because a 32-bit long would overflow: 4194304 pages of 4096 bytes
    // make 16384 MB.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

int DeviceInfo::processorCount() {
    const unsigned n = std::thread::hardware_concurrency();
    // The library may return 0 when it cannot tell.
    return n ? static_cast<int>(n) : 1;
}

DeviceOrientation DeviceInfo::orientation() {
    // A square screen counts as portrait.
    return Screen::height() >= Screen::width() ? DeviceOrientation::Portrait
                                               : DeviceOrientation::LandscapeLeft;
}

void DeviceInfo::SetGraphics(std::string name, std::string vendor, std::string version, int memoryMb) {
    graphicsDeviceName_ = std::move(name);
    graphicsDeviceVendor_ = std::move(vendor);
    graphicsDeviceVersion_ = std::move(version);
    graphicsMemorySize_ = memoryMb;
}

void DeviceInfo::Vibrate() {
    ++vibrateRequests_;
    // Calling an empty std::function would throw.
    if (vibrator_) vibrator_();
}

}  // namespace engine
