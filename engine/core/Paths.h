#pragma once
// Where the game keeps its files: the persistent data folder (saves, preferences, screenshots)
// and the content folder it reads scenes and assets from.
#include <filesystem>

namespace engine {

class Paths {
public:
    // $XDG_DATA_HOME/throng, else ~/.local/share/throng, or what --data-dir set. Created on first use.
    static std::filesystem::path PersistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& dir);
    // content/ of the source tree by default; the app may point it elsewhere.
    static std::filesystem::path ContentDir();
    static void SetContentDir(const std::filesystem::path& dir);
    // Back to the defaults (for tests).
    static void Reset();
};

}  // namespace engine
