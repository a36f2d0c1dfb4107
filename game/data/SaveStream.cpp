/*
 * Turns a save straight into the bytes of an NRBF stream and back, without building a record
 * graph. Writing and reading share two things: the constant parts of the class records, built
 * once, and a numbering that hands out object ids in the order they are asked for. The reader
 * works out each id and fixed byte the writer would have put there and gives up at the first
 * difference. The order of the numbering calls is therefore part of the format: a change to the
 * writer's sequence needs the same change in the reader's.
 */
#include "game/data/SaveStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/nrbf/FormatError.h"
#include "game/data/GameDataFields.h"
#include "game/data/GameDataSerializer.h"

namespace game::savestream {

namespace {

// Record kinds and wire codes of the stream (MS-NRBF).
enum : std::uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kObjectString = 6,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kLibrary = 12,
    kNullMultiple256 = 13,
    kNullMultiple = 14,
};
// How a class record declares a member: these codes come first, one for each member, and decide
// what type detail follows.
enum : std::uint8_t { kPrimitive = 0, kString = 1, kSystemClass = 3, kClass = 4 };
// The type detail of a kPrimitive member, a single byte.
enum : std::uint8_t { kBoolean = 1, kDouble = 6, kInt32 = 8, kInt64 = 9, kSingle = 11 };

// The library gets its number right after the root's, and every class names it by that number.
constexpr std::int32_t kRootId = 1;
// Holds only while the numbering starts at 1 and the root and the library are the first two to
// ask. The shapes have this number baked in.
constexpr std::int32_t kLibraryId = 2;
// Write checks the stage count against this before narrowing it to 32 bits, where it fits.
constexpr std::int64_t kMaxArrayLength = 0x7fefffff;
// The generic reader's bound on array elements over a stream; a longer list is left to it to refuse.
constexpr std::int64_t kMaxElements = 1 << 20;

// Serves both as the declared type of the stages member and as the class name of the list's own
// record, so the two cannot drift apart.
const std::string& ListName() {
    static const std::string name = "System.Collections.Generic.List`1[[StageSaveData, " +
                                    std::string(GameDataSerializer::kLibrary) + "]]";
    return name;
}

// ---- the fixed parts of the records ------------------------------------------------------------

void PutLps(std::vector<std::uint8_t>& out, std::string_view s) {
    // Seven bits a byte, lowest first, with the top bit set while more follow: length 300 becomes
    // ac 02. The loop runs at least once, so an empty text still gets its zero length byte.
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        std::uint8_t b = n & 0x7f;
        n >>= 7;
        if (n) b |= 0x80;
        out.push_back(b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
}
void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
    // Shifting the unsigned value puts the low byte first on any machine; -1 becomes four ff
    // bytes.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// How a member of C++ type T is declared in a class record.
template <class T>
void PutBinaryType(std::vector<std::uint8_t>& out) {
    if constexpr (std::is_same_v<T, NetString>)
        out.push_back(kString);
    else if constexpr (std::is_same_v<T, UnlockType>)
        out.push_back(kClass);
    else
        out.push_back(kPrimitive);
}
// What follows the type codes for a member: one byte for a primitive, name and library for the
// enum, nothing for a string. PutBinaryType takes an unknown type for a primitive, so the
// assertion here is what stops the build when a new member has a type not handled.
template <class T>
void PutTypeInfo(std::vector<std::uint8_t>& out) {
    if constexpr (std::is_same_v<T, int>) {
        out.push_back(kInt32);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        out.push_back(kInt64);
    } else if constexpr (std::is_same_v<T, float>) {
        out.push_back(kSingle);
    } else if constexpr (std::is_same_v<T, double>) {
        out.push_back(kDouble);
    } else if constexpr (std::is_same_v<T, bool>) {
        out.push_back(kBoolean);
    } else if constexpr (std::is_same_v<T, UnlockType>) {
        PutLps(out, "UnlockType");
        PutI32(out, kLibraryId);
    } else {
        static_assert(std::is_same_v<T, NetString>, "a saved member of a type the stream cannot hold");
    }
}

// A class record's body after its id: name, members, their types, the library.
template <class Record>
std::vector<std::uint8_t> RecordShape(std::string_view name) {
    std::vector<std::uint8_t> out;
    // Only the names and types of its members matter; the values are not looked at.
    const Record probe{};
    // The count stands before the names, hence a pass of its own.
    int count = 0;
    ForEachField(probe, [&](const char*, const auto&) { ++count; });
    PutLps(out, name);
    PutI32(out, count);
    ForEachField(probe, [&](const char* member, const auto&) { PutLps(out, member); });
    // All the type codes come before the first type detail, so the two need separate passes. Each
    // pass, and later the values, must see the members in the same ForEachField order. Adding a
    // field there changes these bytes, and streams with the old shape then fail the reader's
    // comparison.
    ForEachField(probe, [&](const char*, const auto& v) { PutBinaryType<std::decay_t<decltype(v)>>(out); });
    ForEachField(probe, [&](const char*, const auto& v) { PutTypeInfo<std::decay_t<decltype(v)>>(out); });
    PutI32(out, kLibraryId);
    return out;
}

// Each holds what follows the record kind and the id, except arrayElement, which closes the
// array's head. The writer copies them whole and the reader compares them whole.
struct Shapes {
    std::vector<std::uint8_t> gameData, user, list, stage, unlockType, arrayElement;
};

// Built on the first call and shared by all later ones. GameData and the list are put together by
// hand because their members are objects, which RecordShape cannot declare.
const Shapes& TheShapes() {
    static const Shapes shapes = [] {
        Shapes s;
        PutLps(s.gameData, "GameData");
        PutI32(s.gameData, 2);
        PutLps(s.gameData, "user");
        PutLps(s.gameData, "stages");
        s.gameData.push_back(kClass);
        s.gameData.push_back(kSystemClass);
        PutLps(s.gameData, "UserData");
        PutI32(s.gameData, kLibraryId);
        // A system class is declared by its name alone, so the number after it is already the
        // library of the GameData record itself.
        PutLps(s.gameData, ListName());
        PutI32(s.gameData, kLibraryId);

        s.user = RecordShape<UserData>("UserData");
        s.stage = RecordShape<StageSaveData>("StageSaveData");

        // A system class: no library number at its end.
        PutLps(s.list, ListName());
        PutI32(s.list, 3);
        PutLps(s.list, "_items");
        PutLps(s.list, "_size");
        PutLps(s.list, "_version");
        s.list.insert(s.list.end(), {kClass, kPrimitive, kPrimitive});
        // Type detail of _items, the one member here that names a library.
        PutLps(s.list, "StageSaveData[]");
        PutI32(s.list, kLibraryId);
        s.list.insert(s.list.end(), {kInt32, kInt32});

        PutLps(s.unlockType, "UnlockType");
        // The single member value__ holds the enum's number. The value itself is not part of the
        // shape and is written after it.
        PutI32(s.unlockType, 1);
        PutLps(s.unlockType, "value__");
        s.unlockType.insert(s.unlockType.end(), {kPrimitive, kInt32});
        PutI32(s.unlockType, kLibraryId);

        // The element type of the list's array, after its dimensions.
        s.arrayElement.push_back(kClass);
        PutLps(s.arrayElement, "StageSaveData");
        PutI32(s.arrayElement, kLibraryId);
        return s;
    }();
    return shapes;
}

// ---- object numbering --------------------------------------------------------------------------

// The numbers .NET gives as it writes: each request for an object uses up the next number, even
// for a string that already has one, unless it asks for the very object it asked for last; the
// library takes a number and breaks that chain; a value type (the enum) takes a number as a
// negative id and leaves the chain alone. Strings are one object per text.
class Numbering {
public:
    // `texts`: about how many texts will be numbered, to size the table once.
    explicit Numbering(std::size_t texts) {
        // A power of two, so that a mask can replace the division in Find, and at least twice the
        // texts: 100 texts give 256 slots.
        std::size_t n = 64;
        while (n < texts * 2) n *= 2;
        slots_.assign(n, Slot{});
    }

    // For an object met for the first time. Later mentions of it reuse the returned id and must
    // not ask again, since each call uses up a number.
    std::int32_t Object() {
        const std::int32_t id = counter_++;
        previous_ = Previous::Object;
        previousId_ = id;
        return id;
    }
    void Library() {
        ++counter_;
        previous_ = Previous::None;
    }
    // The counter is negated after it is read and still moves up: at 5 this returns -5 and the
    // next object gets 6.
    std::int32_t ValueType() { return -counter_++; }

    // fresh means the text has to be written out in full under this id; otherwise the id is only
    // referred to.
    struct StringId {
        std::int32_t id;
        bool fresh;
    };
    // Starting at 5, the texts A, A, B, A give 5 fresh, 5 again at no cost, 6 fresh, then 5 again
    // while using up 7, so the next new object is 8.
    StringId String(std::string_view text) {
        Slot& slot = Find(text, Hash(text));
        if (slot.id != 0) return Reference(slot.id);
        const std::int32_t id = counter_++;
        // The slot keeps a pointer, not a copy: the text must stay in place as long as this object
        // lives. It is filled before Grow, which moves the slots and leaves this reference
        // dangling.
        slot = Slot{text.data(), static_cast<std::uint32_t>(text.size()), id};
        // At most half the slots are ever in use, so a search always meets an empty one. With 64
        // slots the 33rd text doubles the table.
        if (++used_ * 2 > slots_.size()) Grow();
        previous_ = Previous::String;
        previousId_ = id;
        return {id, true};
    }
    // A text that is known to be numbered `id` asked for again: texts and their numbers are one
    // to one, so the number stands for the text.
    StringId Reference(std::int32_t id) {
        // Asked for twice running, it costs no number. An enum in between does not matter, as
        // ValueType leaves previous_ alone.
        if (previous_ == Previous::String && previousId_ == id) return {id, false};
        ++counter_;
        previous_ = Previous::String;
        previousId_ = id;
        return {id, false};
    }

    static std::size_t Hash(std::string_view t) { return std::hash<std::string_view>{}(t); }

private:
    // Only String is ever compared; the other two just make sure that the next request for a text
    // takes a number.
    enum class Previous { None, Object, String };
    // Kept small (16 bytes) so that the table of a large save stays in a few pages.
    struct Slot {
        const char* text = nullptr;
        std::uint32_t size = 0;
        std::int32_t id = 0;  // 0: empty (no object is numbered 0)
    };

    // Returns the slot holding the text or the empty one where it belongs, which the caller may
    // fill. Ends only because the table is never full.
    Slot& Find(std::string_view text, std::size_t hash) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.id == 0 || (s.size == text.size() && std::memcmp(s.text, text.data(), s.size) == 0))
                return s;
        }
    }
    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        // A slot's place depends on the table's size, so each one is searched for again; the hash
        // is not stored and is worked out anew.
        for (const Slot& s : old)
            if (s.id != 0) Find(std::string_view(s.text, s.size), Hash(std::string_view(s.text, s.size))) = s;
    }

    std::int32_t counter_ = 1;
    Previous previous_ = Previous::None;
    std::int32_t previousId_ = 0;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// ---- writing -----------------------------------------------------------------------------------

class Out {
public:
    // Makes all the room at once, after whatever the vector already holds, and then writes through
    // a bare pointer with no checks. The bound must therefore never be less than what is written,
    // and the vector must not be resized meanwhile.
    explicit Out(std::vector<std::uint8_t>& v, std::size_t bound) : v_(v), start_(v.size()) {
        v_.resize(start_ + bound);
        p_ = v_.data() + start_;
    }
    // Cuts off the unused part of the bound, also when an exception ends the writing. Until then
    // the vector is longer than its contents.
    ~Out() { v_.resize(static_cast<std::size_t>(p_ - v_.data())); }

    void U8(std::uint8_t b) { *p_++ = b; }
    void I32(std::int32_t v) { Raw(static_cast<std::uint32_t>(v), 4); }
    // Takes the low size bytes of v.
    void Raw(std::uint64_t v, int size) {
        std::memcpy(p_, &v, static_cast<std::size_t>(size));  // little-endian, as the stream
        p_ += size;
    }
    void Bytes(const std::vector<std::uint8_t>& b) {
        std::memcpy(p_, b.data(), b.size());
        p_ += b.size();
    }
    void Lps(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            *p_++ = b;
        } while (n);
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
    }

private:
    std::vector<std::uint8_t>& v_;
    std::size_t start_;
    std::uint8_t* p_;
};

// The most bytes a member value takes in the stream.
template <class T>
std::size_t ValueBound(const T& v) {
    if constexpr (std::is_same_v<T, NetString>)
        return 10 + (v ? v->size() : 0);  // record, id, a length of up to five bytes, the text
    else if constexpr (std::is_same_v<T, UnlockType>)
        return 13;  // a record with the shape's id, and the value
    else
        return sizeof(T) == 8 ? 8 : sizeof(T) == 1 ? 1 : 4;
}

template <class Record>
std::size_t RecordBound(const Record& r) {
    // Covers the record's head, at most nine bytes: the kind, the id and, for a later stage, the
    // id of the first.
    std::size_t n = 16;
    ForEachField(r, [&](const char*, const auto& v) { n += ValueBound(v); });
    return n;
}

// Goes through the save once, in stream order. Each id is asked for where its reference is
// written, so moving a call to ids_ changes the numbers of everything after it.
class Writer {
public:
    Writer(Out& out, const Shapes& shapes, std::size_t texts) : out_(out), shapes_(shapes), ids_(texts) {}

    void Run(const GameData& data, std::int32_t capacity) {
        const auto count = static_cast<std::int32_t>(data.stages.size());
        // With a player the ids run root 1, library 2, user 3, list 4; without one the list is 3,
        // because a null takes no number.
        const std::int32_t root = ids_.Object();
        out_.U8(kHeader);
        // The root's id, the header's id, then format version 1.0.
        out_.I32(root);
        out_.I32(-1);
        out_.I32(1);
        out_.I32(0);

        ids_.Library();
        out_.U8(kLibrary);
        out_.I32(kLibraryId);
        out_.Lps(GameDataSerializer::kLibrary);
        out_.U8(kClassWithMembersAndTypes);
        out_.I32(root);
        out_.Bytes(shapes_.gameData);
        std::int32_t user = 0;
        if (data.user) {
            user = ids_.Object();
            Reference(user);
        } else {
            out_.U8(kObjectNull);
        }
        const std::int32_t list = ids_.Object();
        // GameData holds only references. The records they point to follow in the order of the
        // references: user, list, array, stages.
        Reference(list);

        if (data.user) {
            out_.U8(kClassWithMembersAndTypes);
            out_.I32(user);
            out_.Bytes(shapes_.user);
            Members(*data.user);
        }

        out_.U8(kSystemClassWithMembersAndTypes);
        out_.I32(list);
        out_.Bytes(shapes_.list);
        // Asked for only now, after the user's members have taken their numbers.
        const std::int32_t items = ids_.Object();
        Reference(items);
        out_.I32(count);
        out_.I32(count);  // a list filled by adding each stage: its version counts the adds

        out_.U8(kBinaryArray);
        out_.I32(items);
        out_.U8(0);  // single-dimensional
        out_.I32(1);
        out_.I32(capacity);
        out_.Bytes(shapes_.arrayElement);
        // All stages get their ids before any stage's members are written, so the ids are
        // consecutive and firstStage + i is right below.
        std::int32_t firstStage = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t id = ids_.Object();
            if (i == 0) firstStage = id;
            Reference(id);
        }
        // The unused room of the list is part of its array: 5 stages in a capacity of 8 leave 3
        // nulls.
        NullRun(capacity - count);

        for (std::int32_t i = 0; i < count; ++i) {
            if (i == 0) {
                out_.U8(kClassWithMembersAndTypes);
                out_.I32(firstStage);
                out_.Bytes(shapes_.stage);
            } else {
                // Later stages do not repeat the shape but name the first stage's record as the
                // one that has it.
                out_.U8(kClassWithId);
                out_.I32(firstStage + i);
                out_.I32(firstStage);
            }
            Members(data.stages[static_cast<std::size_t>(i)]);
        }
        out_.U8(kMessageEnd);
    }

private:
    void Reference(std::int32_t id) {
        out_.U8(kMemberReference);
        out_.I32(id);
    }
    // One form for each length, and the reader insists on the same choice. The short form has a
    // single byte for its count, hence the limit at 256.
    void NullRun(std::int32_t n) {
        if (n <= 0) return;
        if (n == 1) {
            out_.U8(kObjectNull);
        } else if (n < 256) {
            out_.U8(kNullMultiple256);
            out_.U8(static_cast<std::uint8_t>(n));
        } else {
            out_.U8(kNullMultiple);
            out_.I32(n);
        }
    }

    // Picks the Value overload by each member's type, in the order the shape declared them.
    template <class Record>
    void Members(const Record& r) {
        ForEachField(r, [&](const char*, const auto& v) { Value(v); });
    }
    void Value(int v) { out_.I32(v); }
    void Value(std::int64_t v) { out_.Raw(static_cast<std::uint64_t>(v), 8); }
    void Value(float v) {
        // The bits are copied unchanged, so a NaN or a negative zero comes back as it was.
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        out_.Raw(bits, 4);
    }
    void Value(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        out_.Raw(bits, 8);
    }
    void Value(bool v) { out_.U8(v ? 1 : 0); }
    void Value(const NetString& s) {
        // Null and empty differ: null takes no number, while an empty text is a string object like
        // any other.
        if (!s) {
            out_.U8(kObjectNull);
            return;
        }
        const Numbering::StringId id = ids_.String(*s);
        if (id.fresh) {
            out_.U8(kObjectString);
            out_.I32(id.id);
            out_.Lps(*s);
        } else {
            Reference(id.id);
        }
    }
    void Value(UnlockType t) {
        const std::int32_t id = ids_.ValueType();
        // Ids of enums are negative, so 0 can stand for none written yet. The first enum in the
        // stream carries the shape, whichever record it is in.
        if (enumShape_ == 0) {
            enumShape_ = id;
            out_.U8(kClassWithMembersAndTypes);
            out_.I32(id);
            out_.Bytes(shapes_.unlockType);
        } else {
            out_.U8(kClassWithId);
            out_.I32(id);
            out_.I32(enumShape_);
        }
        out_.I32(static_cast<std::int32_t>(t));
    }

    Out& out_;
    const Shapes& shapes_;
    Numbering ids_;
    std::int32_t enumShape_ = 0;  // the id of the first enum record, which the others point to
};

// ---- reading -----------------------------------------------------------------------------------

// Thrown inside the reader when the stream leaves the layout; never escapes TryRead.
struct NotCanonical {};

// Repeats the writer's steps with a numbering of its own and compares what it finds. It fills data
// as it goes, so after a NotCanonical part of it may already be overwritten.
class Reader {
public:
    // The tables start small and grow: a large first guess costs more (fresh pages) than growing.
    Reader(std::span<const std::uint8_t> b, const Shapes& shapes) : b_(b), shapes_(shapes), ids_(32) {
        texts_.resize(64);
    }

    void Run(GameData& data) {
        Expect(kHeader);
        const std::int32_t root = ids_.Object();
        ExpectI32(root);
        ExpectI32(-1);
        ExpectI32(1);
        ExpectI32(0);

        ids_.Library();
        Expect(kLibrary);
        ExpectI32(kLibraryId);
        if (Lps() != GameDataSerializer::kLibrary) throw NotCanonical{};
        Expect(kClassWithMembersAndTypes);
        ExpectI32(root);
        ExpectBytes(shapes_.gameData);
        std::int32_t user = 0;
        // The kind is read before a number is asked for: taking one for an absent user would shift
        // all the ids that follow.
        const std::uint8_t userRecord = U8();
        if (userRecord == kMemberReference) {
            user = ids_.Object();
            ExpectI32(user);
        } else if (userRecord != kObjectNull) {
            throw NotCanonical{};
        }
        const std::int32_t list = ids_.Object();
        Expect(kMemberReference);
        ExpectI32(list);

        if (user != 0) {
            Expect(kClassWithMembersAndTypes);
            ExpectI32(user);
            ExpectBytes(shapes_.user);
            // Every member is read over, so a record already there serves (making one reads the
            // clock for its dates).
            if (!data.user) data.user = std::make_shared<UserData>();
            Members(*data.user);
        } else {
            data.user = nullptr;
        }

        Expect(kSystemClassWithMembersAndTypes);
        ExpectI32(list);
        ExpectBytes(shapes_.list);
        const std::int32_t items = ids_.Object();
        Expect(kMemberReference);
        ExpectI32(items);
        const std::int32_t count = I32();
        if (count < 0) throw NotCanonical{};
        // The version must equal the size, as in a list that was only ever added to. A list with
        // another history is not read here.
        ExpectI32(count);
        const std::int32_t capacity = GameDataSerializer::ListCapacity(count);
        // Tests the capacity, not the count. As it doubles from 4, a list of 1048576 stages still
        // passes, and one more asks for 2097152 and is turned away.
        if (capacity > kMaxElements) throw NotCanonical{};

        Expect(kBinaryArray);
        ExpectI32(items);
        Expect(0);
        ExpectI32(1);
        ExpectI32(capacity);
        ExpectBytes(shapes_.arrayElement);
        std::int32_t firstStage = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t id = ids_.Object();
            if (i == 0) firstStage = id;
            Expect(kMemberReference);
            ExpectI32(id);
        }
        // Mirrors the writer's NullRun; a full array has nothing here.
        const std::int32_t nulls = capacity - count;
        if (nulls == 1) {
            Expect(kObjectNull);
        } else if (nulls > 1 && nulls < 256) {
            Expect(kNullMultiple256);
            Expect(static_cast<std::uint8_t>(nulls));
        } else if (nulls >= 256) {
            Expect(kNullMultiple);
            ExpectI32(nulls);
        }

        // Every stage's reference has been read from the bytes, so the count is bounded by them.
        data.stages.clear();
        // Cleared first, so every stage starts from its defaults and nothing of an earlier list
        // shows through.
        data.stages.resize(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            if (i == 0) {
                Expect(kClassWithMembersAndTypes);
                ExpectI32(firstStage);
                ExpectBytes(shapes_.stage);
            } else {
                Expect(kClassWithId);
                ExpectI32(firstStage + i);
                ExpectI32(firstStage);
            }
            Members(data.stages[static_cast<std::size_t>(i)]);
        }
        Expect(kMessageEnd);
    }

private:
    void Need(std::size_t n) const {
        // pos_ never passes the end, so the subtraction cannot wrap, whereas adding a huge n to
        // pos_ could.
        if (b_.size() - pos_ < n) throw NotCanonical{};
    }
    std::uint8_t U8() {
        Need(1);
        return b_[pos_++];
    }
    std::uint64_t Raw(int size) {
        static_assert(std::endian::native == std::endian::little, "the stream is little-endian");
        Need(static_cast<std::size_t>(size));
        // Zeroed because a four-byte read fills only the lower half.
        std::uint64_t v = 0;
        std::memcpy(&v, b_.data() + pos_, static_cast<std::size_t>(size));
        pos_ += static_cast<std::size_t>(size);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4))); }
    void Expect(std::uint8_t b) {
        if (U8() != b) throw NotCanonical{};
    }
    void ExpectI32(std::int32_t v) {
        if (I32() != v) throw NotCanonical{};
    }
    void ExpectBytes(const std::vector<std::uint8_t>& bytes) {
        Need(bytes.size());
        if (std::memcmp(b_.data() + pos_, bytes.data(), bytes.size()) != 0) throw NotCanonical{};
        pos_ += bytes.size();
    }
    // A length-prefixed text, read as the generic reader reads it (which accepts a longer prefix
    // than needed), so that both take the same text from the same bytes.
    std::string_view Lps() {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t byte = U8();
            // The fifth byte may add only three bits, 28 + 3 = 31, so the length stays below 2^31.
            // The mask also covers the continuation bit, which ends the loop here at the latest.
            if (i == 4 && (byte & 0xf8) != 0) throw NotCanonical{};
            length |= static_cast<std::uint32_t>(byte & 0x7f) << (7 * i);
            if ((byte & 0x80) == 0) break;
        }
        Need(length);
        // A view into the stream, not a copy; the numbering keeps pointers to it.
        std::string_view s(reinterpret_cast<const char*>(b_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    template <class Record>
    void Members(Record& r) {
        ForEachField(r, [&](const char*, auto& v) { Value(v); });
    }
    void Value(int& v) { v = I32(); }
    void Value(std::int64_t& v) { v = static_cast<std::int64_t>(Raw(8)); }
    void Value(float& v) {
        const auto bits = static_cast<std::uint32_t>(Raw(4));
        std::memcpy(&v, &bits, 4);
    }
    void Value(double& v) {
        const std::uint64_t bits = Raw(8);
        std::memcpy(&v, &bits, 8);
    }
    void Value(bool& v) {
        const std::uint8_t b = U8();
        // Only 0 and 1 are what the writer puts for a flag.
        if (b > 1) throw NotCanonical{};
        v = b != 0;
    }
    void Value(NetString& s) {
        const std::uint8_t record = U8();
        if (record == kObjectNull) {
            s.reset();
            return;
        }
        if (record == kObjectString) {
            const std::int32_t id = I32();
            const std::string_view text = Lps();
            const Numbering::StringId expected = ids_.String(text);
            // A text spelled out a second time is refused, since the writer would have referred to
            // the first.
            if (!expected.fresh || expected.id != id) throw NotCanonical{};
            // Numbers only grow, and the table is indexed by them.
            const auto at = static_cast<std::size_t>(id);
            // Grows by half as much again: id 100 in a table of 64 makes it 151. The ids between
            // that belong to other objects keep kNone.
            if (texts_.size() <= at) texts_.resize(at + 1 + at / 2);
            texts_[at] =
                Text{static_cast<std::uint32_t>(text.data() - reinterpret_cast<const char*>(b_.data())),
                     static_cast<std::uint32_t>(text.size())};
            s.emplace(text);
            return;
        }
        if (record != kMemberReference) throw NotCanonical{};
        const std::int32_t id = I32();
        const auto at = static_cast<std::size_t>(id);
        // Zero and negative ids, ids beyond the table and ids that no text has are refused. An
        // empty text has size 0, not kNone, and can be referred to.
        if (id <= 0 || at >= texts_.size() || texts_[at].size == Text::kNone) throw NotCanonical{};
        // Called for its effect on the counter: the writer used up a number here unless this was
        // the text it had just asked for.
        ids_.Reference(id);
        s.emplace(reinterpret_cast<const char*>(b_.data()) + texts_[at].offset, texts_[at].size);
    }
    void Value(UnlockType& t) {
        const std::int32_t id = ids_.ValueType();
        if (enumShape_ == 0) {
            enumShape_ = id;
            Expect(kClassWithMembersAndTypes);
            ExpectI32(id);
            ExpectBytes(shapes_.unlockType);
        } else {
            Expect(kClassWithId);
            ExpectI32(id);
            ExpectI32(enumShape_);
        }
        t = static_cast<UnlockType>(I32());
    }

    // Where a numbered text lies in the stream.
    struct Text {
        // No real text has this size, as Lps keeps lengths below 2^31.
        static constexpr std::uint32_t kNone = 0xffffffff;
        std::uint32_t offset = 0;
        std::uint32_t size = kNone;
    };

    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
    const Shapes& shapes_;
    Numbering ids_;
    std::vector<Text> texts_;
    std::int32_t enumShape_ = 0;
};

}  // namespace

// Appends to out. Too many stages throw before out is touched.
void Write(const GameData& data, std::vector<std::uint8_t>& out) {
    if (data.stages.size() > static_cast<std::size_t>(kMaxArrayLength))
        throw engine::nrbf::ModelError("too many stages for one save");
    const Shapes& shapes = TheShapes();
    const auto count = static_cast<std::int32_t>(data.stages.size());
    const std::int32_t capacity = GameDataSerializer::ListCapacity(count);

    // 256 covers the small fixed parts, such as the header, ids and length prefixes; each shape is
    // written at most once. The 5 per stage is its reference in the array, a kind byte and an id.
    std::size_t bound = 256 + shapes.gameData.size() + shapes.user.size() + shapes.list.size() +
                        shapes.stage.size() + shapes.unlockType.size() + shapes.arrayElement.size() +
                        GameDataSerializer::kLibrary.size() + 5 * static_cast<std::size_t>(count);
    if (data.user) bound += RecordBound(*data.user);
    for (const StageSaveData& s : data.stages) bound += RecordBound(s);

    Out o(out, bound);
    // The number of texts is only an estimate; if it is too low, the table grows.
    Writer(o, shapes, 8 + 2 * data.stages.size()).Run(data, capacity);
}

// False means the stream is laid out in another way, not that it is damaged; data may then hold a
// part of it. Other exceptions, such as running out of memory, pass through. Bytes after the end
// record are not looked at.
bool TryRead(std::span<const std::uint8_t> bytes, GameData& data) {
    try {
        Reader(bytes, TheShapes()).Run(data);
        return true;
    } catch (const NotCanonical&) {
        return false;
    }
}

}  // namespace game::savestream
