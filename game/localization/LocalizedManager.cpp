/*
 * Looks texts up by key in tables that are read from disk on first use and then kept in memory.
 * Lookups resolve the current language first, from the preferences if none is set yet, then try
 * its table and after it the English one. The tables, the language and the set of reported gaps
 * are static state shared by all callers, with no locking, and Reload empties all three.
 */
#include "game/localization/LocalizedManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

namespace game {

namespace {
std::filesystem::path TablePath(const std::string& code) {
    return engine::Paths::ContentDir() / LocalizedManager::kFolder / (code + ".json");
}

// Codes are file names: letters, digits, '-' and '_' only, so a stored value cannot point elsewhere.
bool ValidCode(const std::string& code) {
    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for bytes above 0x7F.
    return !code.empty() && code.size() <= 16 && std::all_of(code.begin(), code.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}
}  // namespace

// Returns the table for a code, reading its file on the first request. The reference stays valid
// while other tables are added, because std::map does not move its elements; HasKey and Key rely
// on this when they hold two tables at once. Reload ends its life.
const LocalizedManager::Table& LocalizedManager::TableOf(const std::string& code) {
    Table& table = tables_[code];
    if (table.loaded) return table;
    // Set before reading, so a missing or damaged file is tried and reported once, then stays an
    // empty table until Reload.
    table.loaded = true;
    if (!ValidCode(code)) return table;
    std::string error;
    auto text = engine::ReadWholeFile(TablePath(code), &error);
    if (!text) {
        engine::Log::Warning("[LocalizedManager] no texts for \"" + code + "\": " + error);
        return table;
    }
    try {
        // The last two arguments make a syntax error throw and allow comments in the table. Values
        // that are not strings are skipped.
        const auto j = nlohmann::json::parse(*text, nullptr, true, true);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.value().is_string()) table.texts[it.key()] = it.value().get<std::string>();
    } catch (const std::exception& e) {
        // Drops entries read before the failure, so a damaged table counts as empty and cannot be
        // chosen as a language.
        table.texts.clear();
        engine::Log::Warning("[LocalizedManager] " + TablePath(code).string() + " is damaged: " + e.what());
    }
    return table;
}

const std::string& LocalizedManager::language() {
    if (language_.empty()) {
        std::string stored = engine::Prefs::GetString(kPrefsKey, kDefaultLanguage);
        // A stored code whose table is gone or empty gives way to English for this run; the
        // preference itself is not rewritten.
        language_ = ValidCode(stored) && !TableOf(stored).texts.empty() ? stored : kDefaultLanguage;
    }
    return language_;
}

bool LocalizedManager::language(const std::string& code) {
    if (!ValidCode(code) || TableOf(code).texts.empty()) {
        engine::Log::Warning("[LocalizedManager] there is no language \"" + code + "\"");
        return false;
    }
    // The old language must be resolved before the new code is stored. While language_ is empty,
    // language() reads the preference, so after SetString it would return the new code and the
    // change would go unannounced.
    const bool changed = code != language();
    language_ = code;
    engine::Prefs::SetString(kPrefsKey, code);
    engine::Prefs::Save();
    if (changed) OnLanguageChanged.Invoke(language_);
    return true;
}

std::vector<std::string> LocalizedManager::Languages() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code passed, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(engine::Paths::ContentDir() / kFolder, ec))
        if (e.path().extension() == ".json" && ValidCode(e.path().stem().string()))
            out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool LocalizedManager::HasKey(const std::string& key) {
    const Table& current = TableOf(language());
    if (current.texts.count(key)) return true;
    return TableOf(kDefaultLanguage).texts.count(key) > 0;
}

std::string LocalizedManager::Key(const std::string& key) {
    const Table& current = TableOf(language());
    if (auto it = current.texts.find(key); it != current.texts.end()) return it->second;
    const Table& fallback = TableOf(kDefaultLanguage);
    if (auto it = fallback.texts.find(key); it != fallback.texts.end()) {
        // Readable, but not in the player's language: the translator needs to hear of it.
        if (warned_.insert(language_ + ":" + key).second)
            engine::Log::Warning("[LocalizedManager] \"" + language_ + "\" has no text for key \"" + key +
                                 "\"; showing English");
        return it->second;
    }
    if (warned_.insert(key).second)
        engine::Log::Warning("[LocalizedManager] missing text for key \"" + key + "\"");
    // The key is inserted bare here, while the fallback above uses "language:key", so the two
    // kinds of gap are reported independently.
    return key;
}

std::string LocalizedManager::Format(const std::string& key, std::initializer_list<std::string> args) {
    const std::string text = Key(key);
    const std::vector<std::string> values(args);
    // One pass, so an argument that itself reads "{1}" is shown as it is.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a single digit between braces counts, so "{10}" is copied as text, and so is an
        // index with no argument. The length check keeps both look-ahead reads inside the string.
        if (text[i] == '{' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
            text[i + 2] == '}') {
            const auto index = static_cast<std::size_t>(text[i + 1] - '0');
            if (index < values.size()) {
                out += values[index];
                // Two here and one from the loop step over the three characters of the
                // placeholder.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string LocalizedManager::Upper(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            out[i] = static_cast<char>(std::toupper(c));
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00E0..U+00FE are the small letters of U+00C0..U+00DE, but for the sign U+00F7.
            const auto next = static_cast<unsigned char>(out[i + 1]);
            // In UTF-8 "é" is C3 A9, and A9 - 20 = 89 gives C3 89, "É". The range stops before BF,
            // "ÿ", whose capital lies outside this block.
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
            // Steps over the second byte, which belongs to the letter just handled. Other
            // multi-byte characters pass through unchanged.
            ++i;
        }
    }
    return out;
}

std::string LocalizedManager::NameOf(const std::string& code) {
    const Table& table = TableOf(code);
    auto it = table.texts.find(kNameKey);
    return it != table.texts.end() ? it->second : code;
}

// Sends no OnLanguageChanged, so labels already on screen keep their text until something
// refreshes them.
void LocalizedManager::Reload() {
    tables_.clear();
    language_.clear();
    warned_.clear();
}

}  // namespace game
