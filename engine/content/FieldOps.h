#pragma once
// How the loader reads and writes one member type, without the JSON library: every registration
// file includes this, so it must stay light. A member type maps to one ValueOps table of plain
// functions; the readers behind them are compiled once, in FieldTypes.cpp.
//
// Supported member types: bool, any integer or floating type, std::string, enums (by name when
// registered, or by number), glm vectors (a list of numbers or {"x":..}; vec4 also takes a colour
// "#rrggbb[aa]" or three numbers with alpha 1), glm::quat (euler degrees [x, y, z], or [x, y, z, w]),
// std::vector of any of these, references to objects of the same file (Handle<GameObject>,
// Handle<SomeComponent>, or raw pointers to them) given by path "Canvas/MainScreen/PlayButton",
// assets by content path (std::shared_ptr<const Prefab>, std::shared_ptr<T>, AssetRef<T>),
// plain structs registered with THRONG_STRUCT, and any type with a FieldCodec (FieldCodec.h).
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/fwd.hpp>

#include "engine/content/AssetRef.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace engine {

class Transform;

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

// The reader and writer of one member type and what they need to know about it. Which entries
// are set depends on the kind of type; the readers of each kind know theirs.
struct ValueOps {
    bool (*read)(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops) = nullptr;
    void (*write)(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops) = nullptr;
    std::string (*label)() = nullptr;
    std::type_index type = typeid(void);  // the enum or struct itself; the target of a reference or asset

    // Lists: the element, a fresh list of n default elements, the slot of element i.
    const ValueOps* element = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    void (*fresh)(void* list, std::size_t n) = nullptr;
    void* (*at)(void* list, std::size_t i) = nullptr;
    const void* (*atConst)(const void* list, std::size_t i) = nullptr;
    // std::vector<bool> has no element slots: its bits are read and set one by one.
    bool (*getBit)(const void* list, std::size_t i) = nullptr;
    void (*setBit)(void* list, std::size_t i, bool v) = nullptr;

    // Enums: a number read as the underlying type; the value as a number.
    bool (*readNumber)(const Json& j, void* value, ReadContext& ctx) = nullptr;
    std::int64_t (*toInt)(const void* value) = nullptr;
    void (*fromInt)(void* value, std::int64_t v) = nullptr;

    // References and assets: emptied before reading.
    void (*clear)(void* value) = nullptr;
    const ReferenceKind* reference = nullptr;
    const GameObject* (*objectOf)(const void* value) = nullptr;
    // Assets: stores what was loaded; what a shared pointer points at; an AssetRef's path.
    void (*setAsset)(void* value, const std::string& path, std::shared_ptr<void> asset) = nullptr;
    const void* (*assetOf)(const void* value) = nullptr;
    const std::string* (*pathOf)(const void* value) = nullptr;
    const char* assetWhat = "asset";  // "prefab" or "asset", for messages
};

// The reader and writer of member type V (defined at the end).
template <class V>
const ValueOps& OpsOf();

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
concept HasCodec = requires(const Json& j, T& out, const T& in, Json& to, ReadContext& r, WriteContext& w) {
    { FieldCodec<T>::Read(j, out, r) } -> std::convertible_to<bool>;
    FieldCodec<T>::Write(in, to, w);
};
template <class T>
concept ObjectPointer = std::is_pointer_v<T> &&(std::is_base_of_v<Component, std::remove_pointer_t<T>> ||
                                                std::is_same_v<std::remove_pointer_t<T>, GameObject>);

// The plain values whose readers are compiled once (FieldTypes.cpp instantiates each).
template <class T>
concept GlmLeaf = IsGlmVec<T>::value && std::is_same_v < T,
        glm::vec < IsGlmVec<T>::length,
typename IsGlmVec<T>::Scalar >> &&IsGlmVec<T>::length >= 1 && IsGlmVec<T>::length <= 4 &&
    (std::is_same_v<typename IsGlmVec<T>::Scalar, float> ||
     std::is_same_v<typename IsGlmVec<T>::Scalar, double> ||
     std::is_same_v<typename IsGlmVec<T>::Scalar, int> ||
     std::is_same_v<typename IsGlmVec<T>::Scalar, unsigned> ||
     std::is_same_v<typename IsGlmVec<T>::Scalar, bool>);
template <class T, class... Of>
concept OneOf = (std::is_same_v<T, Of> || ...);
template <class T>
concept Leaf =
    OneOf<T, bool, char, signed char, unsigned char, short, unsigned short, int, unsigned, long,
          unsigned long, long long, unsigned long long, float, double, long double, std::string, glm::quat> ||
    GlmLeaf<T>;

template <class T>
const ValueOps& LeafOps();  // defined for every Leaf type in FieldTypes.cpp

// The readers and writers of the other kinds, compiled once; the tables below point at them.
bool ReadEnum(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops);
void WriteEnum(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops);
bool ReadList(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops);
void WriteList(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops);
bool ReadReference(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops);
void WriteReference(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops);
bool ReadAsset(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops);
void WriteSharedAsset(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops);
void WriteAssetRef(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops);
bool ReadStruct(const Json& j, void* value, ReadContext& ctx, const ValueOps& ops);
void WriteStruct(const void* value, Json& out, WriteContext& ctx, const ValueOps& ops);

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

}  // namespace content_detail

// The label of a member type in messages and tool listings: "float", "list of vec3", ...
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
    else
        return "an object";
}

namespace content_detail {

template <class V>
ValueOps MakeOps() {
    ValueOps o;
    o.label = &FieldLabel<V>;
    o.type = typeid(V);
    if constexpr (HasCodec<V>) {
        o.read = [](const Json& j, void* p, ReadContext& ctx, const ValueOps&) -> bool {
            return FieldCodec<V>::Read(j, *static_cast<V*>(p), ctx);
        };
        o.write = [](const void* p, Json& out, WriteContext& ctx, const ValueOps&) {
            FieldCodec<V>::Write(*static_cast<const V*>(p), out, ctx);
        };
    } else if constexpr (std::is_enum_v<V>) {
        using U = std::underlying_type_t<V>;
        o.read = &ReadEnum;
        o.write = &WriteEnum;
        o.readNumber = [](const Json& j, void* p, ReadContext& ctx) {
            U raw{};
            const ValueOps& u = LeafOps<U>();
            if (!u.read(j, &raw, ctx, u)) return false;
            *static_cast<V*>(p) = static_cast<V>(raw);
            return true;
        };
        o.toInt = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const V*>(p)); };
        o.fromInt = [](void* p, std::int64_t v) { *static_cast<V*>(p) = static_cast<V>(v); };
    } else if constexpr (IsVector<V>::value) {
        using E = typename IsVector<V>::Element;
        o.read = &ReadList;
        o.write = &WriteList;
        o.element = &OpsOf<E>();
        o.size = [](const void* p) { return static_cast<const V*>(p)->size(); };
        o.fresh = [](void* p, std::size_t n) {
            V list(n);
            static_cast<V*>(p)->swap(list);  // slots must live where the references will find them
        };
        if constexpr (std::is_same_v<E, bool>) {
            o.getBit = [](const void* p, std::size_t i) -> bool { return (*static_cast<const V*>(p))[i]; };
            o.setBit = [](void* p, std::size_t i, bool v) { (*static_cast<V*>(p))[i] = v; };
        } else {
            o.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<V*>(p))[i]; };
            o.atConst = [](const void* p, std::size_t i) -> const void* {
                return &(*static_cast<const V*>(p))[i];
            };
        }
    } else if constexpr (IsHandle<V>::value || ObjectPointer<V>) {
        using T =
            std::conditional_t<IsHandle<V>::value, typename IsHandle<V>::Target, std::remove_pointer_t<V>>;
        static_assert(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>,
                      "a reference field points at a GameObject or a component type");
        o.read = &ReadReference;
        o.write = &WriteReference;
        o.type = typeid(T);
        o.clear = [](void* p) { *static_cast<V*>(p) = V{}; };
        if constexpr (IsHandle<V>::value) {
            o.reference = &HandleKind<T>();
            o.objectOf = [](const void* p) { return ObjectOfTarget(static_cast<const V*>(p)->get()); };
        } else {
            o.reference = &PointerKind<T>();
            o.objectOf = [](const void* p) { return ObjectOfTarget(*static_cast<const V*>(p)); };
        }
    } else if constexpr (IsSharedPtr<V>::value || IsAssetRef<V>::value) {
        using T = std::conditional_t<IsSharedPtr<V>::value, typename IsSharedPtr<V>::Target,
                                     typename IsAssetRef<V>::Target>;
        o.read = &ReadAsset;
        o.type = typeid(T);
        o.assetWhat = std::is_same_v<T, Prefab> ? "prefab" : "asset";
        o.clear = [](void* p) { *static_cast<V*>(p) = V{}; };
        if constexpr (IsSharedPtr<V>::value) {
            o.write = &WriteSharedAsset;
            o.setAsset = [](void* p, const std::string&, std::shared_ptr<void> asset) {
                *static_cast<V*>(p) = std::static_pointer_cast<T>(std::move(asset));
            };
            o.assetOf = [](const void* p) -> const void* { return static_cast<const V*>(p)->get(); };
        } else {
            o.write = &WriteAssetRef;
            o.setAsset = [](void* p, const std::string& path, std::shared_ptr<void> asset) {
                *static_cast<V*>(p) = V(path, std::static_pointer_cast<T>(std::move(asset)));
            };
            o.pathOf = [](const void* p) { return &static_cast<const V*>(p)->path(); };
        }
    } else {
        // A registered struct, found by its type when read.
        static_assert(std::is_class_v<V> && std::is_default_constructible_v<V>,
                      "this member type cannot be set from content");
        o.read = &ReadStruct;
        o.write = &WriteStruct;
    }
    return o;
}

}  // namespace content_detail

template <class V>
const ValueOps& OpsOf() {
    if constexpr (content_detail::Leaf<V> && !content_detail::HasCodec<V>) {
        return content_detail::LeafOps<V>();
    } else {
        static_assert(!std::is_arithmetic_v<V> && !content_detail::IsGlmVec<V>::value,
                      "this member type cannot be set from content");
        static const ValueOps ops = content_detail::MakeOps<V>();
        return ops;
    }
}

}  // namespace engine
