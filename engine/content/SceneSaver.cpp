/*
 * Turns live objects back into scene JSON, leaving out values equal to their defaults so that
 * files stay small. Saving a scene takes two passes over the same roots: the first gives a path to
 * each object that a path can single out, the second writes objects recursively and asks that
 * finished table for the targets of references. The table must be complete first, since a
 * reference may point to an object written later.
 */
#include "engine/content/SceneSaver.h"

#include <unordered_map>

#include "engine/content/FieldTypes.h"
#include "engine/content/Registry.h"
#include "engine/core/FileIO.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

bool IsZero(const glm::vec3& v) { return v == glm::vec3(0.0f); }

Json WriteComponent(const Component& c, const ComponentInfo& info, WriteContext& ctx) {
    Json out = Json::object();
    out["type"] = info.name;
    if (!c.enabled()) out["enabled"] = false;
    // A throwaway instance supplies the defaults to compare with; when the type has no make
    // function, every field is written.
    std::unique_ptr<Component> defaults = info.make ? info.make() : nullptr;
    Json fields = Json::object();
    WriteContext plain;  // defaults hold no references worth naming
    for (const FieldInfo& f : info.fields()) {
        Json v = f.Write(f.address(const_cast<void*>(info.selfConst(&c))), ctx);
        if (defaults) {
            Json d = f.Write(f.address(info.self(defaults.get())), plain);
            if (d == v) continue;
        }
        fields[f.name] = std::move(v);
    }
    if (!fields.empty()) out["fields"] = std::move(fields);
    return out;
}

}  // namespace

Json SaveObjectJson(const GameObject& g, const std::function<std::string(const GameObject*)>& pathOf) {
    WriteContext ctx;
    ctx.pathOf = pathOf;
    Json out = Json::object();
    out["name"] = g.name();
    // Values skipped here and below match the initial values of PlanNode, so the two must change
    // together.
    if (g.tag() != "Untagged") out["tag"] = g.tag();
    if (g.layer() != 0) {
        const std::string& name = Layers::LayerToName(g.layer());
        out["layer"] = name.empty() ? Json(g.layer()) : Json(name);
    }
    if (!g.activeSelf()) out["active"] = false;
    const Transform* t = g.transform();
    Json tj = Json::object();
    if (!IsZero(t->localPosition())) tj["position"] = WriteValue(t->localPosition(), ctx);
    // The dot product is the cosine of half the angle, so turns under about 0.16 degrees count as
    // none. The absolute value is needed because q and -q are the same rotation.
    if (std::abs(glm::dot(t->localRotation(), glm::quat(1, 0, 0, 0))) < 0.999999f)
        tj["rotation"] = WriteValue(t->localRotation(), ctx);
    if (t->localScale() != glm::vec3(1.0f)) tj["scale"] = WriteValue(t->localScale(), ctx);
    if (!tj.empty()) out["transform"] = std::move(tj);
    Json comps = Json::array();
    for (const auto& c : g.components()) {
        // The transform already has its own entry above.
        if (c.get() == t || c->destroying()) continue;
        const ComponentInfo* info = ComponentRegistry::InfoOf(*c);
        if (!info) {
            Log::Warning("Saving '" + g.name() + "': its " + c->typeName() +
                         " is not registered and is left out");
            continue;
        }
        comps.push_back(WriteComponent(*c, *info, ctx));
    }
    if (!comps.empty()) out["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* child : t->children())
        if (!child->gameObject()->destroying())
            children.push_back(SaveObjectJson(*child->gameObject(), pathOf));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

Json SaveSceneJson(const Scene& scene) {
    // Every object's path, as the loader will look it up: the first of same-named siblings wins,
    // so a reference to a later one would come back pointing elsewhere; say so.
    std::unordered_map<const GameObject*, std::string> paths;
    std::function<void(const GameObject&, const std::string&, bool)> walk =
        [&](const GameObject& g, const std::string& path, bool first) {
            if (first) paths[&g] = path;
            std::unordered_map<std::string, int> seen;
            for (Transform* c : g.transform()->children()) {
                const GameObject& k = *c->gameObject();
                // With two children "Enemy" under "Root", the first gets "Root/Enemy" and the
                // second gets no path. Passing the flag down leaves everything below the second
                // without one too, as those paths would lead into the first.
                walk(k, path + "/" + k.name(), first && seen[k.name()]++ == 0);
            }
        };
    std::unordered_map<std::string, int> seenRoots;
    auto roots = scene.GetRootGameObjects();
    for (GameObject* r : roots) walk(*r, r->name(), seenRoots[r->name()]++ == 0);
    auto pathOf = [&](const GameObject* g) -> std::string {
        auto it = paths.find(g);
        if (it != paths.end()) return it->second;
        // Reached for later namesakes, their descendants and objects outside this scene.
        Log::Warning("Saving scene '" + scene.name() + "': a reference to '" + g->name() +
                     "' has no unique path in the scene and is left empty");
        return {};
    };
    Json objects = Json::array();
    for (GameObject* r : roots) objects.push_back(SaveObjectJson(*r, pathOf));
    Json out = Json::object();
    out["objects"] = std::move(objects);
    return out;
}

bool SaveSceneFile(const Scene& scene, const std::filesystem::path& file, std::string* error) {
    // The whole text is built before the write starts, and the result is that of the write.
    return WriteFileAtomic(file, SaveSceneJson(scene).dump(2) + "\n", error);
}

}  // namespace engine
