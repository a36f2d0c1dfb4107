/*
 * Converts single values between JSON and C++ memory through tables of functions, one ValueOps per
 * type. A reader gets the JSON value, an untyped pointer to the slot, the ReadContext and its own
 * table; lists and structs call on to the readers of their parts. ReadContext carries the shared
 * state down that recursion: a stack of path segments, pushed and popped around list elements and
 * struct fields, which names the bad field in an error and supplies the steps to a reference slot.
 * References are only collected here, while assets are fetched on the spot.
 */
#include "engine/content/FieldTypes.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

namespace engine {

// Builds one line from the outside in, for example: A.json: field "waves[2].spawn": expected a
// list, got null. The path comes from the stack as it stands, so a reader must fail before its
// segment is popped.
bool ReadContext::Fail(std::string_view what) {
    if (!error_.empty()) return false;  // the first failure is the one worth reading
    std::string msg = where_;
    if (!stack_.empty()) msg += (msg.empty() ? "" : ": ") + std::string("field \"") + fieldPath() + "\"";
    if (!msg.empty()) msg += ": ";
    msg += what;
    error_ = std::move(msg);
    return false;
}

bool ReadContext::Expected(std::string_view what, const Json& got) {
    return Fail("expected " + std::string(what) + ", got " + Describe(got));
}

std::string ReadContext::Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::array:
            return v.empty() ? "an empty list" : "a list of " + std::to_string(v.size());
        case Json::value_t::object:
            return "an object";
        case Json::value_t::string: {
            std::string s = v.dump();
            if (s.size() > 42) s = s.substr(0, 38) + "...\"";
            return s;
        }
        default:
            return v.dump();
    }
}

// The segment stays until the matching Pop, so callers pop on their failing path too. An empty
// step still shows in messages but is left out of a reference's steps.
void ReadContext::Push(std::string segment, Locator step) {
    stack_.push_back({std::move(segment), std::move(step)});
}

void ReadContext::Pop() {
    if (!stack_.empty()) stack_.pop_back();
}

std::string ReadContext::fieldPath() const {
    std::string out;
    for (const auto& s : stack_) {
        // List segments attach without a dot: "waves", "[2]" and "spawn" become waves[2].spawn.
        if (!out.empty() && s.name.front() != '[') out += '.';
        out += s.name;
    }
    return out;
}

bool ReadContext::Reference(const std::string& path, const ReferenceKind& kind) {
    if (!allowReferences)
        return Fail("a reference to a scene object (\"" + path + "\") cannot be made from here");
    PendingReference r;
    r.path = path;
    // Only the address is kept, so the kind must outlive the list of references.
    r.kind = &kind;
    // The locators are copied in order from the owner inwards. Replaying them later finds the slot
    // even if the storage of a list has moved since, which a raw pointer would not survive.
    for (const auto& s : stack_)
        if (s.step) r.steps.push_back(s.step);
    r.fieldPath = fieldPath();
    r.where = where_ + (where_.empty() ? "" : ": ") + "field \"" + r.fieldPath + "\"";
    references.push_back(std::move(r));
    return true;
}

namespace content_detail {

namespace {

// The plain values, one instance per type below.
template <class V>
bool ReadLeaf(const Json& j, V& out, ReadContext& ctx) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) return ctx.Expected("true or false", j);
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<V>) {
        if (j.is_number_integer()) {
            // The library keeps parsed non-negative numbers as unsigned. They are compared as
            // unsigned 64-bit values, since one above the signed maximum would turn negative as
            // int64. For unsigned char, 300 exceeds 255 and fails instead of wrapping to 44.
            if (j.is_number_unsigned()) {
                auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<V>::max()))
                    return ctx.Fail("the number " + j.dump() + " is out of range");
                out = static_cast<V>(u);
                return true;
            }
            auto s = j.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<V>) {
                if (s < 0) return ctx.Fail("the number " + j.dump() + " is out of range");
                // Both sides are widened to unsigned 64 bits because the maximum of a 64-bit
                // unsigned type does not fit in int64.
                if (static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<V>::max()))
                    return ctx.Fail("the number " + j.dump() + " is out of range");
            } else {
                if (s < static_cast<std::int64_t>(std::numeric_limits<V>::min()) ||
                    s > static_cast<std::int64_t>(std::numeric_limits<V>::max()))
                    return ctx.Fail("the number " + j.dump() + " is out of range");
            }
            out = static_cast<V>(s);
            return true;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // A float without a fraction counts as an integer: 3.0 goes round again as 3 and gets
            // the same range check, while 2.5 drops to the error below.
            if (d == static_cast<double>(static_cast<std::int64_t>(d)))
                return ReadLeaf(Json(static_cast<std::int64_t>(d)), out, ctx);
        }
        return ctx.Expected("an integer", j);
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!j.is_number()) return ctx.Expected("a number", j);
        out = static_cast<V>(j.get<double>());
        return true;
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) return ctx.Expected("a string", j);
        out = j.get<std::string>();
        return true;
    } else if constexpr (IsGlmVec<V>::value) {
        constexpr int L = IsGlmVec<V>::length;
        using S = typename IsGlmVec<V>::Scalar;
        // Filled aside and stored only when complete, so a failure leaves the caller's vector as
        // it was. Components not given stay zero.
        V v{};
        if constexpr (L == 4 && std::is_floating_point_v<S>) {
            if (j.is_string()) {
                glm::vec4 c;
                if (!ReadColour(j.get<std::string>(), c))
                    return ctx.Expected("a colour \"#rrggbb\" or \"#rrggbbaa\"", j);
                out = V(c);
                return true;
            }
            if (j.is_array() && j.size() == 3) {  // a colour without alpha
                // Applies to four-component floating vectors of any meaning: [1, 0, 0] becomes (1,
                // 0, 0, 1).
                v[3] = S(1);
                for (int i = 0; i < 3; ++i) {
                    if (!j[static_cast<std::size_t>(i)].is_number()) return ctx.Expected(FieldLabel<V>(), j);
                    v[i] = static_cast<S>(j[static_cast<std::size_t>(i)].template get<double>());
                }
                out = v;
                return true;
            }
        }
        if (j.is_array()) {
            if (j.size() != static_cast<std::size_t>(L)) return ctx.Expected(FieldLabel<V>(), j);
            for (int i = 0; i < L; ++i) {
                S s{};
                // No segment is pushed for a component, so an error names the whole vector field.
                if (!ReadLeaf(j[static_cast<std::size_t>(i)], s, ctx)) return false;
                v[i] = s;
            }
            out = v;
            return true;
        }
        if (j.is_object()) {
            static const char* const xyzw[] = {"x", "y", "z", "w"};
            static const char* const rgba[] = {"r", "g", "b", "a"};
            // The key "r" alone chooses the letters. As a vec4, {"r": 1, "g": 0.5} gives (1, 0.5,
            // 0, 1), whereas {"g": 0.5} is looked up among x, y, z, w and refused.
            const bool colour = j.contains("r");
            const char* const* names = colour ? rgba : xyzw;
            if (colour && L == 4) v[3] = S(1);
            for (auto it = j.begin(); it != j.end(); ++it) {
                int index = -1;
                for (int i = 0; i < L; ++i)
                    if (it.key() == names[i]) index = i;
                if (index < 0)
                    return ctx.Fail("unknown component \"" + it.key() + "\" in " + FieldLabel<V>());
                S s{};
                if (!ReadLeaf(it.value(), s, ctx)) return false;
                v[index] = s;
            }
            out = v;
            return true;
        }
        return ctx.Expected(FieldLabel<V>(), j);
    } else {
        static_assert(std::is_same_v<V, glm::quat>);
        if (!j.is_array() || (j.size() != 3 && j.size() != 4))
            return ctx.Expected("euler angles [x, y, z]", j);
        float f[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return ctx.Expected("euler angles [x, y, z]", j);
            f[i] = j[i].get<float>();
        }
        // Four numbers stand as x, y, z, w in the file, but this glm constructor takes w first.
        // They are normalised because rounded decimals rarely give a length of exactly one.
        out = j.size() == 3 ? EulerToQuat(glm::vec3(f[0], f[1], f[2]))
                            : glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
        return true;
    }
}

template <class V>
Json WriteLeaf(const V& v) {
    if constexpr (std::is_same_v<V, bool> || std::is_integral_v<V> || std::is_same_v<V, std::string>) {
        return Json(v);
    } else if constexpr (std::is_floating_point_v<V>) {
        return WriteFloat(static_cast<double>(v));
    } else if constexpr (IsGlmVec<V>::value) {
        Json a = Json::array();
        for (int i = 0; i < IsGlmVec<V>::length; ++i) a.push_back(WriteLeaf(v[i]));
        return a;
    } else {
        static_assert(std::is_same_v<V, glm::quat>);
        // Angles come back from the quaternion with float noise (30.000002); a ten-thousandth
        // of a degree is finer than anyone sets by hand.
        glm::vec3 e = QuatToEuler(v);
        // Rounds in double: 30.000002 times 10000 rounds to 300000, which divides back to 30, and
        // WriteFloat then writes that as an integer.
        auto clean = [](float a) { return WriteFloat(std::round(static_cast<double>(a) * 1e4) / 1e4); };
        return Json::array({clean(e.x), clean(e.y), clean(e.z)});
    }
}

}  // namespace

template <class V>
const ValueOps& LeafOps() {
    static const ValueOps ops = [] {
        ValueOps o;
        o.read = [](const Json& j, void* p, ReadContext& ctx, const ValueOps&) {
            return ReadLeaf(j, *static_cast<V*>(p), ctx);
        };
        o.write = [](const void* p, Json& out, WriteContext&, const ValueOps&) {
            out = WriteLeaf(*static_cast<const V*>(p));
        };
        o.label = &FieldLabel<V>;
        o.type = typeid(V);
        return o;
    }();
    return ops;
}

// The template body lives only in this source file, so other files can link only to the types
// instantiated here. A new leaf type needs a line in this list, and a branch in ReadLeaf and
// WriteLeaf if none of theirs fits it.
#define THRONG_LEAF_(V) template const ValueOps& LeafOps<V>();
#define THRONG_GLM_LEAVES_(S)                           \
    template const ValueOps& LeafOps<glm::vec<1, S>>(); \
    template const ValueOps& LeafOps<glm::vec<2, S>>(); \
    template const ValueOps& LeafOps<glm::vec<3, S>>(); \
    template const ValueOps& LeafOps<glm::vec<4, S>>();
THRONG_LEAF_(bool)
THRONG_LEAF_(char)
THRONG_LEAF_(signed char)
THRONG_LEAF_(unsigned char)
THRONG_LEAF_(short)
THRONG_LEAF_(unsigned short)
THRONG_LEAF_(int)
THRONG_LEAF_(unsigned)
THRONG_LEAF_(long)
THRONG_LEAF_(unsigned long)
THRONG_LEAF_(long long)
THRONG_LEAF_(unsigned long long)
THRONG_LEAF_(float)
THRONG_LEAF_(double)
THRONG_LEAF_(long double)
THRONG_LEAF_(std::string)
THRONG_LEAF_(glm::quat)
THRONG_GLM_LEAVES_(float)
THRONG_GLM_LEAVES_(double)
THRONG_GLM_LEAVES_(int)
THRONG_GLM_LEAVES_(unsigned)
THRONG_GLM_LEAVES_(bool)
#undef THRONG_GLM_LEAVES_
#undef THRONG_LEAF_

// ---------------------------------------------------------------------------------------------
// The kinds that depend on a type of their own, through the entries of their table.

bool ReadEnum(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops) {
    // Numbers bypass the name table, so an enum without registered names can still be read, as can
    // a value that WriteEnum had to write as a number.
    if (j.is_number()) return ops.readNumber(j, value, ctx);
    if (!j.is_string()) return ctx.Expected(ops.label(), j);
    const EnumInfo* info = FindEnumInfo(ops.type);
    if (!info) return ctx.Fail("the enum " + NameOf(ops.type) + " has no registered names; give a number");
    std::int64_t v = 0;
    if (!EnumFromName(*info, j.get_ref<const std::string&>(), v))
        return ctx.Fail(ReadContext::Describe(j) + " is not a " + EnumTypeName(*info) + " name");
    ops.fromInt(value, v);
    return true;
}

void WriteEnum(const void* value, Json& out, WriteContext&, const ValueOps& ops) {
    const std::int64_t raw = ops.toInt(value);
    if (const EnumInfo* info = FindEnumInfo(ops.type))
        if (const std::string* name = EnumName(*info, raw)) {
            out = *name;
            return;
        }
    out = raw;
}

bool ReadList(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops) {
    if (!j.is_array()) return ctx.Expected("a list", j);
    const ValueOps& e = *ops.element;
    // The final count is passed before the loop starts asking for slots by index. A failure midway
    // does not undo the elements already read.
    ops.fresh(value, j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        // With setBit, an element has no bool of its own to point at, so it is read into a local
        // and stored by index. Its step is empty for the same reason.
        if (ops.setBit) {
            bool b = false;
            ctx.Push("[" + std::to_string(i) + "]", nullptr);
            bool ok = e.read(j[i], &b, ctx, e);
            ctx.Pop();
            if (!ok) return false;
            ops.setBit(value, i, b);
        } else {
            // The locator captures the function and the index, not the slot's present address,
            // because it may run long after this loop has ended.
            auto at = ops.at;
            ctx.Push("[" + std::to_string(i) + "]", [at, i](void* p) -> void* { return at(p, i); });
            bool ok = e.read(j[i], ops.at(value, i), ctx, e);
            ctx.Pop();
            if (!ok) return false;
        }
    }
    return true;
}

void WriteList(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops) {
    const ValueOps& e = *ops.element;
    Json a = Json::array();
    const std::size_t n = ops.size(value);
    for (std::size_t i = 0; i < n; ++i) {
        Json item;
        if (ops.getBit) {
            const bool b = ops.getBit(value, i);
            e.write(&b, item, ctx, e);
        } else {
            e.write(ops.atConst(value, i), item, ctx, e);
        }
        a.push_back(std::move(item));
    }
    out = std::move(a);
}

bool ReadReference(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops) {
    // Cleared first, so null, an empty string or a failed read leaves no old target behind.
    ops.clear(value);
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) return true;
    if (!j.is_string()) return ctx.Expected("an object path", j);
    return ctx.Reference(j.get<std::string>(), *ops.reference);
}

void WriteReference(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops) {
    const GameObject* g = ops.objectOf(value);
    // No object, no path lookup and an object outside the file all come out as null, which
    // ReadReference accepts as no target.
    if (!g || !ctx.pathOf) {
        out = nullptr;
        return;
    }
    std::string path = ctx.pathOf(g);
    out = path.empty() ? Json(nullptr) : Json(path);
}

bool ReadAsset(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops) {
    // The old asset goes before the new one is fetched, so a failed load leaves the value cleared
    // rather than unchanged.
    ops.clear(value);
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) return true;
    if (!j.is_string()) return ctx.Expected("a content path", j);
    const std::string& path = j.get_ref<const std::string&>();
    auto asset = ctx.Asset(ops.type, path, ops.assetWhat);
    if (!asset) return false;
    ops.setAsset(value, path, std::move(asset));
    return true;
}

void WriteSharedAsset(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops) {
    const void* asset = ops.assetOf(value);
    if (!asset) {
        out = nullptr;
        return;
    }
    std::string path = ctx.AssetPath(asset);
    out = path.empty() ? Json(nullptr) : Json(path);
}

void WriteAssetRef(const void* value, Json& out, WriteContext&, const ValueOps& ops) {
    // The value carries its own path, so unlike WriteSharedAsset this needs no lookup from the
    // loaded asset.
    const std::string& path = *ops.pathOf(value);
    out = path.empty() ? Json(nullptr) : Json(path);
}

bool ReadStruct(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops) {
    const TypeInfo* info = FindStructInfo(ops.type);
    if (!info) return ctx.Fail("the type " + NameOf(ops.type) + " has no registered fields");
    if (!j.is_object()) return ctx.Expected("an object", j);
    return ReadStructFields(*info, j, value, ctx);
}

void WriteStruct(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops) {
    const TypeInfo* info = FindStructInfo(ops.type);
    out = info ? WriteStructFields(*info, value, ctx) : Json(nullptr);
}

bool ReadColour(const std::string& text, glm::vec4& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    // Takes the hex digits in pairs after the '#': "#ff8000" gives 255, 128 and 0, so about (1,
    // 0.502, 0) with alpha left at 1.
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        char part[3] = {text[i], text[i + 1], 0};
        char* end = nullptr;
        long v = std::strtol(part, &end, 16);
        // strtol stops at the first character that is no hex digit, so "1g" ends one short and is
        // refused.
        if (end != part + 2) return false;
        c[k] = static_cast<float>(v) / 255.0f;
    }
    out = glm::vec4(c[0], c[1], c[2], c[3]);
    return true;
}

std::string NameOf(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    auto lt = out.find('<');
    // The search runs backwards from the first '<', so qualifiers inside template arguments are
    // left alone: ns::Box<ns::Item> becomes Box<ns::Item>.
    auto colon = out.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    if (colon != std::string::npos) out = out.substr(colon + 2);
    return out;
}

Json WriteFloat(double v) {
    if (!std::isfinite(v)) return nullptr;
    // Below 1e15 the cast to int64 fits and whole numbers are exact in a double, so 2.0 is written
    // as 2 without loss.
    if (std::abs(v) < 1e15 && v == std::floor(v)) return Json(static_cast<std::int64_t>(v));
    // The shortest decimal that reads back as the same float, so files stay readable (0.1, not
    // 0.100000001490116).
    const float f = static_cast<float>(v);
    if (static_cast<double>(f) == v) {
        char buf[32];
        // Nine significant digits are enough to tell a float from its neighbours, so the loop
        // finds a match by then. For 0.1f one digit already does; the text is then parsed as a
        // double, which prints as 0.1.
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
            if (std::strtof(buf, nullptr) == f) return Json(std::strtod(buf, nullptr));
        }
    }
    // A double that is not exactly a float keeps its full precision.
    return Json(v);
}

}  // namespace content_detail
}  // namespace engine
