#pragma once
// The generic in-memory form of an MS-NRBF stream (what .NET's binary formatter writes): classes
// with their member lists, strings, arrays and the references between them. Nothing here knows the
// types a stream names; reading only fills these structures and the game maps them to its own
// records, so a file can never make us instantiate anything.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/EnumList.h"

namespace engine::nrbf {

// The record, member-type, primitive and array kinds, by their numbers in the stream and their
// names as MS-NRBF spells them.
#define THRONG_NRBF_RECORD_TYPES(X)                           \
    X(SerializedStreamHeader, 0, "SerializationHeaderRecord") \
    X(ClassWithId, 1)                                         \
    X(SystemClassWithMembers, 2)                              \
    X(ClassWithMembers, 3)                                    \
    X(SystemClassWithMembersAndTypes, 4)                      \
    X(ClassWithMembersAndTypes, 5)                            \
    X(BinaryObjectString, 6)                                  \
    X(BinaryArray, 7)                                         \
    X(MemberPrimitiveTyped, 8)                                \
    X(MemberReference, 9)                                     \
    X(ObjectNull, 10)                                         \
    X(MessageEnd, 11)                                         \
    X(BinaryLibrary, 12)                                      \
    X(ObjectNullMultiple256, 13)                              \
    X(ObjectNullMultiple, 14)                                 \
    X(ArraySinglePrimitive, 15)                               \
    X(ArraySingleObject, 16)                                  \
    X(ArraySingleString, 17)                                  \
    X(MethodCall, 21)                                         \
    X(MethodReturn, 22)

#define THRONG_NRBF_BINARY_TYPES(X) \
    X(Primitive, 0)                 \
    X(String, 1)                    \
    X(Object, 2)                    \
    X(SystemClass, 3)               \
    X(Class, 4)                     \
    X(ObjectArray, 5)               \
    X(StringArray, 6)               \
    X(PrimitiveArray, 7)

#define THRONG_NRBF_PRIMITIVE_TYPES(X) \
    X(Boolean, 1)                      \
    X(Byte, 2)                         \
    X(Char, 3)                         \
    X(Decimal, 5)                      \
    X(Double, 6)                       \
    X(Int16, 7)                        \
    X(Int32, 8)                        \
    X(Int64, 9)                        \
    X(SByte, 10)                       \
    X(Single, 11)                      \
    X(TimeSpan, 12)                    \
    X(DateTime, 13)                    \
    X(UInt16, 14)                      \
    X(UInt32, 15)                      \
    X(UInt64, 16)                      \
    X(Null, 17)                        \
    X(String, 18)

#define THRONG_NRBF_BINARY_ARRAY_TYPES(X) \
    X(Single, 0)                          \
    X(Jagged, 1)                          \
    X(Rectangular, 2)                     \
    X(SingleOffset, 3)                    \
    X(JaggedOffset, 4)                    \
    X(RectangularOffset, 5)

enum class RecordType : std::uint8_t { THRONG_NRBF_RECORD_TYPES(THRONG_ENUM_MEMBER) };
enum class BinaryType : std::uint8_t { THRONG_NRBF_BINARY_TYPES(THRONG_ENUM_MEMBER) };
enum class PrimitiveType : std::uint8_t { THRONG_NRBF_PRIMITIVE_TYPES(THRONG_ENUM_MEMBER) };
enum class BinaryArrayType : std::uint8_t { THRONG_NRBF_BINARY_ARRAY_TYPES(THRONG_ENUM_MEMBER) };

// Names as MS-NRBF spells them; "?" for a value outside the enumeration.
const char* Name(RecordType t);
const char* Name(BinaryType t);
const char* Name(PrimitiveType t);
const char* Name(BinaryArrayType t);

// A primitive type that can carry a value (Null and String are type codes only).
bool IsValuePrimitive(PrimitiveType t);
// Bytes of a fixed-size primitive; 0 for Char and Decimal, whose length varies.
int FixedSize(PrimitiveType t);

// The declared type of a member or of an array's elements.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
    std::string className;                           // SystemClass and Class only
    std::string library;                             // Class only: the library's full name

    static MemberType Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::Int32, {}, {}}; }
    static MemberType System(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
    }
    static MemberType Class(std::string name, std::string lib) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(lib)};
    }

    bool operator==(const MemberType& o) const {
        return binary == o.binary && className == o.className && library == o.library &&
               ((binary != BinaryType::Primitive && binary != BinaryType::PrimitiveArray) ||
                primitive == o.primitive);
    }
};

// A primitive value with its wire type. Integers are kept sign- or zero-extended to 64 bits,
// Single and Double as their IEEE bits, Char as its code point, DateTime and TimeSpan as their
// raw 64 bits; Decimal keeps .NET's text form.
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;
    std::string decimal;

    static Primitive Boolean(bool v);
    static Primitive Int32(std::int32_t v);
    static Primitive Int64(std::int64_t v);
    static Primitive Single(float v);
    static Primitive Double(double v);
    static Primitive Of(PrimitiveType type, std::uint64_t bits);

    bool AsBool() const { return bits != 0; }
    std::int64_t AsInt64() const { return static_cast<std::int64_t>(bits); }
    std::int32_t AsInt32() const { return static_cast<std::int32_t>(bits); }
    float AsSingle() const;
    double AsDouble() const;

    bool operator==(const Primitive&) const = default;
};

struct Null {
    bool operator==(const Null&) const = default;
};

// A reference to another object of the graph by its id.
struct Ref {
    std::int32_t id = 0;
    bool operator==(const Ref&) const = default;
};

using Value = std::variant<Null, Primitive, Ref>;

// A class's name, library and member list, shared by every object of that class (the stream
// carries it once and refers back to it with ClassWithId).
struct ClassInfo {
    std::string name;
    std::string library;  // empty for a system class, which has no library record
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;

    // Index of a member by name, or -1. `hint` is tried first, since records usually keep order.
    int Find(std::string_view member, int hint = -1) const;
    bool operator==(const ClassInfo&) const = default;
};

struct ClassObject {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values;  // one per member, in member order
    // A value (an enum, a struct) that is written in place where it is used, with a negative id,
    // rather than referenced.
    bool valueType = false;

    // The value of a member by name, or null when there is no such member.
    const Value* Get(std::string_view member, int hint = -1) const;
};

struct StringObject {
    std::string text;  // UTF-8 bytes as stored
};

struct ArrayObject {
    // Which of the four array records carries it: BinaryArray, ArraySinglePrimitive,
    // ArraySingleObject or ArraySingleString.
    RecordType record = RecordType::BinaryArray;
    BinaryArrayType arrayType = BinaryArrayType::Single;  // BinaryArray only
    std::vector<std::int32_t> lengths{0};                 // one per dimension
    std::vector<std::int32_t> lowerBounds;                // the *Offset kinds only
    MemberType elementType;
    std::vector<Value> elements;  // every element, nulls included, in row-major order
};

using ObjectBody = std::variant<ClassObject, StringObject, ArrayObject>;

struct Object {
    std::int32_t id = 0;
    std::int64_t offset = -1;  // where its record starts in the stream it was read from
    ObjectBody body;
};

// The objects of one stream and its root. Ids of objects read from a stream are the stream's
// own; ids of a graph built in code are only handles, because the writer numbers objects the way
// .NET does.
class Graph {
public:
    std::int32_t rootId = 0;
    std::map<std::int32_t, std::string> libraries;  // libraries as read, by id
    std::int64_t endOffset = 0;                     // just past MessageEnd, when read

    // Adds an object under an id of its own choosing; false if the id is taken.
    bool Insert(Object object);
    // Adds an object under a fresh handle and returns the handle.
    std::int32_t Add(ObjectBody body);

    const Object* Find(std::int32_t id) const;
    Object* Find(std::int32_t id);
    template <class T>
    const T* Get(std::int32_t id) const {
        const Object* o = Find(id);
        return o ? std::get_if<T>(&o->body) : nullptr;
    }
    // In the order they were added (stream order for a graph that was read).
    const std::vector<Object>& objects() const { return objects_; }
    void Reserve(std::size_t n);

private:
    std::vector<Object> objects_;
    std::unordered_map<std::int32_t, std::size_t> index_;
    std::int32_t nextHandle_ = 1;
};

}  // namespace engine::nrbf
