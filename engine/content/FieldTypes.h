#pragma once
// How one designer-set value travels between JSON and a C++ member.
//
// Supported member types: bool, any integer or floating type, std::string, enums (by name when
// registered, or by number), glm vectors (a list of numbers or {"x":..}; vec4 also takes a colour
// "#rrggbb[aa]" or three numbers with alpha 1), glm::quat (euler degrees [x, y, z], or [x, y, z, w]),
// std::vector of any of these, references to objects of the same file (Handle<GameObject>,
// Handle<SomeComponent>, or raw pointers to them) given by path "Canvas/MainScreen/PlayButton",
// assets by content path (std::shared_ptr<const Prefab>, std::shared_ptr<T>, AssetRef<T>),
// AnimationCurve, and plain structs registered with THRONG_STRUCT.
//
// A type of your own can travel too: specialise engine::FieldCodec<T> with
//   static bool Read(const Json& j, T& out, ReadContext& ctx);
//   static Json Write(const T& v, WriteContext& ctx);
//   static std::string Label();
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Json.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

#if __has_include("engine/tween/AnimationCurve.h")
#include "engine/tween/AnimationCurve.h"
#define THRONG_CONTENT_HAS_CURVES 1
#else
#define THRONG_CONTENT_HAS_CURVES 0
#endif

namespace engine {

class Transform;
class WriteContext;
template <class T>
class AssetRef;

// Extension point for member types the loader does not know (see the top of this file).
template <class T>
struct FieldCodec;

// From an owner object to one of its parts (a member, a list element); used to find the same
// slot again in a fresh copy of a template when references are filled in.
using Locator = std::function<void*(void*)>;

// What a reference field accepts and how it is filled once its target object exists.
struct ReferenceKind {
    std::string label;  // "a game object", "a component Enemy"
    // Whether an object with these components can be the target.
    bool (*accepts)(const std::vector<const Component*>& components);
    void (*assign)(void* slot, GameObject* target);
};

// The state of reading one file: where we are (for messages), the references met so far and
// how assets are fetched. The first failure wins; readers stop at once when it happens.
class ReadContext {
public:
    struct PendingReference {
        std::string path;  // the target, as written in the file
        const ReferenceKind* kind;
        std::vector<Locator> steps;  // from the owner object to the slot
        std::string fieldPath;       // "waves[2].spawn"
        std::string where;           // the message prefix up to the field
    };

    explicit ReadContext(std::string where = {}) : where_(std::move(where)) {}

    // The message prefix: "content/scenes/A.json: object \"Road/Finish\": component \"X\"".
    void where(std::string w) { where_ = std::move(w); }
    const std::string& where() const { return where_; }

    // Records a failure at the current value; always returns false.
    bool Fail(std::string_view what);
    bool Expected(std::string_view what, const Json& got);
    // A short rendering of a JSON value for messages: "fast" (quoted), 3.5, a list, an object.
    static std::string Describe(const Json& value);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // The value being read, as a path from the owner: pushed by struct and list readers.
    void Push(std::string segment, Locator step);
    void Pop();
    std::string fieldPath() const;

    // References to other objects of the same file; resolved after the whole file is read.
    bool allowReferences = true;
    bool Reference(const std::string& path, const ReferenceKind& kind);
    std::vector<PendingReference> references;

    // Every leaf value written, by field path (a list counts as one leaf); prefab overrides use it.
    std::vector<std::string> written;

    // An asset by content path, loaded now; fails the read with the asset's own message.
    std::shared_ptr<void> Asset(std::type_index type, const std::string& path, std::string_view what);

private:
    struct Segment {
        std::string name;
        Locator step;
    };
    std::string where_;
    std::string error_;
    std::vector<Segment> stack_;
};

// The state of writing values back to JSON (tools, the scene saver).
class WriteContext {
public:
    // The path of an object in the file being written; empty when it is not in it.
    std::function<std::string(const GameObject*)> pathOf;
    // The content path of a loaded asset; empty when it did not come from the content folder.
    std::string AssetPath(const void* asset) const;
};

// Registered types, looked up by the readers of structs and enums (defined in Registry.cpp).
struct TypeInfo;
struct EnumInfo;
const TypeInfo* FindStructInfo(std::type_index type);
const EnumInfo* FindEnumInfo(std::type_index type);
bool ReadStructFields(const TypeInfo& info, const Json& j, void* target, ReadContext& ctx);
Json WriteStructFields(const TypeInfo& info, const void* source, WriteContext& ctx);
bool EnumFromName(const EnumInfo& info, std::string_view name, std::int64_t& value);
const std::string* EnumName(const EnumInfo& info, std::int64_t value);
const std::string& EnumTypeName(const EnumInfo& info);

namespace content_detail {

template <class>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsHandle : std::false_type {
    using Target = void;
};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsSharedPtr : std::false_type {
    using Target = void;
};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Target = std::remove_const_t<T>;
};
template <class T>
struct IsAssetRef : std::false_type {
    using Target = void;
};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {
    using Target = std::remove_const_t<T>;
};
template <class T>
struct IsGlmVec : std::false_type {};
template <glm::length_t L, class T, glm::qualifier Q>
struct IsGlmVec<glm::vec<L, T, Q>> : std::true_type {
    static constexpr int length = L;
    using Scalar = T;
};
template <class T>
concept HasCodec = requires(const Json& j, T& out, const T& in, ReadContext& r, WriteContext& w) {
    { FieldCodec<T>::Read(j, out, r) } -> std::convertible_to<bool>;
    { FieldCodec<T>::Write(in, w) } -> std::convertible_to<Json>;
};
template <class T>
concept ObjectPointer = std::is_pointer_v<T> &&(std::is_base_of_v<Component, std::remove_pointer_t<T>> ||
                                                std::is_same_v<std::remove_pointer_t<T>, GameObject>);

// Whether the reference kind for T (a GameObject or a component type) accepts an object.
template <class T>
bool Accepts(const std::vector<const Component*>& components) {
    if constexpr (std::is_same_v<T, GameObject> || std::is_base_of_v<T, Transform>) {
        return true;  // every object has itself and its transform
    } else {
        for (const Component* c : components)
            if (dynamic_cast<const T*>(c)) return true;
        return false;
    }
}
template <class T>
T* TargetOf(GameObject* g) {
    if constexpr (std::is_same_v<T, GameObject>)
        return g;
    else
        return g ? g->GetComponent<T>() : nullptr;
}
template <class T>
const ReferenceKind& HandleKind() {
    static const ReferenceKind kind{
        std::is_same_v<T, GameObject> ? std::string("a game object") : "a component " + TypeNameOf(typeid(T)),
        &Accepts<T>,
        [](void* slot, GameObject* g) { *static_cast<Handle<T>*>(slot) = Handle<T>(TargetOf<T>(g)); }};
    return kind;
}
template <class T>
const ReferenceKind& PointerKind() {
    static const ReferenceKind kind{
        std::is_same_v<T, GameObject> ? std::string("a game object") : "a component " + TypeNameOf(typeid(T)),
        &Accepts<T>, [](void* slot, GameObject* g) { *static_cast<T**>(slot) = TargetOf<T>(g); }};
    return kind;
}
template <class T>
const GameObject* ObjectOfTarget(const T* p) {
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        return p;
    else
        return p->gameObject();
}

inline bool ReadNumber(const Json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

bool ReadColour(const std::string& text, glm::vec4& out);
// A readable name of a type ("Enemy", not a mangled one).
std::string NameOf(std::type_index type);
Json WriteFloat(double v);  // integral values written without a fraction

}  // namespace content_detail

// The label of a member type in messages and tool listings: "float", "list of vec3", ...
template <class V>
std::string FieldLabel();

// Reads `j` into `out`. On failure records a message in ctx and returns false.
template <class V>
bool ReadValue(const Json& j, V& out, ReadContext& ctx);

template <class V>
Json WriteValue(const V& v, WriteContext& ctx);

// ---------------------------------------------------------------------------------------------

template <class V>
std::string FieldLabel() {
    using namespace content_detail;
    if constexpr (HasCodec<V>)
        return FieldCodec<V>::Label();
    else if constexpr (std::is_same_v<V, bool>)
        return "true or false";
    else if constexpr (std::is_integral_v<V>)
        return "an integer";
    else if constexpr (std::is_floating_point_v<V>)
        return "a number";
    else if constexpr (std::is_enum_v<V>)
        return "a " + TypeNameOf(typeid(V)) + " name or number";
    else if constexpr (std::is_same_v<V, std::string>)
        return "a string";
    else if constexpr (IsGlmVec<V>::value)
        return "a list of " + std::to_string(IsGlmVec<V>::length) + " numbers";
    else if constexpr (std::is_same_v<V, glm::quat>)
        return "euler angles [x, y, z]";
    else if constexpr (IsVector<V>::value)
        return "a list";
    else if constexpr (IsHandle<V>::value || ObjectPointer<V>)
        return "an object path";
    else if constexpr (IsSharedPtr<V>::value || IsAssetRef<V>::value)
        return "a content path";
#if THRONG_CONTENT_HAS_CURVES
    else if constexpr (std::is_same_v<V, AnimationCurve>)
        return "a curve";
#endif
    else
        return "an object";
}

template <class V>
bool ReadValue(const Json& j, V& out, ReadContext& ctx) {
    using namespace content_detail;
    if constexpr (HasCodec<V>) {
        return FieldCodec<V>::Read(j, out, ctx);
    } else if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) return ctx.Expected("true or false", j);
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<V>) {
        if (j.is_number_integer()) {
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
            if (d == static_cast<double>(static_cast<std::int64_t>(d)))
                return ReadValue(Json(static_cast<std::int64_t>(d)), out, ctx);
        }
        return ctx.Expected("an integer", j);
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!j.is_number()) return ctx.Expected("a number", j);
        out = static_cast<V>(j.get<double>());
        return true;
    } else if constexpr (std::is_enum_v<V>) {
        using U = std::underlying_type_t<V>;
        if (j.is_number()) {
            U raw{};
            if (!ReadValue(j, raw, ctx)) return false;
            out = static_cast<V>(raw);
            return true;
        }
        if (!j.is_string()) return ctx.Expected(FieldLabel<V>(), j);
        const EnumInfo* info = FindEnumInfo(typeid(V));
        if (!info)
            return ctx.Fail("the enum " + TypeNameOf(typeid(V)) + " has no registered names; give a number");
        std::int64_t value = 0;
        if (!EnumFromName(*info, j.get_ref<const std::string&>(), value))
            return ctx.Fail(ReadContext::Describe(j) + " is not a " + EnumTypeName(*info) + " name");
        out = static_cast<V>(value);
        return true;
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) return ctx.Expected("a string", j);
        out = j.get<std::string>();
        return true;
    } else if constexpr (IsGlmVec<V>::value) {
        constexpr int L = IsGlmVec<V>::length;
        using S = typename IsGlmVec<V>::Scalar;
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
                if (!ReadValue(j[static_cast<std::size_t>(i)], s, ctx)) return false;
                v[i] = s;
            }
            out = v;
            return true;
        }
        if (j.is_object()) {
            static const char* const xyzw[] = {"x", "y", "z", "w"};
            static const char* const rgba[] = {"r", "g", "b", "a"};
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
                if (!ReadValue(it.value(), s, ctx)) return false;
                v[index] = s;
            }
            out = v;
            return true;
        }
        return ctx.Expected(FieldLabel<V>(), j);
    } else if constexpr (std::is_same_v<V, glm::quat>) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4))
            return ctx.Expected("euler angles [x, y, z]", j);
        float f[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return ctx.Expected("euler angles [x, y, z]", j);
            f[i] = j[i].get<float>();
        }
        out = j.size() == 3 ? EulerToQuat(glm::vec3(f[0], f[1], f[2]))
                            : glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
        return true;
    } else if constexpr (IsVector<V>::value) {
        using E = typename IsVector<V>::Element;
        if (!j.is_array()) return ctx.Expected("a list", j);
        V list(j.size());
        out.swap(list);  // slots must live where the references will find them
        for (std::size_t i = 0; i < j.size(); ++i) {
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;
                ctx.Push("[" + std::to_string(i) + "]", nullptr);
                bool ok = ReadValue(j[i], b, ctx);
                ctx.Pop();
                if (!ok) return false;
                out[i] = b;
            } else {
                ctx.Push("[" + std::to_string(i) + "]",
                         [i](void* p) -> void* { return &(*static_cast<V*>(p))[i]; });
                bool ok = ReadValue(j[i], out[i], ctx);
                ctx.Pop();
                if (!ok) return false;
            }
        }
        return true;
    } else if constexpr (IsHandle<V>::value || ObjectPointer<V>) {
        using T =
            std::conditional_t<IsHandle<V>::value, typename IsHandle<V>::Target, std::remove_pointer_t<V>>;
        static_assert(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>,
                      "a reference field points at a GameObject or a component type");
        out = V{};
        if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) return true;
        if (!j.is_string()) return ctx.Expected("an object path", j);
        if constexpr (IsHandle<V>::value)
            return ctx.Reference(j.get<std::string>(), HandleKind<T>());
        else
            return ctx.Reference(j.get<std::string>(), PointerKind<T>());
    } else if constexpr (IsSharedPtr<V>::value || IsAssetRef<V>::value) {
        using T = std::conditional_t<IsSharedPtr<V>::value, typename IsSharedPtr<V>::Target,
                                     typename IsAssetRef<V>::Target>;
        out = V{};
        if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) return true;
        if (!j.is_string()) return ctx.Expected("a content path", j);
        const std::string& path = j.get_ref<const std::string&>();
        auto asset = ctx.Asset(typeid(T), path, std::is_same_v<T, Prefab> ? "prefab" : "asset");
        if (!asset) return false;
        if constexpr (IsSharedPtr<V>::value)
            out = std::static_pointer_cast<T>(asset);
        else
            out = V(path, std::static_pointer_cast<T>(asset));
        return true;
    }
#if THRONG_CONTENT_HAS_CURVES
    else if constexpr (std::is_same_v<V, AnimationCurve>) {
        const Json* keys = &j;
        AnimationCurve curve;
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                const std::string& k = it.key();
                if (k == "keys") {
                    keys = &it.value();
                } else if (k == "preWrapMode" || k == "postWrapMode") {
                    CurveWrap& w = k == "preWrapMode" ? curve.preWrapMode : curve.postWrapMode;
                    static const char* const names[] = {"Clamp", "Loop", "PingPong"};
                    bool found = false;
                    for (int i = 0; i < 3; ++i)
                        if (it.value() == names[i]) w = static_cast<CurveWrap>(i), found = true;
                    if (!found) return ctx.Expected("Clamp, Loop or PingPong for " + k, it.value());
                } else {
                    return ctx.Fail("unknown curve key \"" + k + "\"");
                }
            }
            if (keys == &j) return ctx.Fail("a curve needs \"keys\"");
        }
        if (!keys->is_array()) return ctx.Expected("a curve (a list of keys [time, value, in, out])", *keys);
        std::vector<Keyframe> frames;
        auto slope = [](const Json& v, float& f) {
            if (v.is_number()) return f = v.get<float>(), true;
            if (v == "inf" || v == "Infinity") return f = std::numeric_limits<float>::infinity(), true;
            if (v == "-inf" || v == "-Infinity") return f = -std::numeric_limits<float>::infinity(), true;
            return false;
        };
        for (const Json& k : *keys) {
            Keyframe f;
            bool ok = false;
            if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
                ok = k[0].is_number() && k[1].is_number();
                if (ok) f.time = k[0].get<float>(), f.value = k[1].get<float>();
                if (ok && k.size() == 4) ok = slope(k[2], f.inTangent) && slope(k[3], f.outTangent);
            } else if (k.is_object()) {
                ok = true;
                for (auto it = k.begin(); ok && it != k.end(); ++it) {
                    if (it.key() == "time")
                        ok = it.value().is_number() && (f.time = it.value().get<float>(), true);
                    else if (it.key() == "value")
                        ok = it.value().is_number() && (f.value = it.value().get<float>(), true);
                    else if (it.key() == "inTangent")
                        ok = slope(it.value(), f.inTangent);
                    else if (it.key() == "outTangent")
                        ok = slope(it.value(), f.outTangent);
                    else
                        ok = false;
                }
            }
            if (!ok) return ctx.Expected("a curve key [time, value] or [time, value, in, out]", k);
            frames.push_back(f);
        }
        CurveWrap pre = curve.preWrapMode, post = curve.postWrapMode;
        out = AnimationCurve(std::move(frames));
        out.preWrapMode = pre;
        out.postWrapMode = post;
        return true;
    }
#endif
    else if constexpr (std::is_class_v<V> && std::is_default_constructible_v<V>) {
        const TypeInfo* info = FindStructInfo(typeid(V));
        if (!info) return ctx.Fail("the type " + TypeNameOf(typeid(V)) + " has no registered fields");
        if (!j.is_object()) return ctx.Expected("an object", j);
        return ReadStructFields(*info, j, &out, ctx);
    } else {
        static_assert(kAlwaysFalse<V>, "this member type cannot be set from content");
        return false;
    }
}

template <class V>
Json WriteValue(const V& v, WriteContext& ctx) {
    using namespace content_detail;
    if constexpr (HasCodec<V>) {
        return FieldCodec<V>::Write(v, ctx);
    } else if constexpr (std::is_same_v<V, bool> || std::is_integral_v<V> || std::is_same_v<V, std::string>) {
        return Json(v);
    } else if constexpr (std::is_floating_point_v<V>) {
        return WriteFloat(static_cast<double>(v));
    } else if constexpr (std::is_enum_v<V>) {
        auto raw = static_cast<std::int64_t>(v);
        if (const EnumInfo* info = FindEnumInfo(typeid(V)))
            if (const std::string* name = EnumName(*info, raw)) return Json(*name);
        return Json(raw);
    } else if constexpr (IsGlmVec<V>::value) {
        Json a = Json::array();
        for (int i = 0; i < IsGlmVec<V>::length; ++i) a.push_back(WriteValue(v[i], ctx));
        return a;
    } else if constexpr (std::is_same_v<V, glm::quat>) {
        // Angles come back from the quaternion with float noise (30.000002); a ten-thousandth
        // of a degree is finer than anyone sets by hand.
        glm::vec3 e = QuatToEuler(v);
        auto clean = [](float a) { return WriteFloat(std::round(static_cast<double>(a) * 1e4) / 1e4); };
        return Json::array({clean(e.x), clean(e.y), clean(e.z)});
    } else if constexpr (IsVector<V>::value) {
        using E = typename IsVector<V>::Element;
        Json a = Json::array();
        for (std::size_t i = 0; i < v.size(); ++i) a.push_back(WriteValue<E>(v[i], ctx));
        return a;
    } else if constexpr (IsHandle<V>::value || ObjectPointer<V>) {
        const GameObject* g = nullptr;
        if constexpr (IsHandle<V>::value)
            g = ObjectOfTarget(v.get());
        else
            g = ObjectOfTarget(v);
        if (!g || !ctx.pathOf) return nullptr;
        std::string path = ctx.pathOf(g);
        return path.empty() ? Json(nullptr) : Json(path);
    } else if constexpr (IsSharedPtr<V>::value) {
        if (!v) return nullptr;
        std::string path = ctx.AssetPath(static_cast<const void*>(v.get()));
        return path.empty() ? Json(nullptr) : Json(path);
    } else if constexpr (IsAssetRef<V>::value) {
        return v.path().empty() ? Json(nullptr) : Json(v.path());
    }
#if THRONG_CONTENT_HAS_CURVES
    else if constexpr (std::is_same_v<V, AnimationCurve>) {
        Json keys = Json::array();
        auto slope = [](float f) -> Json {
            if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
            return WriteFloat(f);
        };
        for (const Keyframe& k : v.keys())
            keys.push_back(Json::array(
                {WriteFloat(k.time), WriteFloat(k.value), slope(k.inTangent), slope(k.outTangent)}));
        static const char* const names[] = {"Clamp", "Loop", "PingPong"};
        Json o = Json::object();
        o["keys"] = std::move(keys);
        if (v.preWrapMode != CurveWrap::Clamp) o["preWrapMode"] = names[static_cast<int>(v.preWrapMode)];
        if (v.postWrapMode != CurveWrap::Clamp) o["postWrapMode"] = names[static_cast<int>(v.postWrapMode)];
        return o;
    }
#endif
    else {
        const TypeInfo* info = FindStructInfo(typeid(V));
        if (!info) return nullptr;
        return WriteStructFields(*info, &v, ctx);
    }
}

}  // namespace engine
