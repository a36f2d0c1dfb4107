/*
 * Keeps the descriptions of component, struct and enum types and answers lookups by name or by C++
 * type. Registrations fill one shared store, and a TypeInfo merges the fields of its bases with
 * its own the first time they are asked for. ReadStructFields and WriteStructFields work from that
 * merged list, calling each field's functions on an address inside the object. Registration has to
 * be finished before fields are used, because the merged list is kept and not rebuilt.
 */
#include "engine/content/Registry.h"

#include "engine/content/FieldTypes.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// Registrations run before main, from any library, in no fixed order: the store is made on
// first use and nothing here logs (the log may not exist yet); problems wait for Check().
struct Store {
    // The vectors own the records through unique_ptr, so the plain pointers in the maps stay valid
    // when a vector grows.
    std::vector<std::unique_ptr<ComponentInfo>> components;
    std::vector<std::unique_ptr<TypeInfo>> structs;
    std::vector<std::unique_ptr<EnumInfo>> enums;
    std::unordered_map<std::string, const ComponentInfo*> componentByName;
    std::unordered_map<std::type_index, const ComponentInfo*> componentByType;
    std::unordered_map<std::string, const TypeInfo*> structByName;
    std::unordered_map<std::type_index, const TypeInfo*> structByType;
    std::unordered_map<std::type_index, const EnumInfo*> enumByType;
    std::vector<std::string> problems;
};

Store& S() {
    static Store store;
    return store;
}

// A base may be registered as either kind; components are tried first.
const TypeInfo* AnyType(std::type_index type) {
    if (auto* c = ComponentRegistry::FindComponent(type)) return c;
    return ComponentRegistry::FindStruct(type);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FieldInfo

Json FieldInfo::Write(const void* member, WriteContext& ctx) const {
    Json out;
    write(member, out, ctx);
    return out;
}

// ---------------------------------------------------------------------------------------------
// TypeInfo

void TypeInfo::Resolve() const {
    if (resolved_) return;
    resolved_ = true;  // set first: a type listed as its own base must not recurse forever
    std::vector<FieldInfo> out;
    // A field whose name is already present replaces the earlier one in its place. Bases are put
    // in first, so a type's own field overrides an inherited one yet keeps the inherited position
    // in the order.
    auto put = [&](FieldInfo f) {
        auto same =
            std::find_if(out.begin(), out.end(), [&](const FieldInfo& o) { return o.name == f.name; });
        if (same != out.end())
            *same = std::move(f);
        else
            out.push_back(std::move(f));
    };
    for (const Base& b : bases) {
        const TypeInfo* bi = AnyType(b.type);
        if (!bi) {
            // The other bases are still merged, but the problem left here makes ReadStructFields
            // refuse the type.
            problem_ =
                "the base class " + content_detail::NameOf(b.type) + " of " + name + " is not registered";
            continue;
        }
        if (!bi->problem().empty() && problem_.empty()) problem_ = bi->problem();
        for (const FieldInfo& bf : bi->fields()) {
            FieldInfo f = bf;
            Locator up = b.up;
            Locator inner = bf.address;
            // A base field's locator expects a pointer to the base, which may lie at an offset
            // inside the owner, so the owner is converted first. Over several levels these
            // wrappers nest, since the base's own list was merged in the same way.
            f.address = [up, inner](void* owner) { return inner(up(owner)); };
            auto innerCopy = bf.copy;
            f.copy = [up, innerCopy](const void* from, void* to) {
                innerCopy(up(const_cast<void*>(from)), up(to));
            };
            put(std::move(f));
        }
    }
    for (const FieldInfo& f : ownFields) put(f);
    all_ = std::move(out);
}

const std::vector<FieldInfo>& TypeInfo::fields() const {
    Resolve();
    return all_;
}

const std::string& TypeInfo::problem() const {
    Resolve();
    return problem_;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields())
        if (f.name == fieldName) return &f;
    return nullptr;
}

std::unique_ptr<Component> ComponentInfo::Clone(const Component& from) const {
    if (!make) return nullptr;
    std::unique_ptr<Component> to = make();
    // Field functions take untyped pointers, so both components are first converted by the info's
    // own functions. Only registered fields are copied; the rest keep what make gave them.
    const void* src = selfConst(&from);
    void* dst = self(to.get());
    for (const FieldInfo& f : fields()) f.copy(src, dst);
    return to;
}

// ---------------------------------------------------------------------------------------------
// The registry

void ComponentRegistry::AddComponent(std::unique_ptr<ComponentInfo> info) {
    Store& s = S();
    if (s.componentByType.count(info->type)) return;  // registered already (a second call)
    // Components and structs share one set of names, so a clash in either map is recorded for
    // Check and the newcomer is dropped.
    if (s.componentByName.count(info->name) || s.structByName.count(info->name)) {
        s.problems.push_back("two types are registered as \"" + info->name + "\"");
        return;
    }
    // The maps take the raw pointer before the move, since info is null afterwards.
    s.componentByName[info->name] = info.get();
    s.componentByType[info->type] = info.get();
    s.components.push_back(std::move(info));
}

void ComponentRegistry::AddStruct(std::unique_ptr<TypeInfo> info) {
    Store& s = S();
    if (s.structByType.count(info->type)) return;
    if (s.componentByName.count(info->name) || s.structByName.count(info->name)) {
        s.problems.push_back("two types are registered as \"" + info->name + "\"");
        return;
    }
    s.structByName[info->name] = info.get();
    s.structByType[info->type] = info.get();
    s.structs.push_back(std::move(info));
}

void ComponentRegistry::AddEnum(std::unique_ptr<EnumInfo> info) {
    Store& s = S();
    if (s.enumByType.count(info->type)) return;
    // An empty name is noted as a problem, but the enum is still registered.
    for (auto& [n, v] : info->values)
        if (n.empty()) s.problems.push_back("the enum " + info->name + " has a value without a name");
    s.enumByType[info->type] = info.get();
    s.enums.push_back(std::move(info));
}

const ComponentInfo* ComponentRegistry::FindComponent(std::string_view name) {
    auto& m = S().componentByName;
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}

const ComponentInfo* ComponentRegistry::FindComponent(std::type_index type) {
    auto& m = S().componentByType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::FindStruct(std::string_view name) {
    auto& m = S().structByName;
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::FindStruct(std::type_index type) {
    auto& m = S().structByType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

const EnumInfo* ComponentRegistry::FindEnum(std::type_index type) {
    auto& m = S().enumByType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

// For a polymorphic object typeid gives its actual class, so that exact class must be registered;
// a registered base is not enough.
const ComponentInfo* ComponentRegistry::InfoOf(const Component& c) { return FindComponent(typeid(c)); }

std::vector<const ComponentInfo*> ComponentRegistry::Components() {
    std::vector<const ComponentInfo*> out;
    for (auto& c : S().components) out.push_back(c.get());
    // Sorted by name because the order of registration is not fixed.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

std::vector<const TypeInfo*> ComponentRegistry::Structs() {
    std::vector<const TypeInfo*> out;
    for (auto& c : S().structs) out.push_back(c.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

std::vector<std::string> ComponentRegistry::Check() {
    std::vector<std::string> out = S().problems;
    auto check = [&](const TypeInfo& t) {
        if (!t.problem().empty()) out.push_back(t.problem());
        // typeid(void) marks a field that holds no struct.
        for (const FieldInfo& f : t.fields())
            if (f.structType != std::type_index(typeid(void)) && !FindStruct(f.structType))
                out.push_back("field \"" + f.name + "\" of " + t.name + ": the type " +
                              content_detail::NameOf(f.structType) + " has no registered fields");
    };
    for (auto& c : S().components) check(*c);
    for (auto& c : S().structs) check(*c);
    return out;
}

// ---------------------------------------------------------------------------------------------
// What the value readers need

const TypeInfo* FindStructInfo(std::type_index type) { return ComponentRegistry::FindStruct(type); }
const EnumInfo* FindEnumInfo(std::type_index type) { return ComponentRegistry::FindEnum(type); }

bool EnumFromName(const EnumInfo& info, std::string_view name, std::int64_t& value) {
    for (auto& [n, v] : info.values)
        if (n == name) {
            value = v;
            return true;
        }
    return false;
}

const std::string* EnumName(const EnumInfo& info, std::int64_t value) {
    // When two names share a value the first one listed is returned, so an alias can be read under
    // one name and written under the other.
    for (auto& [n, v] : info.values)
        if (v == value) return &n;
    return nullptr;
}

const std::string& EnumTypeName(const EnumInfo& info) { return info.name; }

bool ReadStructFields(const TypeInfo& info, const Json& j, void* target, ReadContext& ctx) {
    if (!info.problem().empty()) return ctx.Fail(info.problem());
    if (!j.is_object()) return ctx.Expected("an object of fields", j);
    // Walks the keys of the file, not the registered fields: an unknown key is an error, and a
    // field left out keeps the value the target already had.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = info.FindField(it.key());
        // Pushed even for an unknown key, with an empty locator, so that the message names it.
        ctx.Push(it.key(), f ? f->address : Locator{});
        bool ok =
            f ? f->read(it.value(), f->address(target), ctx) : ctx.Fail("unknown field of " + info.name);
        // Here ok implies that f is not null, because the unknown-field branch returns false. A
        // struct field adds no entry itself; its members are recorded by the nested call.
        if (ok && !f->isStruct) ctx.written.push_back(ctx.fieldPath());
        ctx.Pop();
        if (!ok) return false;
    }
    return true;
}

Json WriteStructFields(const TypeInfo& info, const void* source, WriteContext& ctx) {
    Json out = Json::object();
    // Locators take a mutable pointer, hence the cast; Write receives the result as const.
    for (const FieldInfo& f : info.fields()) out[f.name] = f.Write(f.address(const_cast<void*>(source)), ctx);
    return out;
}

namespace content_detail {
// Empty pieces are kept so that positions still match: "A, B,,C" gives "A", "B", "" and "C", and
// an empty list gives one empty string.
std::vector<std::string> SplitNames(std::string_view list) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        auto b = cur.find_first_not_of(" \t\r\n");
        auto e = cur.find_last_not_of(" \t\r\n");
        out.push_back(b == std::string::npos ? std::string() : cur.substr(b, e - b + 1));
        cur.clear();
    };
    for (char c : list) {
        if (c == ',')
            flush();
        else
            cur += c;
    }
    // The last name has no comma after it to trigger its flush.
    flush();
    return out;
}
}  // namespace content_detail

}  // namespace engine
