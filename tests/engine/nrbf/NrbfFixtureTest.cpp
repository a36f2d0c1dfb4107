// The two saves written by the .NET formatter: we read every record and write them back byte for
// byte.
#include <gtest/gtest.h>

#include "NrbfTestSupport.h"

using namespace engine::nrbf;
using namespace nrbf_test;

namespace {

// Checks the reader and writer against two stored saves, first as whole streams and then object by
// object. Read turns the bytes into a Graph whose objects are looked up by id; members and array
// slots hold a Ref to another id instead of the object, so the tests follow these ids from one
// object to the next. The ids, offsets and values expected here belong to those exact files and
// have to change with them. This library name recurs in them as a library, as part of the list's
// class name and in the array's element type.
const char* kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

const ClassObject& ClassOf(const Graph& g, std::int32_t id) {
    // Get gives null for an id that is missing or names another kind of object. Throwing ends the
    // test with the id in the message, where a null would be dereferenced. The result refers into
    // the graph, so the graph must outlive it.
    const ClassObject* c = g.Get<ClassObject>(id);
    if (!c) throw std::runtime_error("object " + std::to_string(id) + " is not a class object");
    return *c;
}

}  // namespace

TEST(NrbfFixtures, WritingWhatWasReadGivesTheSameBytes) {
    for (const char* name : {"empty.gd", "default.gd"}) {
        const Bytes bytes = Fixture(name);
        const Graph graph = Read(bytes);
        const Bytes written = Write(graph);
        // Byte equality also covers record order, ids and the choice of record type, which a
        // comparison of values would miss.
        EXPECT_TRUE(written == bytes) << name << ": " << FirstDifference(written, bytes);
    }
}

TEST(NrbfFixtures, ReadsTheRecordsWhereTheFormatterPutThem) {
    const Graph g = Read(Fixture("default.gd"));
    EXPECT_EQ(g.rootId, 1);
    EXPECT_EQ(g.endOffset, 0x8c8);
    EXPECT_EQ(g.libraries, (std::map<std::int32_t, std::string>{{2, kLibrary}}));

    struct Expect {
        std::int32_t id;
        std::int64_t offset;
        const char* className;  // nullptr: the array
        std::size_t members;
    };
    // The name of a generic class spells out its argument together with that argument's library.
    // The string is kept in a variable because the table below holds only a pointer to its text.
    const std::string list =
        "System.Collections.Generic.List`1[[StageSaveData, " + std::string(kLibrary) + "]]";
    for (const Expect& e :
         {Expect{1, 0x5d, "GameData", 2}, Expect{3, 0x113, "UserData", 39}, Expect{4, 0x461, list.c_str(), 3},
          Expect{11, 0x521, nullptr, 4}, Expect{12, 0x552, "StageSaveData", 26},
          Expect{13, 0x776, "StageSaveData", 26}, Expect{14, 0x82c, "StageSaveData", 26}}) {
        const Object* o = g.Find(e.id);
        ASSERT_NE(o, nullptr) << e.id;
        EXPECT_EQ(o->offset, e.offset) << e.id;
        if (e.className) {
            const ClassObject& c = ClassOf(g, e.id);
            EXPECT_EQ(c.info->name, e.className);
            EXPECT_EQ(c.values.size(), e.members);
            EXPECT_FALSE(c.valueType);
        } else {
            const ArrayObject* a = g.Get<ArrayObject>(e.id);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->record, RecordType::BinaryArray);
            // One entry per dimension: a single dimension of four slots.
            EXPECT_EQ(a->lengths, std::vector<std::int32_t>{4});
            EXPECT_EQ(a->elementType, MemberType::Class("StageSaveData", kLibrary));
            // The array stands at 0x521, before its elements at 0x552 and later, so these
            // references point forward and the reader cannot demand that a target is already
            // known. The fourth slot is unused and null.
            EXPECT_EQ(a->elements, (std::vector<Value>{Ref{12}, Ref{13}, Ref{14}, Null{}}));
        }
    }
    // The list is a system class: no library of its own.
    EXPECT_EQ(ClassOf(g, 4).info->library, "");
    EXPECT_EQ(ClassOf(g, 3).info->library, kLibrary);
    // Later stages carry no member list of their own (ClassWithId): they share the first's.
    EXPECT_EQ(ClassOf(g, 12).info, ClassOf(g, 13).info);
    // The pointers are compared, not the contents. The offsets show what sharing saves: object 12
    // starts 548 bytes before object 13, which starts only 182 before object 14.
    EXPECT_EQ(ClassOf(g, 12).info, ClassOf(g, 14).info);
}

TEST(NrbfFixtures, KeepsMemberTypesValuesAndStringIdentity) {
    const Graph g = Read(Fixture("default.gd"));
    const ClassObject& user = ClassOf(g, 3);
    struct Member {
        const char* name;
        MemberType type;
    };
    for (const Member& m :
         {Member{"live", MemberType::Of(PrimitiveType::Int32)},
          Member{"latencyUser", MemberType::Of(PrimitiveType::Single)},
          Member{"_isRemovedAds", MemberType::Of(PrimitiveType::Boolean)},
          Member{"_limitedDateTime", MemberType::Of(PrimitiveType::Int64)},
          Member{"limitedPassTimeCountDown", MemberType::Of(PrimitiveType::Double)},
          Member{"lastTimeUpdate", MemberType::String()}, Member{"name", MemberType::String()}}) {
        const int i = user.info->Find(m.name);
        // The index must be checked before it is used on memberTypes, which runs parallel to the
        // member names.
        ASSERT_GE(i, 0) << m.name;
        EXPECT_EQ(user.info->memberTypes[i], m.type) << m.name;
    }
    // The type is part of the value, so the same number stored as an Int64 would not match.
    EXPECT_EQ(*user.Get("diamond"), Value{Primitive::Int32(-250)});
    EXPECT_EQ(*user.Get("totalAdBanner"), Value{Primitive::Int64(INT64_MAX)});
    // The bit pattern of the float nearest to 0.1. Comparing bits shows that the value was not
    // rounded through another type.
    EXPECT_EQ(std::get<Primitive>(*user.Get("latencyUser")).bits, 0x3dcccccdu);
    // Exact equality is meant here: the double has to come through with its last bit intact.
    EXPECT_EQ(std::get<Primitive>(*user.Get("limitedPassTimeCountDown")).AsDouble(), 12345.678901234567);
    EXPECT_EQ(*user.Get("source"), Value{Null{}});
    // A string member holds the id of a string object, not the text, which is how two members can
    // share one string.
    EXPECT_EQ(*user.Get("name"), Value{Ref{10}});
    // UTF-8 bytes. The literal is split before c and d because both are hex digits and would
    // otherwise be taken into the escape in front of them.
    EXPECT_EQ(g.Get<StringObject>(10)->text,
              "\xC3\x9Cn\xC3\xAF"
              "c\xC3\xB8"
              "d\xC3\xA9 \xE2\x9C\x93");

    // Stage 1's thumbnail is an equal text built at run time: a string of its own. Stage 2 uses
    // the very instance of stage 0 and refers to it.
    const ClassObject& s0 = ClassOf(g, 12);
    const ClassObject& s1 = ClassOf(g, 13);
    const ClassObject& s2 = ClassOf(g, 14);
    EXPECT_EQ(*s0.Get("idThumb"), Value{Ref{18}});
    EXPECT_EQ(*s1.Get("idThumb"), Value{Ref{24}});
    EXPECT_EQ(*s2.Get("idThumb"), Value{Ref{18}});
    EXPECT_EQ(g.Get<StringObject>(18)->text, g.Get<StringObject>(24)->text);
    // Ids used up by the two repeated references name nothing.
    EXPECT_EQ(g.Find(29), nullptr);
    EXPECT_EQ(g.Find(30), nullptr);

    // Enum values nest where they are used, each with its own negative id; every later one is a
    // ClassWithId on the first.
    struct Enum {
        std::int32_t id;
        std::int32_t value;
    };
    // Empty on the first pass, so the comparison starts with the second value; each is then
    // compared with the one before, which links all six to one description.
    std::shared_ptr<const ClassInfo> unlockType;
    for (const Enum& e :
         {Enum{-15, 1}, Enum{-20, 1}, Enum{-21, 9999}, Enum{-25, 3}, Enum{-26, 2}, Enum{-31, 0}}) {
        const ClassObject& c = ClassOf(g, e.id);
        // Marks the object as written in place. The reader refuses a reference record to such a
        // value.
        EXPECT_TRUE(c.valueType) << e.id;
        EXPECT_EQ(c.info->name, "UnlockType");
        EXPECT_EQ(c.info->memberNames, std::vector<std::string>{"value__"});
        EXPECT_EQ(*c.Get("value__"), Value{Primitive::Int32(e.value)}) << e.id;
        if (unlockType) {
            EXPECT_EQ(c.info, unlockType);
        }
        unlockType = c.info;
    }
    // In the graph a nested value is still reached through a Ref, here with a negative id.
    EXPECT_EQ(*s0.Get("unlockBy"), Value{Ref{-15}});
    EXPECT_EQ(*s2.Get("unlockType"), Value{Ref{-31}});
}

TEST(NrbfFixtures, EmptyListIsAnEmptyArrayAndSharedEmptyString) {
    const Graph g = Read(Fixture("empty.gd"));
    EXPECT_EQ(g.objects().size(), 5u);  // GameData, UserData, "", the list, its array
    const ClassObject& user = ClassOf(g, 3);
    // Five members point at the same string object, so the empty text is stored once.
    for (const char* name : {"abTesting", "source", "id", "email", "name"})
        EXPECT_EQ(*user.Get(name), Value{Ref{5}}) << name;
    EXPECT_EQ(g.Get<StringObject>(5)->text, "");
    // A null string and an empty one are different values and must stay so.
    EXPECT_EQ(*user.Get("lastTimeUpdate"), Value{Null{}});
    const ArrayObject* items = g.Get<ArrayObject>(6);
    ASSERT_NE(items, nullptr);
    // An empty array still has one dimension, of length 0; an empty list of lengths would mean no
    // dimension at all.
    EXPECT_EQ(items->lengths, std::vector<std::int32_t>{0});
    EXPECT_TRUE(items->elements.empty());
}
