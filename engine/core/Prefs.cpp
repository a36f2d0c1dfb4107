/*
 * Keeps typed preferences in one in-memory map, filled from a JSON file on first use and written
 * back only by Save. Reads, writes and deletes call Load first, so an edit cannot land in a map
 * that a later first load would wipe. Edits mark the store dirty; a successful Save or a Reload
 * clears the mark.
 */
#include "engine/core/Prefs.h"

#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
using Value = std::variant<int, float, std::string>;
struct Store {
    bool loaded = false;
    bool dirty = false;
    std::map<std::string, Value> values;
};
Store& S() {
    static Store s;
    return s;
}

std::filesystem::path FilePath() { return Paths::PersistentDataPath() / Prefs::fileName; }

void Load() {
    Store& s = S();
    if (s.loaded) return;
    // Set before the read, so a missing or damaged file is not tried again on every call. Only
    // Reload allows another read.
    s.loaded = true;
    s.values.clear();
    s.dirty = false;
    std::string err;
    auto text = ReadWholeFile(FilePath(), &err);
    if (!text) return;  // first launch: nothing saved yet
    try {
        auto j = nlohmann::json::parse(*text);
        const auto& entries = j.at("entries");
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const auto& e = it.value();
            const std::string type = e.at("type").get<std::string>();
            if (type == "int")
                s.values[it.key()] = e.at("value").get<int>();
            else if (type == "float")
                s.values[it.key()] = e.at("value").get<float>();
            else if (type == "string")
                s.values[it.key()] = e.at("value").get<std::string>();
            else
                throw std::runtime_error("unknown type \"" + type + "\" for key \"" + it.key() + "\"");
        }
    } catch (const std::exception& e) {
        // Entries taken before the failure are dropped too, so the store never holds half a file.
        s.values.clear();
        Log::Warning("[Prefs] " + FilePath().string() + " is damaged and reads as empty: " + e.what());
    }
}

template <class T>
T Get(const std::string& key, T def) {
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end()) return def;
    // Types are not converted: after SetInt("hp", 3), GetFloat("hp", 1.0f) returns 1.0, while
    // HasKey still says true.
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;  // stored under another type
}

void Set(const std::string& key, Value v) {
    Load();
    S().values[key] = std::move(v);
    S().dirty = true;
}
}  // namespace

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }
int Prefs::GetInt(const std::string& key, int def) { return Get<int>(key, def); }
void Prefs::SetFloat(const std::string& key, float value) { Set(key, value); }
float Prefs::GetFloat(const std::string& key, float def) { return Get<float>(key, def); }
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    return Get<std::string>(key, def);
}

bool Prefs::HasKey(const std::string& key) {
    Load();
    return S().values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
    Load();
    // erase returns the number removed, so deleting an absent key does not mark the store dirty.
    if (S().values.erase(key)) S().dirty = true;
}

void Prefs::DeleteAll() {
    Load();
    S().values.clear();
    S().dirty = true;
}

bool Prefs::Save() {
    Load();
    nlohmann::json entries = nlohmann::json::object();
    for (auto& [k, v] : S().values) {
        nlohmann::json e;
        // Just one of these three tests matches, and the type tag it writes tells Load which
        // alternative to restore.
        if (auto* i = std::get_if<int>(&v)) e = {{"type", "int"}, {"value", *i}};
        if (auto* f = std::get_if<float>(&v)) e = {{"type", "float"}, {"value", *f}};
        if (auto* t = std::get_if<std::string>(&v)) e = {{"type", "string"}, {"value", *t}};
        entries[k] = e;
    }
    nlohmann::json doc = {{"version", 1}, {"entries", entries}};
    std::string err;
    // With the replace handler, invalid UTF-8 in a text becomes the replacement character; the
    // default handler would throw.
    if (!WriteFileAtomic(FilePath(), doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace),
                         &err)) {
        Log::Error("[Prefs] cannot save: " + err);
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the edits marked as unsaved.
    S().dirty = false;
    return true;
}

void Prefs::Reload() {
    // Unsaved edits are lost here.
    S().loaded = false;
    S().values.clear();
    S().dirty = false;
}

bool Prefs::dirty() { return S().dirty; }

}  // namespace engine
