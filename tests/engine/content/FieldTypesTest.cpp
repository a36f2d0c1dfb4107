// Field values between JSON and members: every supported kind reads what designers write, lands
// in the member as the game expects, and writes back in one canonical form.
#include <cmath>
#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "ContentTestSupport.h"
#include "engine/core/Transform.h"

namespace contenttest {
namespace {

using engine::Json;

// Finds Probe's registered description by name; ReadOnto and WriteField use it to reach the
// members. The types must be registered first, which ContentTest::SetUp sees to.
const engine::ComponentInfo& ProbeInfo() {
    const engine::ComponentInfo* info = engine::ComponentRegistry::FindComponent("Probe");
    EXPECT_NE(info, nullptr);
    return *info;
}

// Reads {name: value} onto a fresh probe; the error text, or "" on success.
std::string ReadOnto(Probe& p, const Json& fields) {
    // The context's label starts the message, which is why the expected texts further down are
    // compared with "probe: " in front.
    engine::ReadContext ctx("probe");
    const auto& info = ProbeInfo();
    // The returned flag is dropped because the context keeps the error text. self() gives the
    // object pointer in the form that the field addresses are worked out from.
    engine::ReadStructFields(info, fields, info.self(&p), ctx);
    return ctx.error();
}

Json WriteField(Probe& p, const std::string& name) {
    const auto& info = ProbeInfo();
    const engine::FieldInfo* f = info.FindField(name);
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value and so do not compile in a
    // function that returns one. An unknown name is flagged here and the result is then an empty
    // Json.
    EXPECT_NE(f, nullptr) << name;
    engine::WriteContext w;
    return f ? f->Write(f->address(info.self(&p)), w) : Json();
}

bool Near(float a, float b) { return std::abs(a - b) < 1e-4f; }
bool Near(const glm::vec4& a, const glm::vec4& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }
// A quaternion and its negation are the same rotation, hence the abs. For unit quaternions the dot
// is the cosine of half the angle between them, so 0.9999 allows about 1.6 degrees.
bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

// Takes everything from ContentTest: SetUp registers the types and installs the fixture content,
// from which the "prefabs/Ally" and "data/GameConfig" rows load.
class FieldTypes : public ContentTest {};

// Reads each row's input into a fresh probe, checks the member, compares what the writer gives
// with the canonical form, then reads that form into another probe. Mood 7, for one, is written as
// "Sleepy", which must read back to the same value.
TEST_F(FieldTypes, EveryKindReadsIntoItsMemberAndWritesBackCanonically) {
    struct Case {
        const char* field;
        Json in;
        Json out;  // what the writer gives back
        // Looks at the typed member, so a mistake made alike in reading and writing cannot hide
        // behind matching JSON.
        std::function<bool(const Probe&)> holds;
    };
    // The alpha of "#ff000080" is hex 80, which is 128 of 255 or about 0.50196; the writer gives
    // it as 0.5019608.
    const float kHalfAlpha = 128.0f / 255.0f;
    // Where input and output differ, the row shows a normalising rule: a vector given by component
    // names comes back as a list, a colour without alpha gains 1, a partial struct comes back with
    // its defaults filled in, and a prefab path gains ".json". A mood number with no name, such as
    // 5, stays a number. For "f", 0.1 must come back as 0.1 and not as the longer decimal that
    // widening a float to double gives.
    const Case cases[] =
    { {"f", 1.5, 1.5, [](const Probe& p) { return p.f == 1.5f; }},
      {"f", 2, 2, [](const Probe& p) { return p.f == 2.0f; }},
      {"f", 0.1, 0.1, [](const Probe& p) { return p.f == 0.1f; }},
      {"d", 0.1, 0.1, [](const Probe& p) { return p.d == 0.1; }},
      {"i", -7, -7, [](const Probe& p) { return p.i == -7; }},
      {"i", 3.0, 3, [](const Probe& p) { return p.i == 3; }},
      {"small", 255, 255, [](const Probe& p) { return p.small == 255; }},
      {"u", 4000000000u, 4000000000u, [](const Probe& p) { return p.u == 4000000000u; }},
      {"b", true, true, [](const Probe& p) { return p.b; }},
      {"s", "h\u00e9llo \"you\"", "h\u00e9llo \"you\"",
       [](const Probe& p) { return p.s == "h\u00e9llo \"you\""; }},
      {"mood", "Angry", "Angry", [](const Probe& p) { return p.mood == Mood::Angry; }},
      {"mood", 7, "Sleepy", [](const Probe& p) { return p.mood == Mood::Sleepy; }},
      {"mood", 5, 5, [](const Probe& p) { return static_cast<int>(p.mood) == 5; }},
      {"v2", {3, 4}, {3, 4}, [](const Probe& p) { return p.v2 == glm::vec2(3, 4); }},
      {"v3", {{"x", 1}, {"z", 3}}, {1, 0, 3}, [](const Probe& p) { return p.v3 == glm::vec3(1, 0, 3); }},
      {"colour",
       "#ff000080",
       {1, 0, 0, 0.5019608},
       [=](const Probe& p) { return Near(p.colour, glm::vec4(1, 0, 0, kHalfAlpha)); }},
      {"colour",
       {0.5, 0.25, 0},
       {0.5, 0.25, 0, 1},
       [](const Probe& p) { return p.colour == glm::vec4(0.5f, 0.25f, 0, 1); }},
      {"colour",
       {{"r", 1}, {"g", 0.5}, {"b", 0}},
       {1, 0.5, 0, 1},
       [](const Probe& p) { return p.colour == glm::vec4(1, 0.5f, 0, 1); }},
      {"cell", {2, -3}, {2, -3}, [](const Probe& p) { return p.cell == glm::ivec2(2, -3); }},
      {"q",
       {0, 90, 0},
       {0, 90, 0},
       [](const Probe& p) {
           // Three numbers are euler angles in degrees, so 90 in the middle is a quarter turn
           // about y.
           return SameRotation(p.q, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
       }},
      {"q",
       {30, 0, 0},
       {30, 0, 0},
       [](const Probe& p) {
           // The row after this one gives four numbers with w last, while glm::quat's constructor
           // takes w first. Both mean no rotation, and the writer still gives three euler angles.
           return SameRotation(p.q, glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
       }},
      {"q", {0, 0, 0, 1}, {0, 0, 0}, [](const Probe& p) { return SameRotation(p.q, glm::quat(1, 0, 0, 0)); }},
      {"floats",
       {1, 2.5},
       {1, 2.5},
       [](const Probe& p) {
           return p.floats == std::vector<float>{1, 2.5f};
       }},
      {"names",
       {"a", "b"},
       {"a", "b"},
       [](const Probe& p) {
           return p.names == std::vector<std::string>{"a", "b"};
       }},
      {"moods",
       {"Calm", 7},
       {"Calm", "Sleepy"},
       [](const Probe& p) {
           return p.moods == std::vector<Mood>{Mood::Calm, Mood::Sleepy};
       }},
      {"flags",
       {true, false, true},
       {true, false, true},
       [](const Probe& p) {
           return p.flags == std::vector<bool>{true, false, true};
       }},
      {"points",
       {{1, 2, 3}, {{"y", 5}}},
       {{1, 2, 3}, {0, 5, 0}},
       [](const Probe& p) { return p.points.size() == 2 && p.points[1] == glm::vec3(0, 5, 0); }},
      {"stats",
       {{"hp", 3}},
       {{"hp", 3}, {"speed", 1.5}},
       [](const Probe& p) { return p.stats.hp == 3 && p.stats.speed == 1.5f; }},
      {"waves", Json::array({{{"count", 4}}}),
       Json::array({{{"count", 4}, {"delay", 0.5}, {"spawn", nullptr}}}),
       [](const Probe& p) {
           // Only count is given, so delay keeps its 0.5, and the writer adds delay and an unset
           // spawn as null.
           return p.waves.size() == 1 && p.waves[0].count == 4 && p.waves[0].delay == 0.5f;
       }},
      {"target", "", nullptr, [](const Probe& p) { return !p.target; }},
      {"prefab", "prefabs/Ally", "prefabs/Ally.json",
       [](const Probe& p) { return p.prefab && p.prefab->name() == "Ally"; }},
      {"config", "data/GameConfig", "data/GameConfig",
       [](const Probe& p) {
           // The member default is 1, so 5 shows that the fixture file was read. The reference
           // keeps its path as given, with no extension added.
           return p.config && p.config->goldPerCoin == 5 && p.config.path() == "data/GameConfig";
       }},
      {"configShared", "data/GameConfig.json", "data/GameConfig.json",
       [](const Probe& p) { return p.configShared && p.configShared->mood == Mood::Angry; }},
#if THRONG_TEST_CURVES
      {"curve",
       {{0, 0}, {1, 2, 0, 0}},
       {{"keys", {{0, 0, 0, 0}, {1, 2, 0, 0}}}},
       [](const Probe& p) { return p.curve.length() == 2 && Near(p.curve.Evaluate(1.0f), 2.0f); }},
      {"curve",
       {{"keys", {{{"time", 0}, {"value", 1}}, {{"time", 2}, {"value", 3}, {"inTangent", "inf"}}}},
        {"postWrapMode", "Loop"}},
       {{"keys", {{0, 1, 0, 0}, {2, 3, "inf", 0}}}, {"postWrapMode", "Loop"}},
       [](const Probe& p) {
           return p.curve.length() == 2 && p.curve.postWrapMode == engine::CurveWrap::Loop;
       }},
      {"curve",
       {{"keys", {{0, 0}, {1, 1}}}, {"preWrapMode", "PingPong"}, {"postWrapMode", "Clamp"}},
       {{"keys", {{0, 0, 0, 0}, {1, 1, 0, 0}}}, {"preWrapMode", "PingPong"}},
       [](const Probe& p) {
           // Clamp is not written: the output holds only preWrapMode, and reading it back must
           // still give Clamp here.
           return p.curve.preWrapMode == engine::CurveWrap::PingPong &&
                  p.curve.postWrapMode == engine::CurveWrap::Clamp;
       }},
#endif
    };
    for (const Case& c : cases) {
        Probe p;
        std::string error = ReadOnto(p, Json{{c.field, c.in}});
        ASSERT_EQ(error, "") << c.field << " <- " << c.in.dump();
        EXPECT_TRUE(c.holds(p)) << c.field << " <- " << c.in.dump();
        EXPECT_EQ(WriteField(p, c.field), c.out) << c.field << " <- " << c.in.dump();
        // And what was written reads back to the same.
        Probe again;
        ASSERT_EQ(ReadOnto(again, Json{{c.field, c.out}}), "") << c.field << " <- " << c.out.dump();
        EXPECT_TRUE(c.holds(again)) << c.field << " <- " << c.out.dump();
    }
}

// Compares the whole message, so the path to the bad value is tested too: a list index as in
// "floats[1]", a struct member as in "stats.hp", or both as in "waves[1].delay".
TEST_F(FieldTypes, WrongValuesFailWithTheFieldPathAndWhatWasExpected) {
    struct Case {
        Json fields;
        const char* message;  // the whole text after "probe: "
    };
    // Ranges follow the member's type: 256 is one more than the 8-bit small can hold, and -1 is
    // below the unsigned u. An integer field refuses 1.5, though the table in the test above shows
    // that it takes 3.0.
    const Case cases[] = {
        {{{"f", "fast"}}, "field \"f\": expected a number, got \"fast\""},
        {{{"i", 1.5}}, "field \"i\": expected an integer, got 1.5"},
        {{{"small", 256}}, "field \"small\": the number 256 is out of range"},
        {{{"u", -1}}, "field \"u\": the number -1 is out of range"},
        {{{"b", 1}}, "field \"b\": expected true or false, got 1"},
        {{{"s", {1, 2}}}, "field \"s\": expected a string, got a list of 2"},
        {{{"mood", "Furious"}}, "field \"mood\": \"Furious\" is not a Mood name"},
        {{{"v3", {1, 2}}}, "field \"v3\": expected a list of 3 numbers, got a list of 2"},
        {{{"v3", {{"w", 1}}}}, "field \"v3\": unknown component \"w\" in a list of 3 numbers"},
        {{{"colour", "#ff00"}},
         "field \"colour\": expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#ff00\""},
        {{{"q", {1}}}, "field \"q\": expected euler angles [x, y, z], got a list of 1"},
        {{{"floats", {1, "x"}}}, "field \"floats[1]\": expected a number, got \"x\""},
        {{{"stats", {{"hp", "x"}}}}, "field \"stats.hp\": expected an integer, got \"x\""},
        {{{"stats", {{"mana", 1}}}}, "field \"stats.mana\": unknown field of Stats"},
        {{{"waves", {{{"count", 1}}, {{"delay", Json::array()}}}}},
         "field \"waves[1].delay\": expected a number, got an empty list"},
        {{{"target", 5}}, "field \"target\": expected an object path, got 5"},
        {{{"nope", 1}}, "field \"nope\": unknown field of Probe"},
        {{{"prefab", "prefabs/Missing"}},
         "field \"prefab\": cannot load prefab \"prefabs/Missing\": content/prefabs/Missing: not found"},
        {{{"config", 3}}, "field \"config\": expected a content path, got 3"},
#if THRONG_TEST_CURVES
        {{{"curve", {{0}}}},
         "field \"curve\": expected a curve key [time, value] or [time, value, in, out], got a list of 1"},
        {{{"curve", {{"keys", Json::array()}, {"postWrapMode", "Bounce"}}}},
         "field \"curve\": expected Clamp, Loop or PingPong for postWrapMode, got \"Bounce\""},
#endif
    };
    for (const Case& c : cases) {
        Probe p;
        EXPECT_EQ(ReadOnto(p, c.fields), std::string("probe: ") + c.message) << c.fields.dump();
    }
    EXPECT_TRUE(Errors().empty()) << "field errors go to the caller; only a top-level load logs";
}

TEST_F(FieldTypes, AFieldLeftOutKeepsTheClassDefault) {
    Probe p;
    ASSERT_EQ(ReadOnto(p, Json{{"i", 9}}), "");
    EXPECT_EQ(p.i, 9);
    EXPECT_EQ(p.f, 0.25f);
    EXPECT_EQ(p.s, "hello");
    EXPECT_EQ(p.stats.hp, 10);
}

TEST_F(FieldTypes, BaseClassFieldsComeFirstAndSetTheBaseMembers) {
    const engine::ComponentInfo* info = engine::ComponentRegistry::FindComponent("Soldier");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> names;
    for (auto& f : info->fields()) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"hp", "armour", "rank"}));

    Soldier s;
    engine::ReadContext ctx("soldier");
    ASSERT_TRUE(engine::ReadStructFields(*info, Json{{"hp", 40}, {"rank", "sergeant"}}, info->self(&s), ctx))
        << ctx.error();
    EXPECT_EQ(s.hp, 40);
    EXPECT_EQ(s.rank, "sergeant");

    // A copy carries the base's fields too.
    auto copy = info->Clone(s);
    // The clone is handed back through a base type; the cast proves that it is a whole Soldier and
    // not just its Unit part.
    auto* c = dynamic_cast<Soldier*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->hp, 40);
    EXPECT_EQ(c->rank, "sergeant");
}

TEST_F(FieldTypes, CloneCopiesRegisteredFieldsOnly) {
    const auto& info = ProbeInfo();
    Probe p;
    p.i = 77;
    p.names = {"x"};
    p.awakes = 5;  // run-time state, not a designer field
    auto copy = info.Clone(p);
    auto* c = dynamic_cast<Probe*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->i, 77);
    EXPECT_EQ(c->names, std::vector<std::string>{"x"});
    // The clone is a newly made Probe with the registered fields copied over, so awakes has its
    // initial 0 and not the 5 set above.
    EXPECT_EQ(c->awakes, 0);
}

TEST_F(FieldTypes, RegistrationProblemsAreReportedNotFatal) {
    // Accepted at once although the type of bad has no registration; that comes out in Check() and
    // again when a value is read.
    engine::ComponentRegistry::RegisterComponent<Faulty>("Faulty", engine::field("bad", &Faulty::bad));
    // A second type under a name already taken is refused, and said so.
    engine::ComponentRegistry::RegisterComponent<Marker>("Marker",
                                                         engine::field("id", &Marker::id));  // a repeat: fine
    // Refused because the component Probe holds the name: components and structs share one set of
    // names. Unregistered therefore still has no fields, which the checks on Faulty below rely on.
    engine::ComponentRegistry::RegisterStruct<Unregistered>("Probe", engine::field("x", &Unregistered::x));

    auto problems = engine::ComponentRegistry::Check();
    auto has = [&](const std::string& fragment) {
        for (auto& p : problems)
            if (p.find(fragment) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("field \"bad\" of Faulty: the type Unregistered has no registered fields"));
    EXPECT_TRUE(has("two types are registered as \"Probe\""));
    // The repeat lists only id, where the static registration has id and label, and still raises
    // no problem.
    EXPECT_FALSE(has("Marker"));
    EXPECT_EQ(engine::ComponentRegistry::FindStruct("Probe"), nullptr);

    Faulty f;
    const auto* info = engine::ComponentRegistry::FindComponent("Faulty");
    ASSERT_NE(info, nullptr);
    engine::ReadContext ctx("faulty");
    // Even an empty object is refused, with the same wording that Check() uses, so the mistake
    // also shows at load time.
    EXPECT_FALSE(engine::ReadStructFields(*info, Json{{"bad", Json::object()}}, info->self(&f), ctx));
    EXPECT_EQ(ctx.error(), "faulty: field \"bad\": the type Unregistered has no registered fields");
}

TEST_F(FieldTypes, EnumNamesComeFromTheRegistrationList) {
    const engine::EnumInfo* e = engine::ComponentRegistry::FindEnum(typeid(Mood));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->values.size(), 3u);
    EXPECT_EQ(e->values[0], (std::pair<std::string, std::int64_t>{"Calm", 0}));
    // Third in the list but 7 by value: the number is the enum's own, not the place in the
    // registration.
    EXPECT_EQ(e->values[2], (std::pair<std::string, std::int64_t>{"Sleepy", 7}));
}

}  // namespace
}  // namespace contenttest
