// Feeds arbitrary bytes to the preferences as their file on disk, read the way a launch reads it.
// Besides crashes: a file that loads must save and load again to the same values.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

namespace {
std::filesystem::path g_file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::ConsoleEnabled(false);
    // In memory where there is a memory file system: every save flushes to disk.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    const auto dir = base / ("throng-prefs-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Paths::SetPersistentDataPath(dir);
    g_file = dir / engine::Prefs::fileName;
    std::atexit([] { std::filesystem::remove_all(g_file.parent_path()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Prefs::Reload();
    const bool any = engine::Prefs::HasKey("Music") || engine::Prefs::HasKey("debug");
    const int music = engine::Prefs::GetInt("Music", -7);
    const float volume = engine::Prefs::GetFloat("Volume", -7.0f);
    const std::string name = engine::Prefs::GetString("debug", "none");
    engine::Prefs::SetInt("fuzz.touched", 1);
    if (!engine::Prefs::Save()) return 0;
    engine::Prefs::Reload();
    if (engine::Prefs::GetInt("fuzz.touched") != 1) std::abort();
    if ((engine::Prefs::HasKey("Music") || engine::Prefs::HasKey("debug")) != any) std::abort();
    if (engine::Prefs::GetInt("Music", -7) != music) std::abort();
    const float again = engine::Prefs::GetFloat("Volume", -7.0f);
    if (again != volume && !(again != again && volume != volume)) std::abort();  // NaN stays NaN
    if (engine::Prefs::GetString("debug", "none") != name) std::abort();
    return 0;
}
