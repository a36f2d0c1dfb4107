/*
 * Turns the bytes of a serialization stream into a Graph in one forward pass and then checks its
 * links. Run reads the header and loops over the top-level records; an object's members go through
 * ReadRecordValue, which calls ReadObject again for nested objects. Each object is claimed in the
 * graph by id before its content is read. References are only noted on the way and checked in
 * Finish, because a target may come later than the reference. A fault throws FormatError with its
 * offset, so the caller gets a finished graph or none.
 */
#include "engine/nrbf/Reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine::nrbf {

namespace {

std::string Num(std::int64_t v) { return std::to_string(v); }

// Makes text from the stream fit for a message: control bytes become '?' so that it stays on one
// line, and what follows the first 80 bytes is cut to "...".
std::string Quoted(std::string_view s) {
    std::string out = "'";
    for (char c : s.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > 80) out += "...";
    return out + "'";
}

// Writes two digits, so v must be at most 255: 0x1f gives digits[1] and digits[15], "0x1f".
std::string Hex(unsigned v) {
    static const char* digits = "0123456789abcdef";
    std::string out = "0x";
    out += digits[(v >> 4) & 15];
    out += digits[v & 15];
    return out;
}

// True for the records that bring an object id of their own. ReadObject depends on this test being
// made first, since its default branch takes what remains for an array.
bool IsObjectRecord(std::uint8_t rt) {
    switch (static_cast<RecordType>(rt)) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return true;
        default:
            return false;
    }
}

// "ObjectNull record where a member value is expected", or the unknown type code.
std::string Unexpected(std::uint8_t rt, const char* expected) {
    // A name that starts with '?' marks a code without a name; the message then shows the number.
    const char* n = Name(static_cast<RecordType>(rt));
    if (n[0] == '?') return "unknown record type " + Hex(rt) + " where " + expected + " is expected";
    return std::string(n) + " record where " + expected + " is expected";
}

// Good for one Run: pos_ only moves forward and the graph is moved out at the end. It holds a view
// of the bytes, which must stay alive until Run returns.
class StreamReader {
public:
    StreamReader(std::span<const std::uint8_t> bytes, const ReadLimits& limits)
        : b_(bytes), limits_(limits), elementsLeft_(limits.maxElements) {}

    Graph Run() {
        // Must come before ReadHeader, which looks at the first byte without a length check.
        if (b_.empty()) Fail(0, "the stream is empty");
        // Records of our saves average well over 30 bytes; reserving on that guess saves regrowing.
        g_.Reserve(b_.size() / 32);
        ReadHeader();
        while (true) {
            // MessageEnd is the only way out of the loop without an error, so a stream cut exactly
            // between two records is still noticed.
            if (Left() == 0) Fail(pos_, "the stream ends before its MessageEnd record");
            const std::int64_t at = Pos();
            const std::uint8_t rt = b_[pos_++];
            if (rt == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
            if (rt == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                ReadLibrary(at);
            } else if (IsObjectRecord(rt)) {
                // Not nested: a top-level object is never marked as a value written in place, even
                // if its id is negative.
                ReadObject(rt, at, 0, false);
            } else if (rt == static_cast<std::uint8_t>(RecordType::MethodCall) ||
                       rt == static_cast<std::uint8_t>(RecordType::MethodReturn)) {
                Fail(at, "remote method call records are not supported");
            } else {
                Fail(at, Unexpected(rt, "a top-level record"));
            }
        }
        // Reading stops at MessageEnd and later bytes are left alone; endOffset tells the caller
        // where they begin.
        g_.endOffset = Pos();
        Finish();
        // g_ is a member, not a local, so a plain return would ask for a copy of the whole graph.
        return std::move(g_);
    }

private:
    // What a reference may point to, derived from the declared type of the slot it stands in.
    enum class Want { Anything, String, NotString };
    // A reference waiting for Finish. It keeps the offset of its own record, so that a failure
    // found at the end still points to the place that caused it.
    struct Pending {
        std::int32_t id;
        std::int64_t at;
        Want want;
    };
    struct Element {
        Value value;
        std::int64_t nulls = 0;  // > 0: a run of that many nulls instead of `value`
    };

    [[noreturn]] void Fail(std::int64_t at, const std::string& what) const { throw FormatError(at, what); }

    std::int64_t Pos() const { return static_cast<std::int64_t>(pos_); }
    std::size_t Left() const { return b_.size() - pos_; }
    // Compares n with what is left instead of adding it to pos_, so a huge n cannot wrap around.
    // This relies on pos_ never passing the end.
    void Need(std::size_t n, const char* what) const {
        if (Left() < n)
            Fail(Pos(), std::string("the stream ends inside ") + what + ": " +
                            Num(static_cast<std::int64_t>(n)) + " bytes needed, " +
                            Num(static_cast<std::int64_t>(Left())) + " left");
    }
    std::uint8_t U8(const char* what) {
        Need(1, what);
        return b_[pos_++];
    }
    // Puts the lowest byte first by shifting, so the result does not depend on the machine's byte
    // order: 2c 01 00 00 gives 0x2c + (0x01 << 8) = 300. The size may be at most 8, the width of
    // the result.
    std::uint64_t Raw(int size, const char* what) {
        Need(static_cast<std::size_t>(size), what);
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(b_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(size);
        return v;
    }
    std::int32_t I32(const char* what) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4, what)));
    }
    // A count that must be at least 0 and, with every item at least `minBytes` long, fit the rest.
    std::int32_t Count(const char* what, std::size_t minBytes) {
        const std::int64_t at = Pos();
        const std::int32_t n = I32(what);
        if (n < 0) Fail(at, std::string(what) + " is negative (" + Num(n) + ")");
        // Bounds what callers reserve for the count. Array lengths pass 0 to skip this test,
        // because one short null-run record can stand for many elements. The product is made in 64
        // bits so that it cannot wrap.
        if (minBytes > 0 && static_cast<std::uint64_t>(n) * minBytes > Left())
            Fail(at, std::string(what) + " " + Num(n) + " cannot fit in the " +
                         Num(static_cast<std::int64_t>(Left())) + " bytes left");
        return n;
    }

    // Reads a string with its byte length in front. The length comes seven bits per byte, lowest
    // first, and a set high bit means another byte follows: ac 02 is 0x2c + (2 << 7) = 300.
    std::string Lps(const char* what) {
        const std::int64_t at = Pos();
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t byte = U8(what);
            // Four bytes have given 28 bits, so the fifth may add only three more for a 31-bit
            // length. The mask also refuses a continuation bit here, which ends the loop after
            // five bytes at the latest.
            if (i == 4 && (byte & 0xf8) != 0)
                Fail(at, std::string("the length of ") + what + " is malformed");
            length |= static_cast<std::uint32_t>(byte & 0x7f) << (7 * i);
            if ((byte & 0x80) == 0) break;
        }
        if (length > INT32_MAX) Fail(at, std::string("the length of ") + what + " is too large");
        // Tested before the string is made, so that a false length does not cause a large
        // allocation.
        if (length > Left())
            Fail(at, std::string(what) + " is " + Num(length) + " bytes long, but only " +
                         Num(static_cast<std::int64_t>(Left())) + " bytes are left");
        std::string s(reinterpret_cast<const char*>(b_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    void ReadHeader() {
        if (b_[0] != 0)
            Fail(0,
                 "not a serialization stream: it starts with byte " + Hex(b_[0]) + ", not a header record");
        pos_ = 1;
        // Kept for Finish: whether the root exists is known only when all the records have been
        // read, yet the message should point to the id in the header.
        rootAt_ = Pos();
        const std::int32_t root = I32("the header");
        I32("the header");  // header id: -1 when the stream carries no remoting headers
        const std::int64_t versionAt = Pos();
        const std::int32_t major = I32("the header");
        const std::int32_t minor = I32("the header");
        if (major != 1 || minor != 0)
            Fail(versionAt,
                 "unsupported format version " + Num(major) + "." + Num(minor) + " (expected 1.0)");
        if (root == 0) Fail(rootAt_, "the header names no root object (root id 0)");
        g_.rootId = root;
    }

    // Called from the main loop and also from ReadRecordValue, since a library may be defined
    // right before the nested object that needs it. A repeated id is an error even with the same
    // name.
    void ReadLibrary(std::int64_t at) {
        const std::int32_t id = I32("a BinaryLibrary record");
        std::string name = Lps("a library name");
        if (!g_.libraries.emplace(id, std::move(name)).second)
            Fail(at, "library id " + Num(id) + " is defined twice");
    }

    const std::string& Library(std::int64_t at, std::int32_t id) const {
        auto it = g_.libraries.find(id);
        if (it == g_.libraries.end())
            Fail(at, "library id " + Num(id) + " is used before any BinaryLibrary record defines it");
        return it->second;
    }

    // Claims an object id before its record is read, so that nested records cannot reuse it: the
    // object goes in as a placeholder that the record's reader fills. Objects so keep stream order.
    void Claim(std::int32_t id, std::int64_t at, ObjectBody placeholder) {
        // Only 0 is refused; negative ids are legal and mark nested values.
        if (id == 0) Fail(at, "object id 0 is not valid");
        if (!g_.Insert(Object{id, at, std::move(placeholder)}))
            Fail(at, "object id " + Num(id) + " is defined twice (first at offset " +
                         Num(g_.Find(id)->offset) + ")");
    }

    // Reads the rest of a record whose type byte, found at `at`, is already consumed. Returns the
    // object's id, from which a nested caller makes its Ref.
    std::int32_t ReadObject(std::uint8_t rt, std::int64_t at, int depth, bool nested) {
        switch (static_cast<RecordType>(rt)) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                return ReadClass(static_cast<RecordType>(rt), at, depth, nested);
            case RecordType::BinaryObjectString: {
                const std::int32_t id = I32("a BinaryObjectString record");
                Claim(id, at, StringObject{});
                std::get<StringObject>(g_.Find(id)->body).text = Lps("a string");
                return id;
            }
            default:
                return ReadArray(static_cast<RecordType>(rt), at, depth);
        }
    }

    // Reads the id, then finds or reads the class description, then reads one value per member in
    // the order of that description. Values carry no names, so a wrong member type would shift
    // everything after it.
    std::int32_t ReadClass(RecordType rt, std::int64_t at, int depth, bool nested) {
        const char* what = Name(rt);
        const std::int32_t id = I32(what);
        Claim(id, at, ClassObject{});
        std::shared_ptr<const ClassInfo> info;
        if (rt == RecordType::ClassWithId) {
            const std::int64_t metaAt = Pos();
            const std::int32_t metadataId = I32(what);
            // The key is the id of an object that spelled out its class. If object 5 did so,
            // object 9 can name 5 and shares the same ClassInfo; object 9 is not entered itself,
            // so a later record cannot name 9.
            auto it = classes_.find(metadataId);
            if (it == classes_.end())
                Fail(metaAt, "ClassWithId refers to the class of object " + Num(metadataId) +
                                 ", which no earlier record describes");
            info = it->second;
        } else {
            auto fresh = std::make_shared<ClassInfo>();
            fresh->name = Lps("a class name");
            // A name takes at least its one length byte, so a count above the bytes left is
            // refused before the reserve.
            const std::int32_t count = Count("the member count", 1);
            fresh->memberNames.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) fresh->memberNames.push_back(Lps("a member name"));
            CheckUniqueNames(at, *fresh);
            const bool typed = rt == RecordType::SystemClassWithMembersAndTypes ||
                               rt == RecordType::ClassWithMembersAndTypes;
            if (typed) {
                ReadMemberTypes(*fresh);
            } else {
                // Without type information every value comes as a record of its own.
                fresh->memberTypes.assign(static_cast<std::size_t>(count), MemberType::Object());
            }
            if (rt == RecordType::ClassWithMembers || rt == RecordType::ClassWithMembersAndTypes) {
                // Taken in a statement of its own because the evaluation order of arguments is
                // unspecified: Pos() inside the call might run after I32 and give the offset
                // behind the id.
                const std::int64_t libAt = Pos();
                fresh->library = Library(libAt, I32(what));
            }
            info = fresh;
            // Must come before the members are read: a nested object of the same class, such as
            // the next node of a list, may already refer to this id.
            classes_.emplace(id, info);
        }
        // A nested record with a negative id is a value (an enum, a struct), as .NET writes them.
        {
            auto& placeholder = std::get<ClassObject>(g_.Find(id)->body);
            placeholder.info = info;
            placeholder.valueType = nested && id < 0;
        }
        // Collected in a local because nested records add objects to the graph meanwhile. The
        // object is looked up again afterwards instead of keeping a reference across those
        // inserts.
        std::vector<Value> values;
        values.reserve(info->memberTypes.size());
        for (const MemberType& t : info->memberTypes) values.push_back(ReadMemberValue(t, depth));
        std::get<ClassObject>(g_.Find(id)->body).values = std::move(values);
        return id;
    }

    // Sorting brings equal names together, so comparing neighbours finds a duplicate. Only views
    // are sorted; the members keep their stream order, which the types and values depend on.
    void CheckUniqueNames(std::int64_t at, const ClassInfo& info) {
        std::vector<std::string_view> names(info.memberNames.begin(), info.memberNames.end());
        std::sort(names.begin(), names.end());
        auto dup = std::adjacent_find(names.begin(), names.end());
        if (dup != names.end())
            Fail(at, "class " + Quoted(info.name) + " names its member " + Quoted(*dup) + " twice");
    }

    // Reads what follows a kind code: a primitive code, a class name, or a class name and library
    // id. The other kinds have nothing more, so no byte is consumed for them.
    MemberType ReadTypeCode(BinaryType binary) {
        MemberType t;
        t.binary = binary;
        switch (binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                const std::int64_t at = Pos();
                t.primitive = static_cast<PrimitiveType>(U8("a primitive type"));
                if (!IsValuePrimitive(t.primitive))
                    Fail(at, "invalid primitive type " + Num(static_cast<int>(t.primitive)));
                break;
            }
            case BinaryType::SystemClass:
                t.className = Lps("a class name");
                break;
            case BinaryType::Class: {
                t.className = Lps("a class name");
                const std::int64_t libAt = Pos();
                t.library = Library(libAt, I32("a class type"));
                break;
            }
            default:
                break;
        }
        return t;
    }

    BinaryType ReadBinaryType() {
        const std::int64_t at = Pos();
        const std::uint8_t code = U8("member types");
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
            Fail(at, "invalid binary type " + Num(code));
        return static_cast<BinaryType>(code);
    }

    // Two passes, because the stream holds all the kind codes first and the details after them.
    // For a primitive, a string and a class that is three kind bytes, then a primitive code, then
    // a class name with its library id; the string adds nothing.
    void ReadMemberTypes(ClassInfo& info) {
        const std::size_t n = info.memberNames.size();
        std::vector<BinaryType> kinds;
        kinds.reserve(n);
        for (std::size_t i = 0; i < n; ++i) kinds.push_back(ReadBinaryType());
        info.memberTypes.reserve(n);
        for (std::size_t i = 0; i < n; ++i) info.memberTypes.push_back(ReadTypeCode(kinds[i]));
    }

    // Stores a value as 64 bits. Signed types are widened through their own signed type to keep
    // the sign: SByte ff becomes -1, all 64 bits set. The callers have already checked the type
    // with IsValuePrimitive.
    Primitive ReadPrimitive(PrimitiveType type) {
        const char* what = Name(type);
        switch (type) {
            case PrimitiveType::Boolean:
                return Primitive::Of(type, U8(what) != 0 ? 1 : 0);
            case PrimitiveType::SByte:
                return Primitive::Of(type, static_cast<std::uint64_t>(static_cast<std::int8_t>(U8(what))));
            case PrimitiveType::Int16:
                return Primitive::Of(type, static_cast<std::uint64_t>(static_cast<std::int16_t>(
                                               static_cast<std::uint16_t>(Raw(2, what)))));
            case PrimitiveType::Int32:
                return Primitive::Of(type, static_cast<std::uint64_t>(static_cast<std::int32_t>(
                                               static_cast<std::uint32_t>(Raw(4, what)))));
            case PrimitiveType::Char:
                return Primitive::Of(type, ReadUtf8Char());
            case PrimitiveType::Decimal: {
                Primitive p = Primitive::Of(type, 0);
                // A Decimal arrives as text and is kept as text, so no digits are lost in a
                // conversion.
                p.decimal = Lps("a Decimal");
                return p;
            }
            default:
                return Primitive::Of(type, Raw(FixedSize(type), what));
        }
    }

    // Decodes one character of one to four bytes, the lead byte telling how many follow. For c3 a9
    // the lead gives 3 with one byte to come, and (3 << 6) | 0x29 is 0xe9.
    std::uint64_t ReadUtf8Char() {
        const std::int64_t at = Pos();
        const std::uint8_t lead = U8("a Char");
        int extra = 0;
        std::uint32_t cp = 0;
        if (lead < 0x80) return lead;
        if ((lead & 0xe0) == 0xc0)
            extra = 1, cp = lead & 0x1f;
        else if ((lead & 0xf0) == 0xe0)
            extra = 2, cp = lead & 0x0f;
        else if ((lead & 0xf8) == 0xf0)
            extra = 3, cp = lead & 0x07;
        else
            Fail(at, "a Char is not valid UTF-8");
        for (int i = 0; i < extra; ++i) {
            const std::uint8_t c = U8("a Char");
            if ((c & 0xc0) != 0x80) Fail(at, "a Char is not valid UTF-8");
            cp = (cp << 6) | (c & 0x3f);
        }
        // Four bytes can hold more than Unicode has: f4 90 80 80 decodes to 0x110000.
        if (cp > 0x10ffff) Fail(at, "a Char is beyond Unicode");
        return cp;
    }

    // A member declared as a primitive is bare bytes with no record type in front, so it must not
    // go through ReadRecordValue.
    Value ReadMemberValue(const MemberType& t, int depth) {
        if (t.binary == BinaryType::Primitive) return ReadPrimitive(t.primitive);
        Element e = ReadRecordValue(t, depth, false);
        return std::move(e.value);
    }

    // A value written as a record: null, a reference, a string, a typed primitive or a nested
    // object. Runs of nulls are only allowed among array elements.
    Element ReadRecordValue(const MemberType& t, int depth, bool inArray) {
        // Loops because library records may stand before the value; they are taken in and the next
        // record is tried.
        while (true) {
            const std::int64_t at = Pos();
            const std::uint8_t rt = U8("a member value");
            switch (static_cast<RecordType>(rt)) {
                case RecordType::BinaryLibrary:
                    ReadLibrary(at);
                    continue;
                case RecordType::ObjectNull:
                    return {Null{}, 0};
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!inArray) Fail(at, "a run of nulls outside an array");
                    const std::int64_t n = rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                               ? U8("a null run")
                                               : I32("a null run");
                    // A run of 0 must not get through: ReadArray reads nulls == 0 as a single
                    // value and would add one null element.
                    if (n <= 0) Fail(at, "a run of " + Num(n) + " nulls");
                    return {Null{}, n};
                }
                case RecordType::MemberReference: {
                    const std::int32_t id = I32("a MemberReference");
                    // A String slot needs a string and an Object slot takes either; the other
                    // kinds, classes and arrays, must not get a string.
                    const Want want = t.binary == BinaryType::String   ? Want::String
                                      : t.binary == BinaryType::Object ? Want::Anything
                                                                       : Want::NotString;
                    refs_.push_back({id, at, want});
                    return {Ref{id}, 0};
                }
                case RecordType::MemberPrimitiveTyped: {
                    // Only an Object slot leaves the type open, so only there does a primitive
                    // have to bring its type along.
                    if (t.binary != BinaryType::Object)
                        Fail(at, std::string("a typed primitive where a ") + Name(t.binary) +
                                     " value is expected");
                    const std::int64_t typeAt = Pos();
                    const auto type = static_cast<PrimitiveType>(U8("a MemberPrimitiveTyped record"));
                    if (!IsValuePrimitive(type))
                        Fail(typeAt, "invalid primitive type " + Num(static_cast<int>(type)));
                    return {ReadPrimitive(type), 0};
                }
                // A string contains no further records, so it needs no depth test.
                case RecordType::BinaryObjectString:
                    if (t.binary != BinaryType::String && t.binary != BinaryType::Object)
                        Fail(at, std::string("a string where a ") + Name(t.binary) + " value is expected");
                    return {Ref{ReadObject(rt, at, depth + 1, true)}, 0};
                default:
                    if (!IsObjectRecord(rt)) Fail(at, Unexpected(rt, "a member value"));
                    if (t.binary == BinaryType::String) Fail(at, Unexpected(rt, "a string"));
                    // Each level adds several calls to the stack, so the depth is bounded before
                    // going down. With maxDepth 2, an object two levels below a top-level one is
                    // read and one three levels below is refused.
                    if (depth + 1 > limits_.maxDepth)
                        Fail(at, "records nest deeper than " + Num(limits_.maxDepth) + " levels");
                    return {Ref{ReadObject(rt, at, depth + 1, true)}, 0};
            }
        }
    }

    // Reads the shape, then the element type, then the elements. The array is built in a local
    // while the graph holds an empty placeholder under its id.
    std::int32_t ReadArray(RecordType rt, std::int64_t at, int depth) {
        const char* what = Name(rt);
        ArrayObject a;
        a.record = rt;
        const std::int32_t id = I32(what);
        Claim(id, at, ArrayObject{});
        std::int64_t count = 0;
        if (rt == RecordType::BinaryArray) {
            const std::int64_t kindAt = Pos();
            const std::uint8_t kind = U8(what);
            if (kind > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset))
                Fail(kindAt, "invalid array kind " + Num(kind));
            a.arrayType = static_cast<BinaryArrayType>(kind);
            const std::int64_t rankAt = Pos();
            const std::int32_t rank = I32(what);
            if (rank < 1 || rank > 32) Fail(rankAt, "array rank " + Num(rank) + " is out of range 1..32");
            a.lengths.clear();
            count = 1;
            for (std::int32_t i = 0; i < rank; ++i) {
                const std::int32_t n = Count("an array length", 0);
                a.lengths.push_back(n);
                // The cap is 4294967295, and that times the largest length still fits in 64 bits,
                // so the product cannot overflow at any rank. 65536 by 65536 would be 4294967296
                // and is cut to the cap; a length of 0 still gives 0.
                count = std::min<std::int64_t>(count * n, INT64_MAX / (INT32_MAX + 1LL));
            }
            // These kinds store a lower bound for each dimension, after all the lengths and before
            // the element type.
            const bool offsets = a.arrayType == BinaryArrayType::SingleOffset ||
                                 a.arrayType == BinaryArrayType::JaggedOffset ||
                                 a.arrayType == BinaryArrayType::RectangularOffset;
            if (offsets)
                for (std::int32_t i = 0; i < rank; ++i) a.lowerBounds.push_back(I32("an array lower bound"));
            a.elementType = ReadTypeCode(ReadBinaryType());
        } else {
            const std::int32_t n = Count("an array length", 0);
            a.lengths = {n};
            count = n;
            if (rt == RecordType::ArraySinglePrimitive) {
                const std::int64_t typeAt = Pos();
                a.elementType = MemberType::Of(static_cast<PrimitiveType>(U8(what)));
                if (!IsValuePrimitive(a.elementType.primitive))
                    Fail(typeAt, "invalid primitive type " + Num(static_cast<int>(a.elementType.primitive)));
            } else {
                a.elementType =
                    rt == RecordType::ArraySingleString ? MemberType::String() : MemberType::Object();
            }
        }
        // The limit is one budget for the whole stream, needed because null runs make many
        // elements from few bytes. With a limit of 1000, an array of 600 leaves 400, and a
        // following one of 500 fails.
        if (count > elementsLeft_)
            Fail(at, "an array of " + Num(count) + " elements is over the limit of " +
                         Num(limits_.maxElements) + " elements per stream");
        elementsLeft_ -= count;

        if (a.elementType.binary == BinaryType::Primitive) {
            const int size = FixedSize(a.elementType.primitive);
            // Primitive elements are bare and cannot be packed into runs, so the length can be
            // tested against the bytes left. A type without a fixed size counts as one byte, the
            // least a value takes.
            const std::uint64_t minBytes = static_cast<std::uint64_t>(count) * (size > 0 ? size : 1);
            if (minBytes > Left())
                Fail(at, "an array of " + Num(count) + " " + Name(a.elementType.primitive) +
                             " values cannot fit in the " + Num(static_cast<std::int64_t>(Left())) +
                             " bytes left");
            a.elements.reserve(static_cast<std::size_t>(count));
            for (std::int64_t i = 0; i < count; ++i)
                a.elements.emplace_back(ReadPrimitive(a.elementType.primitive));
        } else {
            // The length may rightly exceed the bytes left when nulls come in runs, but it is not
            // proof of real data. An array of 1000000 with 20 bytes left reserves 20 and grows if
            // the elements do come.
            a.elements.reserve(
                static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(Left()))));
            std::int64_t filled = 0;
            while (filled < count) {
                const std::int64_t elementAt = Pos();
                Element e = ReadRecordValue(a.elementType, depth, true);
                if (e.nulls > 0) {
                    // Tested before the insert, so that a false run length cannot make the array
                    // longer than declared.
                    if (e.nulls > count - filled)
                        Fail(elementAt, "a run of " + Num(e.nulls) + " nulls overruns the " +
                                            Num(count - filled) + " elements left in the array");
                    a.elements.insert(a.elements.end(), static_cast<std::size_t>(e.nulls), Value{Null{}});
                    filled += e.nulls;
                } else {
                    a.elements.push_back(std::move(e.value));
                    ++filled;
                }
            }
        }
        // Looked up only now, after the nested records have been inserted, and replaces the
        // placeholder in one step.
        g_.Find(id)->body = std::move(a);
        return id;
    }

    // Runs after the last record, when forward references can be resolved. The order of the tests
    // matters: the target must exist before its body is looked at.
    void Finish() {
        if (!g_.Find(g_.rootId)) Fail(rootAt_, "the root object " + Num(g_.rootId) + " is never defined");
        for (const Pending& r : refs_) {
            const Object* o = g_.Find(r.id);
            if (!o) Fail(r.at, "a reference to object " + Num(r.id) + ", which the stream never defines");
            const bool isString = std::holds_alternative<StringObject>(o->body);
            if (r.want == Want::String && !isString)
                Fail(r.at, "a reference to object " + Num(r.id) +
                               ", which is not a string, where a string is expected");
            if (r.want == Want::NotString && isString)
                Fail(r.at, "a reference to string " + Num(r.id) + " where an object is expected");
            const auto* c = std::get_if<ClassObject>(&o->body);
            // Such an object belongs to the one place where it was written, so a second link to it
            // has no meaning.
            if (c && c->valueType)
                Fail(r.at, "a reference to object " + Num(r.id) +
                               ", a value written in place, which cannot be referenced");
        }
    }

    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
    ReadLimits limits_;
    // Elements that arrays may still declare; ReadArray lowers it before reading the elements, so
    // nested arrays draw on the same budget.
    std::int64_t elementsLeft_;
    std::int64_t rootAt_ = 1;
    Graph g_;
    // Class descriptions by the id of the object whose record spelled them out, not by class name.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> classes_;
    std::vector<Pending> refs_;
};

}  // namespace

// Makes a new reader for each call, so no ids, classes or limits carry over from one stream to the
// next.
Graph Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
    return StreamReader(bytes, limits).Run();
}

}  // namespace engine::nrbf
