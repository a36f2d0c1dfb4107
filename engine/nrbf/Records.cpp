/*
 * Converts primitives to and from the 64-bit form the model stores, looks up class members by
 * name, and keeps a graph's objects findable by id. A graph holds its objects in a vector in the
 * order they were added, with a map from id to position beside it. Insert updates both, and Add
 * picks a free handle and then goes through Insert.
 */
#include "engine/nrbf/Records.h"

#include <bit>
#include <climits>

#include "engine/nrbf/FormatError.h"

namespace engine::nrbf {

THRONG_ENUM_NAMES(RecordType, THRONG_NRBF_RECORD_TYPES, const char* Name, "?")
THRONG_ENUM_NAMES(BinaryType, THRONG_NRBF_BINARY_TYPES, const char* Name, "?")
THRONG_ENUM_NAMES(PrimitiveType, THRONG_NRBF_PRIMITIVE_TYPES, const char* Name, "?")
THRONG_ENUM_NAMES(BinaryArrayType, THRONG_NRBF_BINARY_ARRAY_TYPES, const char* Name, "?")

bool IsValuePrimitive(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
        case PrimitiveType::Double:
        case PrimitiveType::Int16:
        case PrimitiveType::Int32:
        case PrimitiveType::Int64:
        case PrimitiveType::SByte:
        case PrimitiveType::Single:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64:
            return true;
        case PrimitiveType::Null:
        case PrimitiveType::String:
            return false;
    }
    // Reached for a number outside the enumeration, such as 4, which the list of primitive types
    // skips.
    return false;
}

int FixedSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        // Char, Decimal, Null, String and unknown numbers land here. The writer deals with Char
        // and Decimal before it asks, and takes 0 to mean a type it cannot write.
        default:
            return 0;
    }
}

Primitive Primitive::Boolean(bool v) { return Of(PrimitiveType::Boolean, v ? 1 : 0); }
Primitive Primitive::Int32(std::int32_t v) {
    // Sign-extended, so -1 sets all 64 bits and AsInt64 gives -1 back.
    return Of(PrimitiveType::Int32, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
}
Primitive Primitive::Int64(std::int64_t v) { return Of(PrimitiveType::Int64, static_cast<std::uint64_t>(v)); }
Primitive Primitive::Single(float v) { return Of(PrimitiveType::Single, std::bit_cast<std::uint32_t>(v)); }
Primitive Primitive::Double(double v) { return Of(PrimitiveType::Double, std::bit_cast<std::uint64_t>(v)); }
Primitive Primitive::Of(PrimitiveType type, std::uint64_t bits) {
    Primitive p;
    p.type = type;
    p.bits = bits;
    return p;
}
float Primitive::AsSingle() const { return std::bit_cast<float>(static_cast<std::uint32_t>(bits)); }
double Primitive::AsDouble() const { return std::bit_cast<double>(bits); }

int ClassInfo::Find(std::string_view member, int hint) const {
    const int n = static_cast<int>(memberNames.size());
    // A wrong or out-of-range hint just falls through to the scan, which returns the first match.
    if (hint >= 0 && hint < n && memberNames[hint] == member) return hint;
    for (int i = 0; i < n; ++i)
        if (memberNames[i] == member) return i;
    return -1;
}

const Value* ClassObject::Get(std::string_view member, int hint) const {
    if (!info) return nullptr;
    const int i = info->Find(member, hint);
    if (i < 0 || i >= static_cast<int>(values.size())) return nullptr;
    return &values[i];
}

bool Graph::Insert(Object object) {
    // The position is taken before the push below, so it is the slot the object is about to fill.
    // A taken id leaves the graph unchanged.
    auto [it, fresh] = index_.try_emplace(object.id, objects_.size());
    if (!fresh) return false;
    // Keeps fresh handles above the ids inserted so far: after id 7 the next handle is 8.
    // INT32_MAX is left out because adding one would overflow.
    if (object.id >= nextHandle_ && object.id < INT32_MAX) nextHandle_ = object.id + 1;
    // Growth can move the objects, so a pointer from Find may dangle after an Insert or Add unless
    // Reserve made room.
    objects_.push_back(std::move(object));
    return true;
}

std::int32_t Graph::Add(ObjectBody body) {
    while (index_.count(nextHandle_)) {
        if (nextHandle_ == INT32_MAX) throw ModelError("graph has no object handle left");
        ++nextHandle_;
    }
    const std::int32_t id = nextHandle_++;
    Insert(Object{id, -1, std::move(body)});
    return id;
}

const Object* Graph::Find(std::int32_t id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &objects_[it->second];
}

Object* Graph::Find(std::int32_t id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &objects_[it->second];
}

void Graph::Reserve(std::size_t n) {
    objects_.reserve(n);
    index_.reserve(n);
}

}  // namespace engine::nrbf
