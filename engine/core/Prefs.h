#pragma once
// The key-value preferences: whole numbers, reals and texts by key, kept in prefs.json in the
// persistent data folder. Save writes atomically; a damaged file reads as empty with a warning.
#include <string>

namespace engine {

class Prefs {
public:
    // The file's name inside the data folder.
    static constexpr const char* fileName = "prefs.json";

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file now (the game also saves on quit). Returns false (logged) when it cannot.
    static bool Save();
    // Forgets what is in memory; the next read loads the file again (a restart, for tests).
    static void Reload();
    static bool dirty();
};

}  // namespace engine
