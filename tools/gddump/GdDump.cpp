/*
 * Turns save files into JSON in two layers: the raw records of the stream, then the typed game
 * data read from the same graph. Run parses each file into a graph, hands it to StreamToJson, and
 * then tries to convert it for GameDataToJson. References between records are written as ids and
 * not followed, so objects that point at each other cannot cause endless recursion. A file that
 * cannot be opened or parsed yields only an error line, while a sound stream that is no game save
 * still yields its records. In each of these cases Run goes on to the next file.
 */
#include "tools/gddump/GdDump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>

#include "engine/nrbf/Reader.h"
#include "game/data/GameDataSerializer.h"

namespace gddump {

namespace nrbf = engine::nrbf;
using nlohmann::json;

namespace {

// The shortest decimal that reads back as the same float, so 0.1f prints as 0.1.
json Float(float v) {
    // JSON has no literal for these values and the library would write them as null, so they
    // become strings that can still be told apart.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char text[32];
    // to_chars writes no terminator and strtod needs one. The shortest form of a float is well
    // under 32 characters, so there is room to add it.
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    *end = '\0';
    // Parsing the short text as a double is what keeps the output short: widening 0.1f directly
    // would print as 0.10000000149011612.
    return std::strtod(text, nullptr);
}

// Needs no detour through text as Float does, because the JSON library stores doubles as they are.
// Only the values JSON cannot express are turned into strings.
json Double(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

// Keeps a null string apart from an empty one: the first becomes JSON null, the second "".
json String(const game::NetString& s) { return s ? json(*s) : json(nullptr); }

// Encodes one code point as one to four bytes, the lead byte carrying the top bits and each
// following byte six more. 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC. A lone surrogate such
// as 0xD800 would give ED A0 80, which is not valid UTF-8; the replace mode of the dump in Run
// deals with that.
std::string Utf8(std::uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
    return out;
}

// Picks the reading of the stored value that suits its type, since the raw bits alone do not say
// whether they hold a sign, a fraction or a character.
json PrimitiveValue(const nrbf::Primitive& p) {
    switch (p.type) {
        case nrbf::PrimitiveType::Boolean:
            return p.AsBool();
        // Unsigned types take the raw bits as they are, so a UInt64 above the signed 64-bit range
        // does not come out negative.
        case nrbf::PrimitiveType::Byte:
        case nrbf::PrimitiveType::UInt16:
        case nrbf::PrimitiveType::UInt32:
        case nrbf::PrimitiveType::UInt64:
            return p.bits;
        case nrbf::PrimitiveType::Single:
            return Float(p.AsSingle());
        case nrbf::PrimitiveType::Double:
            return Double(p.AsDouble());
        case nrbf::PrimitiveType::Char:
            return Utf8(static_cast<std::uint32_t>(p.bits));
        case nrbf::PrimitiveType::Decimal:
            return p.decimal;
        // Bits of 0x4000000000000005, for example, come out as ticks 5 and kind 1.
        case nrbf::PrimitiveType::DateTime:
            // Ticks in the low 62 bits, the kind (unspecified, UTC, local) in the top two.
            return json{{"ticks", static_cast<std::int64_t>(p.bits & 0x3fffffffffffffffULL)},
                        {"kind", p.bits >> 62}};
        // Types without a case of their own, the signed integers among them, are read as signed so
        // that negative values keep their sign.
        default:
            return p.AsInt64();
    }
}

// A reference gives only the id, to be looked up among the "id" fields that ObjectToJson writes. A
// primitive carries its type name along, because a Byte 5 and an Int32 5 would otherwise look the
// same.
json Value(const nrbf::Value& v) {
    if (std::holds_alternative<nrbf::Null>(v)) return nullptr;
    if (const auto* r = std::get_if<nrbf::Ref>(&v)) return json{{"ref", r->id}};
    const auto& p = std::get<nrbf::Primitive>(v);
    return json{{"type", nrbf::Name(p.type)}, {"value", PrimitiveValue(p)}};
}

// Adds the further fields only for the kinds that use them, so a missing key means that it does
// not apply. Only Class names a library; a SystemClass has just its class name.
json Type(const nrbf::MemberType& t) {
    json j{{"binary", nrbf::Name(t.binary)}};
    if (t.binary == nrbf::BinaryType::Primitive || t.binary == nrbf::BinaryType::PrimitiveArray)
        j["primitive"] = nrbf::Name(t.primitive);
    if (t.binary == nrbf::BinaryType::SystemClass || t.binary == nrbf::BinaryType::Class)
        j["class"] = t.className;
    if (t.binary == nrbf::BinaryType::Class) j["library"] = t.library;
    return j;
}

json ObjectToJson(const nrbf::Object& o) {
    json j{{"id", o.id}, {"offset", o.offset}};
    if (const auto* c = std::get_if<nrbf::ClassObject>(&o.body)) {
        j["kind"] = "class";
        j["class"] = c->info->name;
        // An empty library name is written as null, to mark a class that names no library.
        j["library"] = c->info->library.empty() ? json(nullptr) : json(c->info->library);
        j["valueType"] = c->valueType;
        json members = json::array();
        // Values, names and types are parallel lists joined by index, so the class info must hold
        // at least as many names and types as the object has values.
        for (std::size_t i = 0; i < c->values.size(); ++i)
            members.push_back(json{{"name", c->info->memberNames[i]},
                                   {"type", Type(c->info->memberTypes[i])},
                                   {"value", Value(c->values[i])}});
        j["members"] = std::move(members);
    } else if (const auto* s = std::get_if<nrbf::StringObject>(&o.body)) {
        j["kind"] = "string";
        j["text"] = s->text;
    } else {
        // What is neither class nor string must be an array; std::get throws if the body holds
        // anything else.
        const auto& a = std::get<nrbf::ArrayObject>(o.body);
        j["kind"] = "array";
        j["record"] = nrbf::Name(a.record);
        j["arrayType"] = nrbf::Name(a.arrayType);
        j["lengths"] = a.lengths;
        j["lowerBounds"] = a.lowerBounds;
        j["elementType"] = Type(a.elementType);
        // Elements are written as one flat list whatever the rank; the lengths and lower bounds
        // above tell a reader the shape.
        json elements = json::array();
        for (const nrbf::Value& v : a.elements) elements.push_back(Value(v));
        j["elements"] = std::move(elements);
    }
    return j;
}

// The keys repeat the field names letter for letter, leading underscores included, so the output
// can be searched by the names used in code. The JSON type sorts its keys, so the order here does
// not show in the output. A field added to UserData appears only once it is added here too.
json UserToJson(const game::UserData& u) {
    return json{
        {"live", u.live},
        {"liveCountDown", u.liveCountDown},
        {"latencyUser", Float(u.latencyUser)},
        {"level", u.level},
        {"rewardStep", u.rewardStep},
        {"rewardCount", u.rewardCount},
        {"lastTimeUpdate", String(u.lastTimeUpdate)},
        {"fistTimeOpen", String(u.fistTimeOpen)},
        {"_isRemovedAds", u._isRemovedAds},
        {"_scaleCoin", Float(u._scaleCoin)},
        {"_limitedDateTime", u._limitedDateTime},
        {"limitedPassTimeCountDown", Double(u.limitedPassTimeCountDown)},
        {"coin", u.coin},
        {"totalCoinEarn", u.totalCoinEarn},
        {"totalCoinSpend", u.totalCoinSpend},
        {"diamond", u.diamond},
        {"totalDiamondEarn", u.totalDiamondEarn},
        {"totalDiamondSpend", u.totalDiamondSpend},
        {"star", u.star},
        {"totalStarEarn", u.totalStarEarn},
        {"totalStarSpend", u.totalStarSpend},
        {"totalStageUnlocked", u.totalStageUnlocked},
        {"totalPurchased", u.totalPurchased},
        {"versionInstall", u.versionInstall},
        {"versionCurrent", u.versionCurrent},
        {"session", u.session},
        {"totalPlay", u.totalPlay},
        {"totalWin", u.totalWin},
        {"winStreak", u.winStreak},
        {"loseStreak", u.loseStreak},
        {"totalTimePlay", u.totalTimePlay},
        {"totalAdInterstitial", u.totalAdInterstitial},
        {"totalAdRewarded", u.totalAdRewarded},
        {"totalAdBanner", u.totalAdBanner},
        {"abTesting", String(u.abTesting)},
        {"source", String(u.source)},
        {"id", String(u.id)},
        {"email", String(u.email)},
        {"name", String(u.name)},
    };
}

// Follows the same rules as UserToJson. The two enums are cast to integers, so a stored value that
// has no enumerator still prints as its number.
json StageToJson(const game::StageSaveData& s) {
    return json{
        {"processIndex", s.processIndex},
        {"totalPlay", s.totalPlay},
        {"star", s.star},
        {"process", s.process},
        {"score", s.score},
        {"combo", s.combo},
        {"time", Float(s.time)},
        {"totalTimePlay", s.totalTimePlay},
        {"totalRestart", s.totalRestart},
        {"totalReborn", s.totalReborn},
        {"totalPass", s.totalPass},
        {"totalFail", s.totalFail},
        {"totalComplete", s.totalComplete},
        {"unlockBy", static_cast<std::int32_t>(s.unlockBy)},
        {"name", String(s.name)},
        {"id", String(s.id)},
        {"idThumb", String(s.idThumb)},
        {"index", s.index},
        {"description", String(s.description)},
        {"unlockType", static_cast<std::int32_t>(s.unlockType)},
        {"unlockPrice", s.unlockPrice},
        {"isUnlocked", s.isUnlocked},
        {"isSelected", s.isSelected},
        {"count", s.count},
        {"countHit", s.countHit},
        {"unlockPay", s.unlockPay},
    };
}

void Complain(std::ostream& err, const std::string& file, const std::string& what) {
    err << "gddump: " << file << ": " << what << "\n";
}

}  // namespace

// Writes the objects in the order the graph gives them, not nested under the root; a reader starts
// at "root" and follows the ids.
json StreamToJson(const nrbf::Graph& graph) {
    json libraries = json::array();
    for (const auto& [id, name] : graph.libraries) libraries.push_back(json{{"id", id}, {"name", name}});
    json objects = json::array();
    for (const nrbf::Object& o : graph.objects()) objects.push_back(ObjectToJson(o));
    return json{{"root", graph.rootId},
                {"end", graph.endOffset},
                {"libraries", std::move(libraries)},
                {"objects", std::move(objects)}};
}

// A save without user data gives null for "user", and one without stages gives an empty list.
json GameDataToJson(const game::GameData& data) {
    json stages = json::array();
    for (const game::StageSaveData& s : data.stages) stages.push_back(StageToJson(s));
    return json{{"user", data.user ? UserToJson(*data.user) : json(nullptr)}, {"stages", std::move(stages)}};
}

int Run(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    // Once set to 1 it stays so: a good file after a bad one does not clear the failure.
    int code = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            Complain(err, file, "cannot be opened");
            code = 1;
            continue;
        }
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        nrbf::Graph graph;
        try {
            graph = nrbf::Read(bytes);
        } catch (const nrbf::FormatError& e) {
            Complain(err, file, std::string("damaged: ") + e.what());
            code = 1;
            continue;
        }
        json doc{{"file", file}, {"size", bytes.size()}};
        json stream = StreamToJson(graph);
        // What lies behind the end of the stream: a file of 1000 bytes whose stream ends at 990
        // has 10 trailing bytes. They are reported as a number and are not treated as damage.
        stream["trailingBytes"] = static_cast<std::int64_t>(bytes.size()) - graph.endOffset;
        doc["stream"] = std::move(stream);
        try {
            doc["gameData"] = GameDataToJson(game::GameDataSerializer::FromGraph(graph));
        } catch (const nrbf::FormatError& e) {
            // A sound stream that is not one of our saves: show what it holds and say why.
            doc["gameData"] = nullptr;
            doc["gameDataError"] = json{{"offset", e.offset()}, {"message", e.detail()}};
            Complain(err, file, std::string("not a GameData save: ") + e.what());
            code = 1;
        }
        // Written in one go after both conversions, so a file given up on above leaves no half
        // document in the output. Without the replace mode, a string holding invalid UTF-8 would
        // make dump throw, and nothing here catches that.
        out << doc.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    }
    return code;
}

}  // namespace gddump
