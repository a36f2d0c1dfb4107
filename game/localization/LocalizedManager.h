#pragma once
// Texts by key in the player's language. Each language is one JSON table in the content folder,
// "localization/<code>.json", mapping keys to texts. A key the current language lacks falls back
// to English; a key no table has reads as the key itself (so a missing text shows up on screen
// instead of a blank). Either gap is reported once per key.
//
//   status.text(LocalizedManager::Key("base_Loading"));
//   level.text(LocalizedManager::Format("base_Level", {"3"}));   // "LEVEL {0}" -> "LEVEL 3"
//   LocalizedManager::language("fr");   // kept in the preferences for the next launch
#include <initializer_list>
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

    // Every text a table holds under this key is the language's own name ("Français").
    static constexpr const char* kNameKey = "base_LanguageName";

    static std::string Key(const std::string& key);
    // The text of `key` with "{0}", "{1}"... replaced by the arguments; the order of the
    // pieces is the translation's own ("{0} est verrouillé !").
    static std::string Format(const std::string& key, std::initializer_list<std::string> args);
    static bool HasKey(const std::string& key);
    // Upper case that also raises the accented letters of the shipped languages ("récord" ->
    // "RÉCORD"); a byte-wise upper case would leave them small.
    static std::string Upper(const std::string& text);

    // The current language's code; from the preferences, else English.
    static const std::string& language();
    // Switches to a language that has a table (returns false, and keeps the current one, for
    // any other), stores the choice and tells OnLanguageChanged.
    static bool language(const std::string& code);
    // The codes of every table in the content folder, in name order.
    static std::vector<std::string> Languages();
    // A language's name in that language, for the language choice; the code when its table has none.
    static std::string NameOf(const std::string& code);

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
