#pragma once
// Reads a data asset's JSON ({"type": "ConfigAsset", "fields": {...}}) into our records, field by
// field, and stops at the first thing wrong with a message that names the file and the field:
//     content/data/ConfigAsset.json: gameConfig._easyStage: expected a whole number, got "many"
// A field left out keeps the record's default; a key the record does not have is an error, since
// it is nearly always a misspelt field that would otherwise be silently ignored.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "game/data/AssetJson.h"

#include "game/data/RebornBy.h"
#include "game/data/RebornType.h"
#include "game/data/UnlockType.h"
#include "game/util/NetString.h"

namespace game {

template <class C>
using AssetMember = std::variant<int C::*, std::int64_t C::*, float C::*, bool C::*, NetString C::*,
                                 UnlockType C::*, RebornType C::*, RebornBy C::*>;

// One field of a record as its asset file names it.
template <class C>
struct AssetField {
    std::string_view name;
    AssetMember<C> member;
};

class AssetJsonReader {
public:
    // `file` is how messages name the asset: "content/data/ConfigAsset.json".
    explicit AssetJsonReader(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    const std::string& error() const { return error_; }

    // The "fields" object of a document of the given type (an empty object when it has none), or
    // nullptr after recording why.
    const AssetJson* Fields(const AssetJson& doc, std::string_view type);

    // Records "<file>: <path>: <problem>" and returns false.
    bool Fail(const std::string& path, const std::string& problem);

    bool ExpectObject(const AssetJson& j, const std::string& path);
    bool ExpectArray(const AssetJson& j, const std::string& path);

    bool Read(const AssetJson& j, const std::string& path, int& out);
    bool Read(const AssetJson& j, const std::string& path, std::int64_t& out);
    bool Read(const AssetJson& j, const std::string& path, float& out);
    bool Read(const AssetJson& j, const std::string& path, bool& out);
    bool Read(const AssetJson& j, const std::string& path, NetString& out);
    bool Read(const AssetJson& j, const std::string& path, std::string& out);
    bool Read(const AssetJson& j, const std::string& path, UnlockType& out);
    bool Read(const AssetJson& j, const std::string& path, RebornType& out);
    bool Read(const AssetJson& j, const std::string& path, RebornBy& out);

    // Every key of `obj` must be one of `fields` or of `extra` (keys the caller reads itself).
    template <class C, std::size_t N>
    bool ReadFields(const AssetJson& obj, const std::string& path, const AssetField<C> (&fields)[N],
                    C& target, std::initializer_list<std::string_view> extra = {}) {
        if (!ExpectObject(obj, path)) return false;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const AssetField<C>* field = nullptr;
            for (const AssetField<C>& f : fields)
                if (f.name == it.key()) field = &f;
            if (!field) {
                bool known = false;
                for (std::string_view e : extra) known = known || e == it.key();
                if (!known) return Fail(Join(path, it.key()), "no such field");
                continue;
            }
            const std::string at = Join(path, it.key());
            if (!std::visit([&](auto member) { return Read(it.value(), at, target.*member); }, field->member))
                return false;
        }
        return true;
    }

    // Text (with // and /* */ comments allowed) as JSON; nothing, with a message naming the file,
    // when it is not JSON. ParseFile reads the file first.
    static std::optional<AssetJson> ParseText(const std::string& text, const std::string& file,
                                              std::string& error);
    static std::optional<AssetJson> ParseFile(const std::filesystem::path& path, std::string& error);

    static std::string Join(const std::string& path, std::string_view key);
    static std::string Join(const std::string& path, std::size_t index);
    // "a string (\"abc\")", "a number (3.5)", "null", ...: what a value is, for messages.
    static std::string Describe(const AssetJson& j);

private:
    bool ReadEnum(const AssetJson& j, const std::string& path, std::int32_t& out,
                  std::initializer_list<std::pair<const char*, std::int32_t>> names);

    std::string file_;
    std::string error_;
};

}  // namespace game
