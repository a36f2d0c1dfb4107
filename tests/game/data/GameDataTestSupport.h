/*
 * Reads binary and JSON fixtures and compares or fills game records field by field. Each record
 * type has a table pairing a field's JSON name with a pointer to the member, and the comparing and
 * filling templates walk that table, using std::visit to reach the member with its real type. A
 * fixture's bytes can be patched to make damaged input, while its JSON can either be checked
 * against a loaded record or turned into a whole graph for saving. A field left out of a table is
 * not compared between two records, so the tables have to grow with the records.
 */
#pragma once
// Fixtures and field tables for the save tests. The tables are the tests' own, written from the
// records' field lists, so they check the serializer rather than repeat it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/nrbf/Records.h"
#include "game/data/GameData.h"

// Readable values in failure messages.
namespace engine::nrbf {
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print.
inline void PrintTo(const Primitive& p, std::ostream* os) {
    *os << Name(p.type) << "(" << p.AsInt64();
    // The integer view printed above says little about a fraction or a decimal, so these three
    // types add their own value after it.
    if (p.type == PrimitiveType::Single) *os << " = " << p.AsSingle();
    if (p.type == PrimitiveType::Double) *os << " = " << p.AsDouble();
    if (p.type == PrimitiveType::Decimal) *os << " \"" << p.decimal << "\"";
    *os << ")";
}
inline void PrintTo(const Null&, std::ostream* os) { *os << "null"; }
inline void PrintTo(const Ref& r, std::ostream* os) { *os << "ref " << r.id; }
}  // namespace engine::nrbf

namespace gd_test {

using Bytes = std::vector<std::uint8_t>;
using nlohmann::json;

inline Bytes Fixture(const std::string& name) {
    std::ifstream in(std::string(THRONG_FIXTURES_DIR) + "/nrbf/" + name, std::ios::binary);
    // An ASSERT macro cannot be used here because it returns without a value. A missing file
    // therefore records a failure and the function goes on to return empty bytes.
    EXPECT_TRUE(in) << "missing fixture " << name;
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

inline json FixtureJson(const std::string& name) {
    std::ifstream in(std::string(THRONG_FIXTURES_DIR) + "/nrbf/" + name);
    EXPECT_TRUE(in) << "missing fixture " << name;
    // With a missing file there is nothing to parse, so parse throws after the failure above has
    // been recorded, and the test ends there.
    return json::parse(in);
}

// Takes the bytes by value, so the caller's fixture stays as it was. Patched(b, 10, {1, 2})
// changes bytes 10 and 11; at() throws when the patch runs past the end, so the length cannot
// change.
inline Bytes Patched(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> with) {
    for (std::uint8_t v : with) b.at(at++) = v;
    return b;
}

// The member types a table can hold. A new one needs an alternative here and an overload in
// AsJson, and SetFromJson must be able to read it, either through a branch of its own or through
// the general get.
template <class C>
using Ptr = std::variant<int C::*, std::int64_t C::*, float C::*, double C::*, bool C::*,
                         game::NetString C::*, game::UnlockType C::*>;
template <class C>
struct FieldOf {
    const char* name;
    Ptr<C> ptr;
};

using game::StageSaveData;
using game::UserData;

// The names must match the JSON keys letter for letter, odd spellings included, and the number of
// rows is itself compared with the size of the JSON object.
inline const std::vector<FieldOf<UserData>> kUserFields = {
    {"_isRemovedAds", &UserData::_isRemovedAds},
    {"_limitedDateTime", &UserData::_limitedDateTime},
    {"_scaleCoin", &UserData::_scaleCoin},
    {"abTesting", &UserData::abTesting},
    {"coin", &UserData::coin},
    {"diamond", &UserData::diamond},
    {"email", &UserData::email},
    {"fistTimeOpen", &UserData::fistTimeOpen},
    {"id", &UserData::id},
    {"lastTimeUpdate", &UserData::lastTimeUpdate},
    {"latencyUser", &UserData::latencyUser},
    {"level", &UserData::level},
    {"limitedPassTimeCountDown", &UserData::limitedPassTimeCountDown},
    {"live", &UserData::live},
    {"liveCountDown", &UserData::liveCountDown},
    {"loseStreak", &UserData::loseStreak},
    {"name", &UserData::name},
    {"rewardCount", &UserData::rewardCount},
    {"rewardStep", &UserData::rewardStep},
    {"session", &UserData::session},
    {"source", &UserData::source},
    {"star", &UserData::star},
    {"totalAdBanner", &UserData::totalAdBanner},
    {"totalAdInterstitial", &UserData::totalAdInterstitial},
    {"totalAdRewarded", &UserData::totalAdRewarded},
    {"totalCoinEarn", &UserData::totalCoinEarn},
    {"totalCoinSpend", &UserData::totalCoinSpend},
    {"totalDiamondEarn", &UserData::totalDiamondEarn},
    {"totalDiamondSpend", &UserData::totalDiamondSpend},
    {"totalPlay", &UserData::totalPlay},
    {"totalPurchased", &UserData::totalPurchased},
    {"totalStageUnlocked", &UserData::totalStageUnlocked},
    {"totalStarEarn", &UserData::totalStarEarn},
    {"totalStarSpend", &UserData::totalStarSpend},
    {"totalTimePlay", &UserData::totalTimePlay},
    {"totalWin", &UserData::totalWin},
    {"versionCurrent", &UserData::versionCurrent},
    {"versionInstall", &UserData::versionInstall},
    {"winStreak", &UserData::winStreak},
};

inline const std::vector<FieldOf<StageSaveData>> kStageFields = {
    {"combo", &StageSaveData::combo},
    {"count", &StageSaveData::count},
    {"countHit", &StageSaveData::countHit},
    {"description", &StageSaveData::description},
    {"id", &StageSaveData::id},
    {"idThumb", &StageSaveData::idThumb},
    {"index", &StageSaveData::index},
    {"isSelected", &StageSaveData::isSelected},
    {"isUnlocked", &StageSaveData::isUnlocked},
    {"name", &StageSaveData::name},
    {"process", &StageSaveData::process},
    {"processIndex", &StageSaveData::processIndex},
    {"score", &StageSaveData::score},
    {"star", &StageSaveData::star},
    {"time", &StageSaveData::time},
    {"totalComplete", &StageSaveData::totalComplete},
    {"totalFail", &StageSaveData::totalFail},
    {"totalPass", &StageSaveData::totalPass},
    {"totalPlay", &StageSaveData::totalPlay},
    {"totalReborn", &StageSaveData::totalReborn},
    {"totalRestart", &StageSaveData::totalRestart},
    {"totalTimePlay", &StageSaveData::totalTimePlay},
    {"unlockBy", &StageSaveData::unlockBy},
    {"unlockPay", &StageSaveData::unlockPay},
    {"unlockPrice", &StageSaveData::unlockPrice},
    {"unlockType", &StageSaveData::unlockType},
};

// A field as JSON, floats by their exact value.
struct AsJson {
    json operator()(int v) const { return v; }
    json operator()(std::int64_t v) const { return v; }
    // Widening a float to double loses nothing, so the JSON holds exactly the stored value.
    json operator()(float v) const { return static_cast<double>(v); }
    json operator()(double v) const { return v; }
    json operator()(bool v) const { return v; }
    // A null string becomes JSON null and an empty one becomes "", so the two stay distinct in a
    // comparison.
    json operator()(const game::NetString& v) const { return v ? json(*v) : json(nullptr); }
    json operator()(game::UnlockType v) const { return static_cast<std::int32_t>(v); }
};

// Every field of `record` equals the JSON, which must name every field. Floats compare as the
// float nearest the JSON number, bit for bit.
template <class C>
void ExpectMatchesJson(const C& record, const std::vector<FieldOf<C>>& fields, const json& j,
                       const std::string& where) {
    // Together with the contains check below, this makes the two sets of names equal: the size
    // shows extra JSON keys, the lookup shows missing ones.
    EXPECT_EQ(j.size(), fields.size()) << where << ": the JSON has fields the table lacks";
    for (const FieldOf<C>& f : fields) {
        // A failed ASSERT leaves only this function. The remaining fields go unchecked, but the
        // calling test carries on.
        ASSERT_TRUE(j.contains(f.name)) << where << "." << f.name;
        const json& expected = j.at(f.name);
        std::visit(
            [&](auto ptr) {
                using T = std::remove_cvref_t<decltype(record.*ptr)>;
                if constexpr (std::is_same_v<T, float>) {
                    // The JSON number has to be narrowed first: 0.1 read as a double is not equal
                    // to the float 0.1 widened to double. Comparing bits also tells 0.0 from -0.0
                    // and lets a NaN equal the same NaN.
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(record.*ptr),
                              std::bit_cast<std::uint32_t>(static_cast<float>(expected.get<double>())))
                        << where << "." << f.name;
                } else {
                    EXPECT_EQ(AsJson{}(record.*ptr), expected) << where << "." << f.name;
                }
            },
            f.ptr);
    }
}

// Every field of `a` equals that of `b`, floats bit for bit.
template <class C>
void ExpectSame(const C& a, const C& b, const std::vector<FieldOf<C>>& fields, const std::string& where) {
    for (const FieldOf<C>& f : fields) {
        std::visit(
            [&](auto ptr) {
                using T = std::remove_cvref_t<decltype(a.*ptr)>;
                if constexpr (std::is_same_v<T, float>) {
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.*ptr), std::bit_cast<std::uint32_t>(b.*ptr))
                        << where << "." << f.name;
                } else {
                    // Doubles come through here too and use plain ==, so unlike floats a NaN would
                    // fail and zeros of opposite sign would pass.
                    EXPECT_TRUE(a.*ptr == b.*ptr) << where << "." << f.name;
                }
            },
            f.ptr);
    }
}

inline void ExpectSameData(const game::GameData& a, const game::GameData& b, const std::string& where) {
    // Both users must be null or both present. Stopping here keeps the next line from
    // dereferencing a null b.user.
    ASSERT_EQ(a.user == nullptr, b.user == nullptr) << where;
    if (a.user) ExpectSame(*a.user, *b.user, kUserFields, where + " user");
    // Must stop the comparison on a mismatch, since the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(a.stages.size(), b.stages.size()) << where;
    for (std::size_t i = 0; i < a.stages.size(); ++i)
        ExpectSame(a.stages[i], b.stages[i], kStageFields, where + " stage " + std::to_string(i));
}

template <class C>
void SetFromJson(C& record, const std::vector<FieldOf<C>>& fields, const json& j) {
    for (const FieldOf<C>& f : fields) {
        // Throws when the JSON lacks the field, so an incomplete fixture cannot quietly leave a
        // default value in the record.
        const json& v = j.at(f.name);
        std::visit(
            [&](auto ptr) {
                using T = std::remove_cvref_t<decltype(record.*ptr)>;
                if constexpr (std::is_same_v<T, game::NetString>) {
                    record.*ptr = v.is_null() ? game::NetString{} : game::NetString{v.get<std::string>()};
                } else if constexpr (std::is_same_v<T, game::UnlockType>) {
                    // The number is cast without a range check, so a value outside the named
                    // enumerators is carried through as it is.
                    record.*ptr = static_cast<game::UnlockType>(v.get<std::int32_t>());
                } else if constexpr (std::is_same_v<T, float>) {
                    record.*ptr = static_cast<float>(v.get<double>());
                } else {
                    record.*ptr = v.get<T>();
                }
            },
            f.ptr);
    }
}

// The graph the JSON of a fixture describes.
inline game::GameData FromJson(const json& j) {
    game::GameData data;
    // A default-made GameData already owns a user, which is filled in place.
    SetFromJson(*data.user, kUserFields, j.at("user"));
    for (const json& s : j.at("stages")) {
        // The stage is added first and then filled through back(), which keeps the stages in the
        // order of the JSON array.
        data.stages.emplace_back();
        SetFromJson(data.stages.back(), kStageFields, s);
    }
    return data;
}

}  // namespace gd_test
