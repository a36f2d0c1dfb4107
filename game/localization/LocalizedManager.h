#pragma once
// Texts by key in the player's language. Each language is one JSON table in the content folder,
// "localization/<code>.json", mapping keys to texts. A key the current language lacks falls back
// to English; a key no table has reads as the key itself (so a missing text shows up on screen
// instead of a blank) and is reported once.
//
//   status.text(LocalizedManager::Key("base_Loading"));
//   LocalizedManager::language("fr");   // kept in the preferences for the next launch
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"

namespace game {

class LocalizedManager {
public:
    static constexpr const char* kFolder = "localization";
    static constexpr const char* kDefaultLanguage = "en";
    static constexpr const char* kPrefsKey = "LocalizedManager.language";

    static std::string Key(const std::string& key);
    static bool HasKey(const std::string& key);

    // The current language's code; from the preferences, else English.
    static const std::string& language();
    // Switches to a language that has a table (returns false, and keeps the current one, for
    // any other), stores the choice and tells OnLanguageChanged.
    static bool language(const std::string& code);
    // The codes of every table in the content folder, in name order.
    static std::vector<std::string> Languages();

    static inline engine::Notification<const std::string&> OnLanguageChanged;

    // Forgets the loaded tables and the chosen language (the next call reads them again).
    static void Reload();

private:
    struct Table {
        bool loaded = false;
        std::map<std::string, std::string> texts;
    };
    static const Table& TableOf(const std::string& code);

    static inline std::map<std::string, Table> tables_;
    static inline std::string language_;
    static inline std::set<std::string> warned_;
};

}  // namespace game
