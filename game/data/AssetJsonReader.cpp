/*
 * Parses JSON text and copies its values into typed outputs, checking kind and range before each
 * write. Fields checks the outer object and hands back the inner one, whose members ReadFields
 * passes to the Read overload that fits their type. A failed check on a parsed value ends in Fail,
 * which overwrites the single stored message, so callers must stop at the first false to keep it.
 * A failed Read leaves its own output untouched, but values read before it stay written.
 */
#include "game/data/AssetJsonReader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

// "{text, number}," for every value of an enum's list, as ReadEnum takes its choices.
#define THRONG_ASSET_ENUM_CHOICE_(name, ...) \
    {THRONG_ENUM_TEXT(name, __VA_ARGS__), static_cast<std::int32_t>(name)},

namespace game {

namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

std::optional<AssetJson> AssetJsonReader::ParseText(const std::string& text, const std::string& file,
                                                    std::string& error) {
    try {
        // The arguments after the text mean no callback, exceptions on, comments ignored. With
        // exceptions off, bad text would yield a discarded value and never reach the catch.
        return AssetJson::parse(text, nullptr, true, true);
    } catch (const AssetJson::exception& e) {
        error = file + ": not valid JSON: " + e.what();
        return std::nullopt;
    }
}

std::optional<AssetJson> AssetJsonReader::ParseFile(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.generic_string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts no characters, which only sets the failbit of text; str() is then
    // empty and ParseText reports it as invalid JSON.
    text << in.rdbuf();
    return ParseText(text.str(), path.generic_string(), error);
}

// "gameConfig" and "_easyStage" give "gameConfig._easyStage"; an empty path is the root and adds
// no dot.
std::string AssetJsonReader::Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// "list" and 2 give "list[2]".
std::string AssetJsonReader::Join(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string AssetJsonReader::Describe(const AssetJson& j) {
    std::string text = j.dump();
    // 37 bytes plus three dots keep the excerpt at 40 or less; a long string loses its closing
    // quote this way.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (j.type()) {
        case AssetJson::value_t::null:
            return "null";
        case AssetJson::value_t::object:
            return "an object";
        case AssetJson::value_t::array:
            return "a list";
        case AssetJson::value_t::string:
            return "a string (" + text + ")";
        case AssetJson::value_t::boolean:
            return "a boolean (" + text + ")";
        // Signed, unsigned and floating numbers are separate kinds in the library, and all three
        // land here.
        default:
            return "a number (" + text + ")";
    }
}

bool AssetJsonReader::Fail(const std::string& path, const std::string& problem) {
    // An empty path stands for the whole document, so the message is then just the file and the
    // problem.
    error_ = file_ + ": " + (path.empty() ? std::string() : path + ": ") + problem;
    return false;
}

// The result points into doc or at a static object, so doc must outlive its use. Unknown keys are
// looked for first, so a stray key is reported even when the type is wrong too.
const AssetJson* AssetJsonReader::Fields(const AssetJson& doc, std::string_view type) {
    // Static because its address is returned.
    static const AssetJson empty = AssetJson::object();
    if (!doc.is_object()) {
        Fail("", "expected an object with \"type\" and \"fields\", got " + Describe(doc));
        return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "type" && it.key() != "fields") {
            Fail(it.key(), "no such key (a data asset has \"type\" and \"fields\")");
            return nullptr;
        }
    auto t = doc.find("type");
    if (t == doc.end() || !t->is_string()) {
        Fail("type", "needs the asset type's name, " + Quote(type));
        return nullptr;
    }
    if (t->get<std::string>() != type) {
        // dump() already puts quotes round the string, so only the expected type needs Quote.
        Fail("type", "the asset is a " + t->dump() + ", not a " + Quote(type));
        return nullptr;
    }
    auto f = doc.find("fields");
    if (f == doc.end()) return &empty;
    if (!ExpectObject(*f, "fields")) return nullptr;
    return &*f;
}

bool AssetJsonReader::ExpectObject(const AssetJson& j, const std::string& path) {
    return j.is_object() || Fail(path, "expected an object, got " + Describe(j));
}

bool AssetJsonReader::ExpectArray(const AssetJson& j, const std::string& path) {
    return j.is_array() || Fail(path, "expected a list, got " + Describe(j));
}

bool AssetJsonReader::Read(const AssetJson& j, const std::string& path, int& out) {
    // 3.0 is stored as a floating number, so it is refused here although its value is whole.
    if (!j.is_number_integer()) return Fail(path, "expected a whole number, got " + Describe(j));
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
    // compared in its own type: 2147483648 fails the first test, -2147483649 the second. This has
    // to come before get<int>(), which converts without a range check.
    if (j.is_number_unsigned()
            ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
            : (j.get<std::int64_t>() < std::numeric_limits<int>::min() ||
               j.get<std::int64_t>() > std::numeric_limits<int>::max()))
        return Fail(path, "expected a 32-bit whole number, got " + Describe(j));
    out = j.get<int>();
    return true;
}

bool AssetJsonReader::Read(const AssetJson& j, const std::string& path, std::int64_t& out) {
    // A signed value already fits; only an unsigned one above 9223372036854775807 has to be turned
    // away.
    if (!j.is_number_integer() ||
        (j.is_number_unsigned() &&
         j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
        return Fail(path, "expected a whole number, got " + Describe(j));
    out = j.get<std::int64_t>();
    return true;
}

bool AssetJsonReader::Read(const AssetJson& j, const std::string& path, float& out) {
    if (!j.is_number()) return Fail(path, "expected a number, got " + Describe(j));
    const double v = j.get<double>();
    // Tested after narrowing: 1e39 is finite as a double but too large for a float.
    if (!std::isfinite(static_cast<float>(v)))
        return Fail(path, "expected a number a float can hold, got " + Describe(j));
    out = static_cast<float>(v);
    return true;
}

bool AssetJsonReader::Read(const AssetJson& j, const std::string& path, bool& out) {
    if (!j.is_boolean()) return Fail(path, "expected true or false, got " + Describe(j));
    out = j.get<bool>();
    return true;
}

bool AssetJsonReader::Read(const AssetJson& j, const std::string& path, NetString& out) {
    // Null is a valid value here and clears the text, which keeps it distinct from "". The
    // std::string overload has no such state and refuses null.
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) return Fail(path, "expected a text, got " + Describe(j));
    out = j.get<std::string>();
    return true;
}

bool AssetJsonReader::Read(const AssetJson& j, const std::string& path, std::string& out) {
    if (!j.is_string()) return Fail(path, "expected a text, got " + Describe(j));
    out = j.get<std::string>();
    return true;
}

bool AssetJsonReader::ReadEnum(const AssetJson& j, const std::string& path, std::int32_t& out,
                               std::initializer_list<std::pair<const char*, std::int32_t>> names) {
    std::string choices;
    for (const auto& [name, value] : names) {
        // The kind is tested first because get<std::string>() throws on anything but a string.
        if (j.is_string() && j.get<std::string>() == name) {
            out = value;
            return true;
        }
        // Grows with each name that did not match, so the list is complete by the time the final
        // Fail uses it.
        choices += (choices.empty() ? "" : ", ") + Quote(name);
    }
    // A number is taken as it stands, named or not, as a save takes it.
    if (j.is_number_integer()) {
        // Going through the int overload applies the 32-bit check and its message.
        int v = 0;
        if (!Read(j, path, v)) return false;
        out = v;
        return true;
    }
    return Fail(path, "expected one of " + choices + " (or its number), got " + Describe(j));
}

// The macro turns the enum's own list into the name and number pairs, so a value added there is
// readable with no change here. The result may hold a number that has no named value.
bool AssetJsonReader::Read(const AssetJson& j, const std::string& path, UnlockType& out) {
    using enum UnlockType;
    std::int32_t v = 0;
    if (!ReadEnum(j, path, v, {THRONG_UNLOCK_TYPES(THRONG_ASSET_ENUM_CHOICE_)})) return false;
    out = static_cast<UnlockType>(v);
    return true;
}

bool AssetJsonReader::Read(const AssetJson& j, const std::string& path, RebornType& out) {
    using enum RebornType;
    std::int32_t v = 0;
    if (!ReadEnum(j, path, v, {THRONG_REBORN_TYPES(THRONG_ASSET_ENUM_CHOICE_)})) return false;
    out = static_cast<RebornType>(v);
    return true;
}

bool AssetJsonReader::Read(const AssetJson& j, const std::string& path, RebornBy& out) {
    using enum RebornBy;
    std::int32_t v = 0;
    if (!ReadEnum(j, path, v, {THRONG_REBORN_BY(THRONG_ASSET_ENUM_CHOICE_)})) return false;
    out = static_cast<RebornBy>(v);
    return true;
}

}  // namespace game
