#pragma once
// The registry of what content can name: component types, plain structs (nested values and data
// assets) and enums, each with the fields designers set.
//
// A component registers once, in its own .cpp, inside its namespace:
//
//     THRONG_COMPONENT(Blinker, field("period", &Blinker::period), field("target", &Blinker::target));
//     THRONG_COMPONENT(Ally, base<Character>(), field("speed", &Ally::speed));   // base fields first
//     THRONG_STRUCT(Wave, field("count", &Wave::count), field("delay", &Wave::delay));
//     THRONG_ASSET(GameConfig, field("goldPerCoin", &GameConfig::goldPerCoin));  // a data asset type
//     THRONG_ENUM(UnitState, Idle, Run, Dead);                                   // names of the values
//
// Defaults are whatever a default-constructed object holds (the class's member initialisers).
//
// Static libraries: the linker drops an object file nobody references, and the registration in
// it with it. So each library also has one function that names its registrations, and the app
// (and each test program that loads content) calls it before loading anything:
//
//     void RegisterCrowdTypes() {      // in the same namespace as the types
//         THRONG_USE(Blinker);
//         THRONG_USE(Wave);
//     }
//
// Designer fields are usually public. A private one can be registered when the class lets its
// registration in: put THRONG_CONTENT_FRIEND(Blinker); in the class body.
//
// Calling a registration twice is harmless. A test that compiles a component's .cpp into its own
// program needs no call: the registration runs when the program starts.
//
// Types that cannot be named by a plain identifier (templates, nested classes) register by hand:
//     engine::ComponentRegistry::RegisterComponent<UIGameOver<Win>>("UIGameOverWin", field(...));
//     engine::ComponentRegistry::RegisterEnum<Ally::State>("AllyState", {{"Idle", Ally::State::Idle}});
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/FieldOps.h"
#include "engine/core/EnumList.h"

namespace engine {

// One designer-set field of a registered type.
struct FieldInfo {
    std::string name;
    std::string label;  // what the JSON holds: "a number", "a list", ...
    std::type_index type = typeid(void);
    std::type_index structType = typeid(void);  // a registered struct inside it (through lists), if any
    bool isStruct = false;                      // a nested struct: an override may set part of it
    Locator address;                            // owner -> the member
    bool (*read)(const Json& j, void* member, ReadContext& ctx) = nullptr;
    void (*write)(const void* member, Json& out, WriteContext& ctx) = nullptr;
    std::function<void(const void* fromOwner, void* toOwner)> copy;

    // The member's value as JSON (what `write` puts out).
    Json Write(const void* member, WriteContext& ctx) const;
};

// A registered struct or component type.
struct TypeInfo {
    struct Base {
        std::type_index type;
        Locator up;  // owner -> its base part
    };

    virtual ~TypeInfo() = default;
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> ownFields;
    std::vector<Base> bases;
    // A default value (structs only): the data asset loader and the saver's defaults use it.
    std::function<std::shared_ptr<void>()> makeValue;

    // The fields of the bases first, then its own; a field redeclared by a subclass replaces the
    // base's. Worked out on first use, since bases may register after their subclasses.
    const std::vector<FieldInfo>& fields() const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    // Why fields() is incomplete (a base that was never registered); empty when fine.
    const std::string& problem() const;

private:
    void Resolve() const;
    mutable bool resolved_ = false;
    mutable std::vector<FieldInfo> all_;
    mutable std::string problem_;
};

struct ComponentInfo : TypeInfo {
    std::function<std::unique_ptr<Component>()> make;  // empty for abstract types
    void* (*self)(Component*) = nullptr;               // the component as its registered type
    const void* (*selfConst)(const Component*) = nullptr;
    bool (*isInstance)(const Component*) = nullptr;
    // A fresh component of this type with the registered fields of `from` copied over.
    std::unique_ptr<Component> Clone(const Component& from) const;
};

struct EnumInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::pair<std::string, std::int64_t>> values;
};

template <class C, class V>
struct FieldSpec {
    const char* name;
    V C::*member;
};
template <class B>
struct BaseSpec {};

// field("speed", &Ally::speed): a designer-set member (it may be declared in a base class).
template <class C, class V>
FieldSpec<C, V> field(const char* name, V C::*member) {
    static_assert(!std::is_function_v<V>, "field() takes a data member");
    return {name, member};
}
// base<Character>(): the registered fields of a base class come first.
template <class B>
BaseSpec<B> base() {
    return {};
}

// A designer-set value behind a getter and a setter (engine types keep their state private and
// react when it changes): property("alpha", [](const C& o) { return o.alpha(); },
// [](C& o, float v) { o.alpha(v); }) with lambdas that capture nothing. The setter runs as the
// value is read, on a component not yet attached to its object. THRONG_PROPERTY(Type, name)
// writes it for a `name()` / `name(v)` pair. References to objects cannot be properties (they
// are filled in after the whole file is read): register the member itself.
template <class Get, class Set>
struct PropertySpec {
    const char* name;
};
template <class Get, class Set>
PropertySpec<Get, Set> property(const char* name, Get, Set) {
    static_assert(std::is_empty_v<Get> && std::is_empty_v<Set>,
                  "property() takes lambdas that capture nothing");
    return {name};
}

namespace content_detail {
template <class V>
std::type_index StructTypeOf() {
    if constexpr (IsVector<V>::value)
        return StructTypeOf<typename IsVector<V>::Element>();
    else if constexpr (std::is_class_v<V> && !HasCodec<V> && !std::is_same_v<V, std::string> &&
                       !IsGlmVec<V>::value && !std::is_same_v<V, glm::quat> && !IsHandle<V>::value &&
                       !IsSharedPtr<V>::value && !IsAssetRef<V>::value)
        return typeid(V);
    else
        return typeid(void);
}

template <class T, class C, class V>
void AddSpec(TypeInfo& info, const FieldSpec<C, V>& desc) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the member belongs to another class");
    FieldInfo f;
    f.name = desc.name;
    f.label = FieldLabel<V>();
    f.type = typeid(V);
    f.structType = StructTypeOf<V>();
    f.isStruct = f.structType == std::type_index(typeid(V));
    V C::*m = desc.member;
    f.address = [m](void* owner) -> void* { return &(static_cast<T*>(owner)->*m); };
    f.read = [](const Json& j, void* member, ReadContext& ctx) {
        const ValueOps& ops = OpsOf<V>();
        return ops.read(j, member, ctx, ops);
    };
    f.write = [](const void* member, Json& out, WriteContext& ctx) {
        const ValueOps& ops = OpsOf<V>();
        ops.write(member, out, ctx, ops);
    };
    f.copy = [m](const void* from, void* to) { static_cast<T*>(to)->*m = static_cast<const T*>(from)->*m; };
    info.ownFields.push_back(std::move(f));
}
template <class F>
struct GetterTraits : GetterTraits<decltype(&F::operator())> {};
template <class L, class R, class C>
struct GetterTraits<R (L::*)(const C&) const> {
    using Class = C;
    using Value = std::decay_t<R>;
};
template <class T, class Get, class Set>
void AddSpec(TypeInfo& info, const PropertySpec<Get, Set>& desc) {
    using C = typename GetterTraits<Get>::Class;
    using V = typename GetterTraits<Get>::Value;
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the property belongs to another class");
    static_assert(!IsHandle<V>::value && !ObjectPointer<V>, "a reference cannot be a property");
    FieldInfo f;
    f.name = desc.name;
    f.label = FieldLabel<V>();
    f.type = typeid(V);
    f.address = [](void* owner) -> void* { return owner; };  // the owner itself: read and write go through it
    f.read = [](const Json& j, void* owner, ReadContext& ctx) {
        C& o = *static_cast<T*>(owner);
        V v = Get{}(std::as_const(o));
        const ValueOps& ops = OpsOf<V>();
        if (!ops.read(j, &v, ctx, ops)) return false;
        Set{}(o, std::move(v));
        return true;
    };
    f.write = [](const void* owner, Json& out, WriteContext& ctx) {
        const V v = Get{}(*static_cast<const T*>(owner));
        const ValueOps& ops = OpsOf<V>();
        ops.write(&v, out, ctx, ops);
    };
    f.copy = [](const void* from, void* to) {
        Set{}(*static_cast<T*>(to), Get{}(*static_cast<const T*>(from)));
    };
    info.ownFields.push_back(std::move(f));
}
template <class T, class B>
void AddSpec(TypeInfo& info, const BaseSpec<B>&) {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "base<B>() names a base class");
    info.bases.push_back(
        {typeid(B), [](void* owner) -> void* { return static_cast<B*>(static_cast<T*>(owner)); }});
}

std::vector<std::string> SplitNames(std::string_view list);

struct Registrar {
    explicit Registrar(void (*fn)()) { fn(); }
};
}  // namespace content_detail

class ComponentRegistry {
public:
    template <class T, class... Specs>
    static void RegisterComponent(std::string name, const Specs&... specs) {
        static_assert(std::is_base_of_v<Component, T>, "RegisterComponent takes a component type");
        auto info = std::make_unique<ComponentInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->make = [] { return std::unique_ptr<Component>(new T()); };
        info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        info->selfConst = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
        info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        (content_detail::AddSpec<T>(*info, specs), ...);
        AddComponent(std::move(info));
    }

    template <class T, class... Specs>
    static void RegisterStruct(std::string name, const Specs&... specs) {
        static_assert(!std::is_base_of_v<Component, T>, "components register with RegisterComponent");
        static_assert(std::is_default_constructible_v<T>, "a registered struct needs a default constructor");
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->makeValue = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        (content_detail::AddSpec<T>(*info, specs), ...);
        AddStruct(std::move(info));
    }

    template <class E>
    static void RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
        static_assert(std::is_enum_v<E>);
        auto info = std::make_unique<EnumInfo>();
        info->name = std::move(name);
        info->type = typeid(E);
        for (auto& [n, v] : values) info->values.emplace_back(n, static_cast<std::int64_t>(v));
        AddEnum(std::move(info));
    }
    // For THRONG_ENUM: the names as one comma-separated text, the values in the same order.
    template <class E>
    static void RegisterEnumList(std::string name, std::string_view names, std::initializer_list<E> values) {
        auto info = std::make_unique<EnumInfo>();
        info->name = std::move(name);
        info->type = typeid(E);
        auto split = content_detail::SplitNames(names);
        std::size_t i = 0;
        for (E v : values)
            info->values.emplace_back(i < split.size() ? split[i++] : std::string(),
                                      static_cast<std::int64_t>(v));
        AddEnum(std::move(info));
    }

    static const ComponentInfo* FindComponent(std::string_view name);
    static const ComponentInfo* FindComponent(std::type_index type);
    static const TypeInfo* FindStruct(std::string_view name);
    static const TypeInfo* FindStruct(std::type_index type);
    static const EnumInfo* FindEnum(std::type_index type);
    // The registered type of a live component (its most derived registered type), or nullptr.
    static const ComponentInfo* InfoOf(const Component& c);

    // Everything registered, by name; for tools.
    static std::vector<const ComponentInfo*> Components();
    static std::vector<const TypeInfo*> Structs();
    // What is wrong with the registrations: an unregistered base or nested struct. Empty when fine.
    static std::vector<std::string> Check();

private:
    static void AddComponent(std::unique_ptr<ComponentInfo> info);
    static void AddStruct(std::unique_ptr<TypeInfo> info);
    static void AddEnum(std::unique_ptr<EnumInfo> info);
};

}  // namespace engine

#define THRONG_CONTENT_REGISTRATION_(Type, Call, ...)                                          \
    void ThrongRegister_##Type();                                                              \
    void ThrongRegister_##Type() {                                                             \
        using ::engine::base;                                                                  \
        using ::engine::field;                                                                 \
        using ::engine::property;                                                              \
        ::engine::ComponentRegistry::Call<Type>(#Type __VA_OPT__(, ) __VA_ARGS__);             \
    }                                                                                          \
    [[maybe_unused]] static const ::engine::content_detail::Registrar throngRegistrar_##Type { \
        &ThrongRegister_##Type                                                                 \
    }

#define THRONG_COMPONENT(Type, ...) \
    THRONG_CONTENT_REGISTRATION_(Type, RegisterComponent __VA_OPT__(, ) __VA_ARGS__)
#define THRONG_STRUCT(Type, ...) THRONG_CONTENT_REGISTRATION_(Type, RegisterStruct __VA_OPT__(, ) __VA_ARGS__)
#define THRONG_ASSET(Type, ...) THRONG_STRUCT(Type __VA_OPT__(, ) __VA_ARGS__)
#define THRONG_ENUM(Type, ...)                                                                   \
    void ThrongRegister_##Type();                                                                \
    void ThrongRegister_##Type() {                                                               \
        using enum Type;                                                                         \
        ::engine::ComponentRegistry::RegisterEnumList<Type>(#Type, #__VA_ARGS__, {__VA_ARGS__}); \
    }                                                                                            \
    [[maybe_unused]] static const ::engine::content_detail::Registrar throngRegistrar_##Type {   \
        &ThrongRegister_##Type                                                                   \
    }

// An enum registered from its one list (engine/core/EnumList.h), by the names the list writes.
#define THRONG_ENUM_LIST(Type, LIST)                                                           \
    void ThrongRegister_##Type();                                                              \
    void ThrongRegister_##Type() {                                                             \
        using enum Type;                                                                       \
        ::engine::ComponentRegistry::RegisterEnum<Type>(#Type, {LIST(THRONG_ENUM_PAIR)});      \
    }                                                                                          \
    [[maybe_unused]] static const ::engine::content_detail::Registrar throngRegistrar_##Type { \
        &ThrongRegister_##Type                                                                 \
    }

// A property of `Type` read with `o.name()` and set with `o.name(v)`, registered as "name".
#define THRONG_PROPERTY(Type, name)                    \
    ::engine::property(                                \
        #name, [](const Type& o) { return o.name(); }, \
        [](Type& o, std::decay_t<decltype(std::declval<const Type&>().name())> v) { o.name(std::move(v)); })

// Inside a class body: lets its registration (in the same namespace) reach private fields.
#define THRONG_CONTENT_FRIEND(Type) friend void ThrongRegister_##Type()

// Names a registration made with the macros above so the linker keeps it (see the top).
#define THRONG_USE(Type)              \
    do {                              \
        void ThrongRegister_##Type(); \
        ThrongRegister_##Type();      \
    } while (0)
