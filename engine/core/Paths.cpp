/*
 * Works out two folders on demand and keeps each in a shared variable, where an empty path means
 * not chosen yet. A path that was set wins over the environment, which is read only while the
 * variable is empty. Reset empties both.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

#ifndef THRONG_DEFAULT_CONTENT_DIR
#define THRONG_DEFAULT_CONTENT_DIR "content"
#endif

namespace engine {

namespace {
std::filesystem::path g_data;
std::filesystem::path g_content;
bool g_dataReady = false;

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "throng";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "throng";
    return std::filesystem::current_path() / "throng-data";
}
}  // namespace

std::filesystem::path Paths::PersistentDataPath() {
    if (g_data.empty()) g_data = DefaultDataDir();
    if (!g_dataReady) {
        std::error_code ec;
        std::filesystem::create_directories(g_data, ec);
        if (ec) Log::Error("Cannot create the data folder " + g_data.string() + ": " + ec.message());
        // Set even when creation failed, so the error is logged once per chosen folder and callers
        // still get the path.
        g_dataReady = true;
    }
    return g_data;
}

void Paths::SetPersistentDataPath(const std::filesystem::path& dir) {
    g_data = dir;
    // The new folder is created by the next PersistentDataPath call, not here.
    g_dataReady = false;
}

std::filesystem::path Paths::ContentDir() {
    if (g_content.empty()) {
        if (const char* env = std::getenv("THRONG_CONTENT_DIR"); env && *env)
            g_content = env;
        else
            g_content = THRONG_DEFAULT_CONTENT_DIR;
    }
    return g_content;
}

void Paths::SetContentDir(const std::filesystem::path& dir) { g_content = dir; }

void Paths::Reset() {
    g_data.clear();
    g_content.clear();
    g_dataReady = false;
}

}  // namespace engine
