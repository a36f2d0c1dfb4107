#pragma once
// How one designer-set value travels between JSON and a C++ member: the side that needs the JSON
// library (the loader, the saver, codecs). Registration files include only FieldOps.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/FieldOps.h"
#include "engine/content/Json.h"

namespace engine {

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

// Reads `j` into `out`. On failure records a message in ctx and returns false.
template <class V>
bool ReadValue(const Json& j, V& out, ReadContext& ctx) {
    const ValueOps& ops = OpsOf<V>();
    return ops.read(j, &out, ctx, ops);
}

template <class V>
Json WriteValue(const V& v, WriteContext& ctx) {
    const ValueOps& ops = OpsOf<V>();
    Json out;
    ops.write(&v, out, ctx, ops);
    return out;
}

}  // namespace engine
