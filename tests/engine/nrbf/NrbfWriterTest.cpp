// The writer's numbering and ordering rules on small graphs built by hand, the primitive and array
// encodings, and the graphs it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "NrbfTestSupport.h"

using namespace engine::nrbf;
using namespace nrbf_test;

namespace {

// Builds the class description shared by objects of one class. Names and types are pushed
// together, so the same index in both lists means the same member, and the values given to
// AddClass must follow that order.
std::shared_ptr<ClassInfo> Info(std::string name, std::string library,
                                std::vector<std::pair<std::string, MemberType>> members) {
    auto info = std::make_shared<ClassInfo>();
    info->name = std::move(name);
    info->library = std::move(library);
    for (auto& [n, t] : members) {
        info->memberNames.push_back(n);
        info->memberTypes.push_back(t);
    }
    return info;
}

// Returns the id within the hand-built graph. The writer numbers objects afresh, so tests use this
// id for linking and expect other numbers after reading back.
std::int32_t AddClass(Graph& g, std::shared_ptr<const ClassInfo> info, std::vector<Value> values,
                      bool valueType = false) {
    return g.Add(ClassObject{std::move(info), std::move(values), valueType});
}

// Written, read back and written again: the second stream must equal the first.
Graph RoundTrip(const Graph& g, Bytes* firstBytes = nullptr) {
    // Comparing two writes shows that the numbering is stable: the ids read from the first stream
    // are the ones the writer assigns again. The graph returned carries those stream ids, which is
    // why the tests can expect literal numbers.
    const Bytes first = Write(g);
    Graph back = Read(first);
    const Bytes second = Write(back);
    EXPECT_TRUE(first == second) << FirstDifference(first, second);
    if (firstBytes) *firstBytes = first;
    return back;
}

// Adding on the left of the comparison avoids an unsigned wrap when the needle is longer than the
// haystack; the loop then does not run and npos is returned.
std::size_t Find(const Bytes& haystack, const Bytes& needle, std::size_t from = 0) {
    for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i)
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + static_cast<std::ptrdiff_t>(i)))
            return i;
    return std::string::npos;
}

}  // namespace

TEST(NrbfWriter, RepeatedObjectsUseUpIdsExceptRightAfterThemselves) {
    // .NET's id generator: a repeat costs a number unless it repeats the previous request.
    Graph g;
    const std::int32_t one = g.Add(StringObject{"one"});
    const std::int32_t two = g.Add(StringObject{"two"});
    const std::int32_t oneAgain = g.Add(StringObject{"one"});  // equal text, another instance
    std::vector<std::pair<std::string, MemberType>> members;
    for (int i = 0; i < 6; ++i) members.emplace_back("s" + std::to_string(i), MemberType::String());
    // The six members cover a first use, an immediate repeat, another object, a later repeat, an
    // equal text in a separate instance and a null.
    g.rootId = AddClass(g, Info("Box", "Lib", members),
                        {Ref{one}, Ref{one}, Ref{two}, Ref{one}, Ref{oneAgain}, Null{}});

    const Graph back = RoundTrip(g);
    const ClassObject& box = *back.Get<ClassObject>(back.rootId);
    // root 1, library 2, "one" 3, (repeat of the previous: no number), "two" 4, repeat of "one"
    // uses 5, the second "one" 6.
    EXPECT_EQ(back.libraries, (std::map<std::int32_t, std::string>{{2, "Lib"}}));
    // Members 0 and 4 hold the same text but get ids 3 and 6, because identity follows the object
    // and not its content. The null takes no number.
    EXPECT_EQ(box.values, (std::vector<Value>{Ref{3}, Ref{3}, Ref{4}, Ref{3}, Ref{6}, Null{}}));
    // The late repeat of "one" used up 5 without writing a record, so no object may carry that id.
    EXPECT_EQ(back.Find(5), nullptr);
    EXPECT_EQ(back.Get<StringObject>(6)->text, "one");
}

// Objects are written breadth first: what the root refers to comes before what those objects refer
// to. Here z is added to the graph first and still comes out last.
TEST(NrbfWriter, ReferencedObjectsFollowInTheOrderFirstReferenced) {
    Graph g;
    auto leaf = Info("Leaf", "Lib", {{"v", MemberType::Of(PrimitiveType::Int32)}});
    auto node = Info("Node", "Lib", {{"next", MemberType::Class("Leaf", "Lib")}});
    const std::int32_t z = AddClass(g, leaf, {Primitive::Int32(7)});
    const std::int32_t x = AddClass(g, node, {Ref{z}});
    const std::int32_t y = AddClass(g, node, {Null{}});
    // Member c repeats x after y was requested, so the repeat is not an immediate one and costs a
    // number.
    g.rootId = AddClass(g,
                        Info("Root", "Lib",
                             {{"a", MemberType::Class("Node", "Lib")},
                              {"b", MemberType::Class("Node", "Lib")},
                              {"c", MemberType::Class("Node", "Lib")}}),
                        {Ref{x}, Ref{y}, Ref{x}});

    const Graph back = RoundTrip(g);
    // The ids are collected in the order of the objects read, so this checks both the order and
    // the numbering. The missing 2 went to the library.
    std::vector<std::int32_t> order;
    for (const Object& o : back.objects()) order.push_back(o.id);
    // x 3, y 4, the repeat of x uses 5, z (reached from x) 6.
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 3, 4, 6}));
    EXPECT_EQ(back.Get<ClassObject>(1)->values, (std::vector<Value>{Ref{3}, Ref{4}, Ref{3}}));
    EXPECT_EQ(back.Get<ClassObject>(3)->values, std::vector<Value>{Ref{6}});
    // The second Node is a ClassWithId on the first.
    EXPECT_EQ(back.Get<ClassObject>(3)->info, back.Get<ClassObject>(4)->info);
}

TEST(NrbfWriter, ValueTypesNestInPlaceWithNegativeIds) {
    Graph g;
    auto kind = Info("Kind", "Lib", {{"value__", MemberType::Of(PrimitiveType::Int32)}});
    // One value object is added once and referred to twice below. Being a value, it is written out
    // at both places instead of being referenced the second time.
    const std::int32_t seven = AddClass(g, kind, {Primitive::Int32(7)}, true);
    const std::int32_t nine = AddClass(g, kind, {Primitive::Int32(9)}, true);
    const std::int32_t text = g.Add(StringObject{"t"});
    g.rootId = AddClass(g,
                        Info("Holder", "Lib",
                             {{"a", MemberType::Class("Kind", "Lib")},
                              {"s", MemberType::String()},
                              {"b", MemberType::Class("Kind", "Lib")},
                              {"t", MemberType::String()},
                              {"c", MemberType::Class("Kind", "Lib")}}),
                        {Ref{seven}, Ref{text}, Ref{seven}, Ref{text}, Ref{nine}});

    Bytes bytes;
    const Graph back = RoundTrip(g, &bytes);
    // A value takes a number but is no request: the string right after the second value is still
    // "the previous request" when it repeats, so its repeat costs nothing.
    EXPECT_EQ(back.Get<ClassObject>(1)->values,
              (std::vector<Value>{Ref{-3}, Ref{4}, Ref{-5}, Ref{4}, Ref{-6}}));
    for (std::int32_t id : {-3, -5, -6}) EXPECT_TRUE(back.Get<ClassObject>(id)->valueType) << id;
    EXPECT_EQ(*back.Get<ClassObject>(-6)->Get("value__"), Value{Primitive::Int32(9)});
    // The second value is a ClassWithId on the first value's id.
    EXPECT_NE(Find(bytes, {0x01, 0xfb, 0xff, 0xff, 0xff, 0xfd, 0xff, 0xff, 0xff, 0x07, 0, 0, 0}),
              std::string::npos);
}

TEST(NrbfWriter, SystemClassesHaveNoLibrary) {
    Graph g;
    const std::int32_t s = g.Add(StringObject{"x"});
    // The empty library name is what selects the system record, kind 4 instead of 5, and leaves id
    // 2 free for the string.
    g.rootId = AddClass(g, Info("System.Thing", "", {{"s", MemberType::String()}}), {Ref{s}});
    Bytes bytes;
    const Graph back = RoundTrip(g, &bytes);
    EXPECT_TRUE(back.libraries.empty());
    EXPECT_EQ(bytes.at(17), 4);  // SystemClassWithMembersAndTypes right after the header
    EXPECT_EQ(back.Get<ClassObject>(1)->values, std::vector<Value>{Ref{2}});  // no library took a number
}

TEST(NrbfWriter, FoldsRunsOfNullsInArrays) {
    struct Case {
        int nulls;
        Bytes encoding;
    };
    // The counts sit on both sides of each change of encoding. A single null is one 0a byte, 2 to
    // 255 use 0d with a one-byte count, and from 256 on it is 0e with a 32-bit count: 511 is
    // 0x1ff, stored as ff 01 00 00.
    for (const Case& c :
         {Case{1, {0x0a}}, Case{2, {0x0d, 0x02}}, Case{255, {0x0d, 0xff}},
          Case{256, {0x0e, 0x00, 0x01, 0x00, 0x00}}, Case{511, {0x0e, 0xff, 0x01, 0x00, 0x00}}}) {
        Graph g;
        const std::int32_t s = g.Add(StringObject{"x"});
        ArrayObject a;
        a.record = RecordType::ArraySingleObject;
        a.elementType = MemberType::Object();
        a.elements.push_back(Ref{s});
        a.elements.insert(a.elements.end(), static_cast<std::size_t>(c.nulls), Null{});
        // A non-null element closes the run, so the test also shows that reading resumes at the
        // right element after the folded nulls.
        a.elements.push_back(Ref{s});
        // The declared length counts every element, folded or not: 511 nulls between two
        // references give 513.
        a.lengths = {static_cast<std::int32_t>(a.elements.size())};
        g.rootId = g.Add(a);

        Bytes bytes;
        const Graph back = RoundTrip(g, &bytes);
        // header 17, array record 9, the string 1+4+2, then the run, then the repeat.
        Bytes expected(bytes.begin() + 33,
                       bytes.begin() + 33 + static_cast<std::ptrdiff_t>(c.encoding.size()));
        EXPECT_EQ(expected, c.encoding) << c.nulls << " nulls";
        EXPECT_EQ(back.Get<ArrayObject>(1)->elements.size(), a.elements.size()) << c.nulls;
        // The array is object 1 and, with no library in between, the string is 2.
        EXPECT_EQ(back.Get<ArrayObject>(1)->elements.back(), Value{Ref{2}}) << c.nulls;
    }
}

TEST(NrbfWriter, EveryPrimitiveTypeKeepsItsValue) {
    struct Case {
        const char* what;
        Primitive value;
        std::size_t size;  // bytes as a raw member value
    };
    // A decimal carries its value as text, so the numeric argument is just a placeholder. On the
    // stream "-12.50" takes 7 bytes, a length byte and six characters.
    Primitive decimal = Primitive::Of(PrimitiveType::Decimal, 0);
    decimal.decimal = "-12.50";
    // Negative numbers are passed sign-extended to 64 bits. The NaN is given by its bits, because
    // NaN never equals itself as a float and its payload must survive. Chars are stored as UTF-8,
    // so 0xe9 takes two bytes and 0x20ac three.
    const Case cases[] = {
        {"true", Primitive::Boolean(true), 1},
        {"byte", Primitive::Of(PrimitiveType::Byte, 0xfe), 1},
        {"sbyte", Primitive::Of(PrimitiveType::SByte, static_cast<std::uint64_t>(-5)), 1},
        {"int16", Primitive::Of(PrimitiveType::Int16, static_cast<std::uint64_t>(-2)), 2},
        {"uint16", Primitive::Of(PrimitiveType::UInt16, 0xfffe), 2},
        {"int32", Primitive::Int32(INT32_MIN), 4},
        {"uint32", Primitive::Of(PrimitiveType::UInt32, 0xfffffffe), 4},
        {"int64", Primitive::Int64(-8589934593), 8},
        {"uint64", Primitive::Of(PrimitiveType::UInt64, UINT64_MAX), 8},
        {"single", Primitive::Single(-2.75f), 4},
        {"single nan", Primitive::Of(PrimitiveType::Single, 0x7fc00001), 4},
        {"double", Primitive::Double(12345.678901234567), 8},
        {"timespan", Primitive::Of(PrimitiveType::TimeSpan, 36000000000), 8},
        {"datetime", Primitive::Of(PrimitiveType::DateTime, 0x48dc451c3146c4cbULL), 8},
        {"char ascii", Primitive::Of(PrimitiveType::Char, 'A'), 1},
        {"char two bytes", Primitive::Of(PrimitiveType::Char, 0xe9), 2},
        {"char three bytes", Primitive::Of(PrimitiveType::Char, 0x20ac), 3},
        {"decimal", decimal, 7},
    };
    for (const Case& c : cases) {
        Graph g;
        // The same value goes in twice: the first member declares the type, so its bytes stand
        // alone, while the Object member needs a record naming the type.
        g.rootId = AddClass(
            g, Info("P", "Lib", {{"raw", MemberType::Of(c.value.type)}, {"boxed", MemberType::Object()}}),
            {c.value, c.value});
        Bytes bytes;
        const Graph back = RoundTrip(g, &bytes);
        const ClassObject& p = *back.Get<ClassObject>(1);
        EXPECT_EQ(p.values[0], Value{c.value}) << c.what;
        EXPECT_EQ(p.values[1], Value{c.value}) << c.what;
        // The raw value, then MemberPrimitiveTyped (08, type, the same bytes), then MessageEnd.
        const std::size_t tail = c.size + 2 + c.size + 1;
        // Must stop the test here: with a shorter stream the unsigned subtraction below would wrap
        // and index far outside it.
        ASSERT_GT(bytes.size(), tail);
        const std::size_t raw = bytes.size() - tail;
        EXPECT_EQ(bytes[raw + c.size], 0x08) << c.what;
        EXPECT_EQ(bytes[raw + c.size + 1], static_cast<std::uint8_t>(c.value.type)) << c.what;
        EXPECT_TRUE(std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(raw),
                               bytes.begin() + static_cast<std::ptrdiff_t>(raw + c.size),
                               bytes.begin() + static_cast<std::ptrdiff_t>(raw + c.size + 2)))
            << c.what;
    }
    // Signed types are kept sign-extended, so the 64-bit views agree with the value.
    Graph g;
    g.rootId = AddClass(g, Info("P", "Lib", {{"a", MemberType::Of(PrimitiveType::Int16)}}),
                        {Primitive::Of(PrimitiveType::Int16, 0xfffffffffffffffeULL)});
    // The stream holds just the two bytes fe ff, so -2 comes back only if the reader extends the
    // sign.
    EXPECT_EQ(std::get<Primitive>(Read(Write(g)).Get<ClassObject>(1)->values[0]).AsInt64(), -2);
}

TEST(NrbfWriter, ArrayRecordKindsRoundTrip) {
    // Each maker gets the graph because an array of strings must add its string first to have an
    // id to refer to.
    std::vector<std::function<ArrayObject(Graph&)>> makers = {
        [](Graph&) {
            ArrayObject a;
            a.record = RecordType::ArraySinglePrimitive;
            a.elementType = MemberType::Of(PrimitiveType::Int32);
            a.elements = {Primitive::Int32(1), Primitive::Int32(-2), Primitive::Int32(3)};
            a.lengths = {3};
            return a;
        },
        [](Graph& g) {
            ArrayObject a;
            a.record = RecordType::ArraySingleString;
            a.elementType = MemberType::String();
            const std::int32_t s = g.Add(StringObject{"s"});
            a.elements = {Ref{s}, Null{}, Null{}, Ref{s}};
            a.lengths = {4};
            return a;
        },
        [](Graph&) {
            ArrayObject a;
            a.record = RecordType::BinaryArray;
            a.arrayType = BinaryArrayType::Rectangular;
            a.elementType = MemberType::Of(PrimitiveType::Int16);
            // Elements are kept in one flat list, so lengths 2 and 3 call for 6 of them.
            a.lengths = {2, 3};
            for (int i = 0; i < 6; ++i) a.elements.emplace_back(Primitive::Of(PrimitiveType::Int16, i));
            return a;
        },
        [](Graph&) {
            ArrayObject a;
            a.record = RecordType::BinaryArray;
            a.arrayType = BinaryArrayType::SingleOffset;
            a.elementType = MemberType::Object();
            a.lengths = {2};
            // A lower bound of 5 with length 2 means indices 5 and 6; the bound must survive next
            // to the length.
            a.lowerBounds = {5};
            a.elements = {Primitive::Double(0.5), Null{}};
            return a;
        },
    };
    for (std::size_t i = 0; i < makers.size(); ++i) {
        Graph g;
        const ArrayObject made = makers[i](g);
        g.rootId = g.Add(made);
        const Graph back = RoundTrip(g);
        const ArrayObject* a = back.Get<ArrayObject>(back.rootId);
        ASSERT_NE(a, nullptr) << i;
        EXPECT_EQ(a->record, made.record) << i;
        EXPECT_EQ(a->arrayType, made.arrayType) << i;
        EXPECT_EQ(a->lengths, made.lengths) << i;
        EXPECT_EQ(a->lowerBounds, made.lowerBounds) << i;
        EXPECT_EQ(a->elementType, made.elementType) << i;
        ASSERT_EQ(a->elements.size(), made.elements.size()) << i;
        // Compares which alternative each element holds, not the element itself, since renumbering
        // can give a reference another id.
        for (std::size_t e = 0; e < made.elements.size(); ++e)
            EXPECT_EQ(a->elements[e].index(), made.elements[e].index()) << i << " element " << e;
    }
}

TEST(NrbfWriter, ReferenceCyclesBetweenObjectsAreWrittenOnce) {
    Graph g;
    auto node = Info("Node", "Lib", {{"next", MemberType::Class("Node", "Lib")}});
    // A cycle cannot be built in one go: a starts with a null, b is made to point at it, and then
    // a's member is replaced with a reference to b.
    const std::int32_t a = g.Add(ClassObject{node, {Null{}}, false});
    const std::int32_t b = AddClass(g, node, {Ref{a}});
    std::get<ClassObject>(g.Find(a)->body).values[0] = Ref{b};
    g.rootId = a;
    const Graph back = RoundTrip(g);
    EXPECT_EQ(back.objects().size(), 2u);
    // The root takes 1, the library 2 and b takes 3. The way back to the root is a plain reference
    // to 1, which ends the walk.
    EXPECT_EQ(back.Get<ClassObject>(1)->values, std::vector<Value>{Ref{3}});
    EXPECT_EQ(back.Get<ClassObject>(3)->values, std::vector<Value>{Ref{1}});
}

// Each entry breaks one rule of the model, and Write must answer with ModelError. The cases cover
// references that lead nowhere, values that do not fit the declared member type, and counts or
// type data that do not add up.
TEST(NrbfWriter, RefusesGraphsItCannotWrite) {
    auto intInfo = Info("I", "Lib", {{"v", MemberType::Of(PrimitiveType::Int32)}});
    auto strInfo = Info("S", "Lib", {{"s", MemberType::String()}});
    auto objInfo = Info("C", "Lib", {{"c", MemberType::Class("C", "Lib")}});
    struct Case {
        const char* what;
        std::function<void(Graph&)> build;
    };
    const Case cases[] = {
        {"no root", [](Graph& g) { g.rootId = 42; }},
        {"dangling reference", [&](Graph& g) { g.rootId = AddClass(g, objInfo, {Ref{99}}); }},
        {"value of another primitive type",
         [&](Graph& g) { g.rootId = AddClass(g, intInfo, {Primitive::Single(1)}); }},
        {"object where a primitive is declared",
         [&](Graph& g) { g.rootId = AddClass(g, intInfo, {Null{}}); }},
        {"string in a class member",
         [&](Graph& g) { g.rootId = AddClass(g, objInfo, {Ref{g.Add(StringObject{"x"})}}); }},
        {"object in a string member",
         [&](Graph& g) {
             const std::int32_t other = AddClass(g, intInfo, {Primitive::Int32(1)});
             g.rootId = AddClass(g, strInfo, {Ref{other}});
         }},
        {"too few values", [&](Graph& g) { g.rootId = AddClass(g, intInfo, {}); }},
        {"class type without a library",
         [](Graph& g) {
             // The member type names a class but gives an empty library. The member's value is
             // null, so the refusal has to come from the declaration alone.
             g.rootId = AddClass(g, Info("R", "Lib", {{"c", MemberType::Class("C", "")}}), {Null{}});
         }},
        {"array lengths that do not match",
         [](Graph& g) {
             ArrayObject a;
             a.record = RecordType::ArraySingleObject;
             // Three elements are declared and one is given.
             a.lengths = {3};
             a.elements = {Null{}};
             g.rootId = g.Add(a);
         }},
        {"value types nesting without end",
         [&](Graph& g) {
             // An ordinary cycle ends at a reference, but a value is written in place wherever it
             // is used. One that contains itself would expand forever, so the writer has to detect
             // it.
             const std::int32_t v = g.Add(ClassObject{objInfo, {Null{}}, true});
             std::get<ClassObject>(g.Find(v)->body).values[0] = Ref{v};
             g.rootId = AddClass(g, objInfo, {Ref{v}});
         }},
    };
    for (const Case& c : cases) {
        // A fresh graph per case keeps the objects of one entry from affecting the next.
        Graph g;
        c.build(g);
        EXPECT_THROW(Write(g), ModelError) << c.what;
    }
}
