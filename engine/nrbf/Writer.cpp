/*
 * Serializes a Graph to MS-NRBF bytes, numbering objects afresh instead of using the graph's own
 * ids. Run writes the header and then works through a first-in, first-out queue that starts with
 * the root. Writing an object's members or elements numbers the objects they refer to and queues
 * the new ones, while strings and value types are written on the spot. Objects, value types and
 * libraries draw on one counter, so the order of the calls decides the ids in the output. A graph
 * that cannot be expressed raises ModelError, which can leave part of a stream in the output
 * buffer.
 */
#include "engine/nrbf/Writer.h"

#include <climits>
#include <deque>
#include <string>
#include <unordered_map>

namespace engine::nrbf {

namespace {

// Bounds the recursion between RecordValue and WriteClass. A value type that contains itself would
// otherwise recurse without end; the 65th level throws.
constexpr int kMaxNesting = 64;

class StreamWriter {
public:
    StreamWriter(const Graph& graph, std::vector<std::uint8_t>& out) : g_(graph), out_(out) {}

    void Run() {
        const Object* root = g_.Find(g_.rootId);
        if (!root)
            throw ModelError("the graph's root " + std::to_string(g_.rootId) + " is not one of its objects");
        // The root is numbered before anything else, so it gets id 1, and later references to it
        // find it already known and do not queue it again.
        const std::int32_t rootId = Request(g_.rootId).id;
        U8(RecordType::SerializedStreamHeader);
        I32(rootId);
        I32(-1);  // no remoting headers
        // Format version 1.0, the major number first.
        I32(1);
        I32(0);
        queue_.push_back(g_.rootId);
        // A handle is queued when its first Request comes back fresh, so cycles and shared objects
        // still end up written once and the loop terminates. RecordValue has already checked that
        // a queued handle exists, which is why Find is dereferenced here without a test.
        while (!queue_.empty()) {
            const std::int32_t handle = queue_.front();
            queue_.pop_front();
            WriteTopLevel(*g_.Find(handle), ids_.at(handle));
        }
        U8(RecordType::MessageEnd);
    }

private:
    // The number an object has in the stream; fresh means this request assigned it, so the caller
    // still has to get the object's record written.
    struct Id {
        std::int32_t id;
        bool fresh;
    };

    // .NET asks its id generator for every object value it writes. Each request uses up a number,
    // even for an object that already has one, except when it asks again for the very object it
    // asked for last.
    Id Request(std::int32_t handle) {
        if (hasPrevious_ && previousHandle_ == handle) return {previousId_, false};
        // The counter is stored for a new handle but advances for a known one too. Requests for A,
        // B, A, A, C give A 1 and B 2; the second A uses up 3 but returns 1, the third uses
        // nothing, and C gets 4.
        auto [it, fresh] = ids_.try_emplace(handle, counter_);
        Advance();
        hasPrevious_ = true;
        previousHandle_ = handle;
        previousId_ = it->second;
        return {it->second, fresh};
    }

    void Advance() {
        // Checked before the increment, so the counter cannot overflow.
        if (counter_ == INT32_MAX) throw ModelError("the graph has more objects than a stream can number");
        ++counter_;
    }

    // A library gets the next number the first time a class of it is written, and its record goes
    // out right then. It counts as a request of its own for the rule above.
    void Library(const std::string& name) {
        // An empty name marks a system class, which has no library record. Neither case here uses
        // a number or disturbs the previous request.
        if (name.empty() || libraryIds_.count(name)) return;
        const std::int32_t id = counter_;
        Advance();
        // Forgetting the previous request means that asking again for the same object after a
        // library record uses up a number.
        hasPrevious_ = false;
        libraryIds_.emplace(name, id);
        U8(RecordType::BinaryLibrary);
        I32(id);
        Lps(name);
    }

    void WriteTopLevel(const Object& o, std::int32_t id) {
        if (auto* c = std::get_if<ClassObject>(&o.body)) {
            WriteClass(*c, id, o.id);
        } else if (auto* s = std::get_if<StringObject>(&o.body)) {
            U8(RecordType::BinaryObjectString);
            I32(id);
            Lps(s->text);
        } else {
            WriteArray(std::get<ArrayObject>(o.body), id, o.id);
        }
    }

    // The id is positive for a queued object and negative for a value type written in place; the
    // handle serves error messages alone.
    void WriteClass(const ClassObject& c, std::int32_t id, std::int32_t handle) {
        if (!c.info) throw ModelError("object " + std::to_string(handle) + " has no class");
        const ClassInfo& info = *c.info;
        // The loops below index names, types and values together, so their counts must agree
        // before any byte of the class goes out.
        if (info.memberNames.size() != info.memberTypes.size() || c.values.size() != info.memberTypes.size())
            throw ModelError("object " + std::to_string(handle) + " of class " + info.name +
                             " does not have one name, type and value per member");
        // Library records have to go out before the class record begins, because they cannot be
        // placed inside it and it refers to them by id. TypeInfo and the lookup of the class's own
        // library rely on this.
        Library(info.library);
        for (const MemberType& t : info.memberTypes)
            if (t.binary == BinaryType::Class) Library(t.library);

        // A class seen before is written as the id of the object that first carried its full
        // definition, followed directly by the values.
        if (const std::int32_t* metadata = KnownClass(c.info.get())) {
            U8(RecordType::ClassWithId);
            I32(id);
            I32(*metadata);
        } else {
            const bool system = info.library.empty();
            U8(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
            I32(id);
            Lps(info.name);
            I32(static_cast<std::int32_t>(info.memberNames.size()));
            for (const std::string& n : info.memberNames) Lps(n);
            // The member list is laid out by column: all names, then all type codes, then the
            // extra type details. For an Int32 and a String member the codes are 0 and 1, and the
            // details are the single byte 8, since String adds none.
            for (const MemberType& t : info.memberTypes) U8(static_cast<std::uint8_t>(t.binary));
            for (const MemberType& t : info.memberTypes) TypeInfo(t);
            if (!system) I32(libraryIds_.at(info.library));
            // Registered before the values are written, so a value type of the same class nested
            // among them can already refer back to this definition.
            classIds_.emplace(c.info.get(), id);
            classList_.emplace_back(c.info.get(), id);
        }
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const MemberType& t = info.memberTypes[i];
            // A declared primitive goes out as bare bytes, because the member list already gives
            // its type; other members need a record that says what follows.
            if (t.binary == BinaryType::Primitive) {
                RawPrimitive(t.primitive, c.values[i], info.memberNames[i]);
            } else {
                RecordValue(t, c.values[i], info.memberNames[i]);
            }
        }
    }

    const std::int32_t* KnownClass(const ClassInfo* info) {
        auto it = classIds_.find(info);
        if (it != classIds_.end()) return &it->second;
        // Separate ClassInfo objects with equal contents count as one class. The match is then
        // cached under the new pointer, so the comparison by content runs once per pointer.
        for (auto& [known, id] : classList_) {
            if (*known == *info) {
                auto added = classIds_.emplace(info, id).first;
                // Elements of an unordered_map stay put when it grows, so the returned pointer
                // survives later insertions.
                return &added->second;
            }
        }
        return nullptr;
    }

    void TypeInfo(const MemberType& t) {
        switch (t.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                U8(static_cast<std::uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                Lps(t.className);
                break;
            case BinaryType::Class: {
                auto library = libraryIds_.find(t.library);
                // Library must have run for this name first; WriteClass and WriteArray both call
                // it before their record starts.
                if (t.library.empty() || library == libraryIds_.end())
                    throw ModelError("class type " + t.className + " names no library");
                Lps(t.className);
                I32(library->second);
                break;
            }
            // String, Object, ObjectArray and StringArray are fully described by their type code
            // and add no bytes.
            default:
                break;
        }
    }

    void RawPrimitive(PrimitiveType type, const Value& v, const std::string& where) {
        const Primitive* p = std::get_if<Primitive>(&v);
        // The bytes carry no type tag, so a mismatch would shift everything after them: an Int64
        // in an Int32 member would write eight bytes where a reader takes four.
        if (!p || p->type != type)
            throw ModelError("'" + where + "' is declared " + Name(type) + " but holds another value");
        Raw(*p);
    }

    void Raw(const Primitive& p) {
        switch (p.type) {
            case PrimitiveType::Boolean:
                out_.push_back(p.bits ? 1 : 0);
                break;
            case PrimitiveType::Char:
                // A Char is its UTF-8 bytes with no length in front.
                Utf8(static_cast<std::uint32_t>(p.bits));
                break;
            case PrimitiveType::Decimal:
                Lps(p.decimal);
                break;
            default: {
                const int size = FixedSize(p.type);
                if (size == 0)
                    throw ModelError(std::string("a value of type ") + Name(p.type) + " cannot be written");
                // Low byte first, dropping the extension above the type's size: an Int16 of -2 is
                // held as 64 bits but written as FE FF.
                for (int i = 0; i < size; ++i) out_.push_back(static_cast<std::uint8_t>(p.bits >> (8 * i)));
            }
        }
    }

    void RecordValue(const MemberType& t, const Value& v, const std::string& where) {
        if (std::holds_alternative<Null>(v)) {
            U8(RecordType::ObjectNull);
            return;
        }
        if (const Primitive* p = std::get_if<Primitive>(&v)) {
            // Only a member declared Object may hold a boxed primitive, which therefore carries
            // its own type code.
            if (t.binary != BinaryType::Object)
                throw ModelError("'" + where + "' holds a primitive but is declared " + Name(t.binary));
            U8(RecordType::MemberPrimitiveTyped);
            U8(static_cast<std::uint8_t>(p->type));
            Raw(*p);
            return;
        }
        const std::int32_t handle = std::get<Ref>(v).id;
        const Object* o = g_.Find(handle);
        if (!o)
            throw ModelError("'" + where + "' refers to object " + std::to_string(handle) +
                             ", which the graph lacks");
        if (auto* s = std::get_if<StringObject>(&o->body)) {
            if (t.binary != BinaryType::String && t.binary != BinaryType::Object)
                throw ModelError("'" + where + "' holds a string but is declared " + Name(t.binary));
            // The first use of a string writes its text in place under a new id, and later uses
            // refer back to that id. Strings met here are not queued.
            const Id id = Request(handle);
            if (id.fresh) {
                U8(RecordType::BinaryObjectString);
                I32(id.id);
                Lps(s->text);
            } else {
                U8(RecordType::MemberReference);
                I32(id.id);
            }
            return;
        }
        if (t.binary == BinaryType::String)
            throw ModelError("'" + where + "' is declared String but refers to an object");
        const auto* c = std::get_if<ClassObject>(&o->body);
        if (c && c->valueType) {
            // Value types have no identity: each is written anew where it is used.
            if (++nesting_ > kMaxNesting) throw ModelError("value types nest deeper than the writer allows");
            // Takes the next number and negates it: with the counter at 5 the id is -5 and the
            // next number is 6. It bypasses Request, so the same value used twice gets two ids and
            // the previous request stays remembered.
            const std::int32_t id = -counter_;
            Advance();
            WriteClass(*c, id, handle);
            --nesting_;
            return;
        }
        const Id id = Request(handle);
        // The reference goes out now and the object's own record later, so references may point
        // forward in the stream.
        if (id.fresh) queue_.push_back(handle);
        U8(RecordType::MemberReference);
        I32(id.id);
    }

    void WriteArray(const ArrayObject& a, std::int32_t id, std::int32_t handle) {
        std::int64_t count = 1;
        for (std::int32_t n : a.lengths) {
            if (n < 0) throw ModelError("array " + std::to_string(handle) + " has a negative length");
            count *= n;
            // Checked after each factor, so the 64-bit product cannot overflow. Lengths of 65536
            // by 65536 come to 2^32 and are refused.
            if (count > INT32_MAX) throw ModelError("array " + std::to_string(handle) + " is too large");
        }
        // With no dimensions the count would stay 1 and could match a single element, so empty
        // lengths are refused separately.
        if (a.lengths.empty() || count != static_cast<std::int64_t>(a.elements.size()))
            throw ModelError("array " + std::to_string(handle) +
                             " does not hold as many elements as its lengths say");
        const std::string where = "array " + std::to_string(handle);
        const bool offsets = a.arrayType == BinaryArrayType::SingleOffset ||
                             a.arrayType == BinaryArrayType::JaggedOffset ||
                             a.arrayType == BinaryArrayType::RectangularOffset;
        if (a.lowerBounds.size() != (offsets ? a.lengths.size() : 0))
            throw ModelError(where +
                             " needs one lower bound per dimension exactly when its kind has offsets");
        switch (a.record) {
            case RecordType::BinaryArray: {
                // As with classes, the library record must precede the record that refers to it.
                if (a.elementType.binary == BinaryType::Class) Library(a.elementType.library);
                U8(RecordType::BinaryArray);
                I32(id);
                U8(static_cast<std::uint8_t>(a.arrayType));
                I32(static_cast<std::int32_t>(a.lengths.size()));
                for (std::int32_t n : a.lengths) I32(n);
                // Writes nothing for kinds without offsets, whose lower bounds were checked to be
                // empty above.
                for (std::int32_t b : a.lowerBounds) I32(b);
                U8(static_cast<std::uint8_t>(a.elementType.binary));
                TypeInfo(a.elementType);
                break;
            }
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                // These records have room for one length and no rank.
                if (a.lengths.size() != 1)
                    throw ModelError(where + " has one record kind for single dimensions only");
                U8(a.record);
                I32(id);
                I32(a.lengths[0]);
                if (a.record == RecordType::ArraySinglePrimitive) {
                    if (a.elementType.binary != BinaryType::Primitive)
                        throw ModelError(where + " is an ArraySinglePrimitive of non-primitive elements");
                    U8(static_cast<std::uint8_t>(a.elementType.primitive));
                }
                break;
            default:
                throw ModelError(where + " has no array record kind");
        }
        if (a.elementType.binary == BinaryType::Primitive) {
            // Elements follow one another untagged, so a null among them is an error here and not
            // a null record.
            for (const Value& v : a.elements) RawPrimitive(a.elementType.primitive, v, where);
            return;
        }
        // No step in the loop header, since a run of nulls advances by its whole length. A
        // reference, three nulls and a reference become three records, the middle one holding the
        // count 3.
        for (std::size_t i = 0; i < a.elements.size();) {
            if (std::holds_alternative<Null>(a.elements[i])) {
                std::size_t j = i;
                while (j < a.elements.size() && std::holds_alternative<Null>(a.elements[j])) ++j;
                NullRun(static_cast<std::int32_t>(j - i));
                i = j;
            } else {
                RecordValue(a.elementType, a.elements[i], where);
                ++i;
            }
        }
    }

    // Picks the shortest form for a run of at least one: one byte for a single null, two bytes for
    // 2 to 255, five bytes from 256 up.
    void NullRun(std::int32_t n) {
        if (n == 1) {
            U8(RecordType::ObjectNull);
        } else if (n < 256) {
            U8(RecordType::ObjectNullMultiple256);
            out_.push_back(static_cast<std::uint8_t>(n));
        } else {
            U8(RecordType::ObjectNullMultiple);
            I32(n);
        }
    }

    void U8(RecordType t) { out_.push_back(static_cast<std::uint8_t>(t)); }
    void U8(std::uint8_t v) { out_.push_back(v); }
    void I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        out_.insert(out_.end(), {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                 static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
    }
    // The length counts bytes, not characters, and is written seven bits at a time, low group
    // first, with the high bit set while more follow. A length of 300 becomes AC 02; an empty
    // string still writes one zero byte.
    void Lps(const std::string& s) {
        if (s.size() > INT32_MAX) throw ModelError("a string is too long for a stream");
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            out_.push_back(b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }
    // Encodes one code point in one to four bytes; 0x20AC becomes E2 82 AC.
    void Utf8(std::uint32_t cp) {
        if (cp < 0x80) {
            out_.push_back(static_cast<std::uint8_t>(cp));
        } else if (cp < 0x800) {
            out_.push_back(static_cast<std::uint8_t>(0xc0 | (cp >> 6)));
            out_.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            out_.push_back(static_cast<std::uint8_t>(0xe0 | (cp >> 12)));
            out_.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3f)));
            out_.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
        } else if (cp < 0x110000) {
            out_.push_back(static_cast<std::uint8_t>(0xf0 | (cp >> 18)));
            out_.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3f)));
            out_.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3f)));
            out_.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
        } else {
            throw ModelError("a Char value is beyond Unicode");
        }
    }

    const Graph& g_;
    std::vector<std::uint8_t>& out_;
    // The next unused number, shared by objects, value types and libraries.
    std::int32_t counter_ = 1;
    bool hasPrevious_ = false;
    std::int32_t previousHandle_ = 0;
    std::int32_t previousId_ = 0;
    int nesting_ = 0;
    // Graph handle to stream id. Value types written in place are not entered here.
    std::unordered_map<std::int32_t, std::int32_t> ids_;
    std::unordered_map<std::string, std::int32_t> libraryIds_;
    // Keyed by address, which works because the graph keeps its ClassInfo objects alive while the
    // writer runs; classList_ holds one entry per distinct class for comparison by content.
    std::unordered_map<const ClassInfo*, std::int32_t> classIds_;
    std::vector<std::pair<const ClassInfo*, std::int32_t>> classList_;
    std::deque<std::int32_t> queue_;
};

}  // namespace

// Appends to whatever the buffer already holds. The numbering state lives in the temporary writer,
// so each call starts again from 1.
void Write(const Graph& graph, std::vector<std::uint8_t>& out) { StreamWriter(graph, out).Run(); }

std::vector<std::uint8_t> Write(const Graph& graph) {
    std::vector<std::uint8_t> out;
    out.reserve(4096);
    Write(graph, out);
    return out;
}

}  // namespace engine::nrbf
