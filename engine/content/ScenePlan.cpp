/*
 * Reads a parsed JSON document into a flat plan and builds live objects from such a plan. The
 * reader walks the document depth first, adding nodes that point to each other by index, and
 * copies a prefab's plan into the same list with its indices shifted. Reference fields wait as
 * text paths until the whole file is read, then become node indices. The build goes through the
 * list in order: components, sleeping objects, references, and last the waking of the roots. It
 * relies on a parent standing before its children in the list, which both ways of adding nodes
 * keep.
 */
#include "engine/content/ScenePlan.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <initializer_list>

#include "engine/content/JsonPrefab.h"
#include "engine/content/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine::content_detail {

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}
std::string Describe(const Json& j) { return ReadContext::Describe(j); }

// True when `path` is `prefix` itself or something inside it. The character after the prefix must
// open a member or an element, so "speed" covers "speed.x" and "speed[0]" but not "speedMax".
bool StartsWithPath(const std::string& path, const std::string& prefix) {
    if (path == prefix) return true;
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           (path[prefix.size()] == '.' || path[prefix.size()] == '[');
}

// The text is copied into a per-thread string because what() points into the exception, which may
// be gone after the catch. The result holds until the next call on the same thread, so callers put
// it into a string of their own at once.
const char* ExceptionText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        static thread_local std::string text;
        text = ex.what();
        return text.c_str();
    } catch (...) {
        return "unknown exception";
    }
}

// Reads one file into a plan. Objects are named in messages by their path in the file
// ("Road/Finish"), components by type and fields by their path inside the component.
class PlanReader {
public:
    PlanReader(std::string display, Plan& plan, const char* fileKind)
        : display_(std::move(display)), plan_(plan), fileKind_(fileKind) {}

    // The first failure met, empty while all is well. Once a read has failed the plan may be half
    // filled and is not to be built.
    std::string error;

    // A negative `parent` means the list holds the file's roots, and `parentPath` is then empty.
    // Entries are read in file order, which becomes the order of the siblings, and the first bad
    // one ends the read.
    bool ReadList(const Json& list, int parent, const std::string& parentPath) {
        if (!list.is_array())
            return Fail(parent < 0 ? display_ + ": objects" : At(parentPath) + ": children",
                        "expected a list of objects, got " + Describe(list));
        for (std::size_t i = 0; i < list.size(); ++i) {
            // An entry is named by its position here, since its own name has not been read yet and
            // may be missing or of the wrong type.
            std::string slot = parent < 0 ? display_ + ": objects[" + std::to_string(i) + "]"
                                          : At(parentPath) + ": children[" + std::to_string(i) + "]";
            if (!ReadObject(list[i], parent, parentPath, slot)) return false;
        }
        return true;
    }

    // Reads one object and everything below it. Its node is added before its children are read, so
    // a parent's index is smaller than those of its children; BuildPlan needs that to find the
    // parent already made.
    bool ReadObject(const Json& j, int parent, const std::string& parentPath, const std::string& slot) {
        if (!j.is_object()) return Fail(slot, "expected an object, got " + Describe(j));
        std::string name;
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) return Fail(slot, "name: expected a string, got " + Describe(*it));
            name = it->get<std::string>();
        }
        // This comes before the default name is filled in: for an instance an empty name means
        // "keep the prefab's", and "GameObject" would overwrite it.
        if (j.contains("prefab")) return ReadInstance(j, parent, parentPath, slot, name);
        if (name.empty()) name = "GameObject";
        const std::string path = Join(parentPath, name);
        if (!OnlyKeys(j, {"name", "tag", "layer", "active", "transform", "components", "children"}, At(path)))
            return false;
        // The node is kept as an index, not a reference, because reading the children grows the
        // node list and may move it.
        int n = AddNode(parent);
        plan_.nodes[static_cast<std::size_t>(n)].name = name;
        if (!ReadObjectKeys(j, n, path)) return false;
        if (auto it = j.find("components"); it != j.end() && !ReadComponents(*it, n, path)) return false;
        if (auto it = j.find("children"); it != j.end() && !ReadList(*it, n, path)) return false;
        return true;
    }

    // Every reference met, now that the whole file is known.
    bool Resolve() {
        // Paths are looked up only now so that a field may name an object further down the file,
        // and so that they match the names left after instances and overrides have renamed things.
        for (auto& p : pending_) {
            int target = FindPath(p.ref.path);
            if (target < 0)
                return Fail(p.ref.where, "no object " + Quote(p.ref.path) + " in this " + fileKind_);
            // The kind of reference judges the target by its whole component list, so a field
            // wanting a certain component is refused here, with its place in the file, and not at
            // build time.
            std::vector<const Component*> comps;
            for (auto& c : plan_.nodes[static_cast<std::size_t>(target)].components)
                comps.push_back(c.component.get());
            // The message drops the first two characters of the label, which must therefore have
            // at least two: substr throws when asked to start past the end.
            if (!p.ref.kind->accepts(comps))
                return Fail(p.ref.where,
                            "the object " + Quote(p.ref.path) + " has no " + p.ref.kind->label.substr(2));
            PlanReference r;
            r.node = p.node;
            r.component = p.component;
            r.fieldPath = p.ref.fieldPath;
            // The steps can be moved out because the pending list is emptied right after the loop.
            r.steps = std::move(p.ref.steps);
            r.kind = p.ref.kind;
            r.target = target;
            plan_.references.push_back(std::move(r));
        }
        pending_.clear();
        return true;
    }

private:
    // A reference field whose target is still a path. Its owner is held by node and component
    // index, since pointers into the plan's lists would not outlive their growth.
    struct Pending {
        int node;
        int component;
        ReadContext::PendingReference ref;
    };

    // Keeps the first message, the one nearest the cause, and returns false so that a caller can
    // report and leave in one statement.
    bool Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    std::string At(const std::string& objectPath) const { return display_ + ": object " + Quote(objectPath); }
    // The reference is good only until a node is added; call again after anything that may add
    // one.
    PlanNode& Node(int n) { return plan_.nodes[static_cast<std::size_t>(n)]; }

    // Refuses the object at the first key not listed, so a misspelt "activ" is reported by name
    // instead of leaving the default in place unnoticed.
    bool OnlyKeys(const Json& j, std::initializer_list<const char*> keys, const std::string& where) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known |= it.key() == k;
            if (!known) return Fail(where, "unknown key " + Quote(it.key()));
        }
        return true;
    }

    // Adds an empty node at the end and links it both ways: its parent index, and its place among
    // the parent's children, or among the roots when `parent` is negative.
    int AddNode(int parent) {
        int n = static_cast<int>(plan_.nodes.size());
        plan_.nodes.emplace_back();
        Node(n).parent = parent;
        if (parent < 0)
            plan_.roots.push_back(n);
        else
            Node(parent).children.push_back(n);
        return n;
    }

    // tag, layer, active and transform; values not given keep what the node has (for instances,
    // the prefab's).
    bool ReadObjectKeys(const Json& j, int n, const std::string& path) {
        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) return Fail(At(path), "tag: expected a string, got " + Describe(*it));
            Node(n).tag = it->get<std::string>();
        }
        if (auto it = j.find("layer"); it != j.end()) {
            if (it->is_string()) {
                int layer = Layers::NameToLayer(it->get<std::string>());
                if (layer < 0) return Fail(At(path), "layer: unknown layer " + Describe(*it));
                Node(n).layer = layer;
            } else if (it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
                       it->get<std::int64_t>() < Layers::kCount) {
                // The range was checked on the 64-bit value before narrowing to int, so 4294967297
                // is refused instead of turning into layer 1.
                Node(n).layer = it->get<int>();
            } else {
                return Fail(At(path),
                            "layer: expected a layer name or a number 0 to 31, got " + Describe(*it));
            }
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean())
                return Fail(At(path), "active: expected true or false, got " + Describe(*it));
            Node(n).active = it->get<bool>();
        }
        if (auto it = j.find("transform"); it != j.end()) {
            const Json& t = *it;
            if (!t.is_object()) return Fail(At(path), "transform: expected an object, got " + Describe(t));
            if (!OnlyKeys(t, {"position", "rotation", "scale"}, At(path) + ": transform")) return false;
            ReadContext ctx(At(path) + ": transform");
            // Holding a reference is fine here, as nothing in this block adds a node.
            PlanNode& node = Node(n);
            if (auto p = t.find("position"); p != t.end()) {
                // The pushed name puts the failing part into the context's message. A failure
                // returns without the matching Pop, which does no harm because the context is
                // dropped with it.
                ctx.Push("position", nullptr);
                if (!ReadValue(*p, node.position, ctx)) return Fail(ctx.error());
                ctx.Pop();
            }
            if (auto p = t.find("rotation"); p != t.end()) {
                ctx.Push("rotation", nullptr);
                if (!ReadValue(*p, node.rotation, ctx)) return Fail(ctx.error());
                ctx.Pop();
            }
            if (auto p = t.find("scale"); p != t.end()) {
                ctx.Push("scale", nullptr);
                // A single number scales all three axes alike: "scale": 2 gives (2, 2, 2).
                if (p->is_number())
                    node.scale = glm::vec3(p->get<float>());
                else if (!ReadValue(*p, node.scale, ctx))
                    return Fail(ctx.error());
                ctx.Pop();
            }
        }
        return true;
    }
    // For messages that already carry their place, as those of a ReadContext do; the first one is
    // kept here too.
    bool Fail(const std::string& whole) {
        if (error.empty()) error = whole;
        return false;
    }

    // The part every component entry shares: an object with a "type", and only the known keys.
    bool ReadComponentEntry(const Json& c, std::size_t i, const std::string& path, std::string& typeName,
                            std::string& where) {
        const std::string slot = At(path) + ": components[" + std::to_string(i) + "]";
        if (!c.is_object()) return Fail(slot, "expected an object, got " + Describe(c));
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) return Fail(slot, "needs a \"type\" naming the component");
        typeName = type->get<std::string>();
        where = At(path) + ": component " + Quote(typeName);
        return OnlyKeys(c, {"type", "enabled", "fields"}, where);
    }

    // Adds one component per entry, in order, after those the node already has. Two entries of the
    // same type give two components.
    bool ReadComponents(const Json& list, int n, const std::string& path) {
        if (!list.is_array()) return Fail(At(path), "components: expected a list, got " + Describe(list));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            std::string typeName, where;
            if (!ReadComponentEntry(c, i, path, typeName, where)) return false;
            const ComponentInfo* info = ComponentRegistry::FindComponent(typeName);
            if (!info) {
                // The transform gets a message of its own because it is set through the object's
                // "transform" key, not listed as a component.
                if (typeName == "Transform")
                    return Fail(where, "the transform is set with \"transform\" on the object");
                return Fail(where, "unknown component type");
            }
            if (!info->make) return Fail(where, "the type is abstract and cannot be placed");
            PlanComponent pc;
            pc.info = info;
            // The component is really constructed while the file is read, so its fields can be
            // filled in and checked at once. A constructor that throws becomes an ordinary load
            // error naming the object and the type.
            try {
                pc.component = info->make();
            } catch (...) {
                return Fail(where,
                            std::string("its constructor threw: ") + ExceptionText(std::current_exception()));
            }
            if (auto e = c.find("enabled"); e != c.end()) {
                if (!e->is_boolean())
                    return Fail(where, "enabled: expected true or false, got " + Describe(*e));
                pc.enabled = e->get<bool>();
            }
            // The component joins the node before its fields are read, because ReadFields finds it
            // by index and records that index with each reference.
            Node(n).components.push_back(std::move(pc));
            const int index = static_cast<int>(Node(n).components.size()) - 1;
            if (auto f = c.find("fields"); f != c.end() && !ReadFields(*f, n, index, where, false))
                return false;
        }
        return true;
    }

    // Sets the fields of component `c` of node `n`. For overrides, references the prefab made
    // for the fields set here are dropped: the override's value wins.
    bool ReadFields(const Json& fields, int n, int c, const std::string& where, bool isOverride) {
        // No node or component is added in this method, so the reference stays good to its end.
        PlanComponent& pc = Node(n).components[static_cast<std::size_t>(c)];
        if (!fields.is_object()) return Fail(where, "fields: expected an object, got " + Describe(fields));
        ReadContext ctx(where);
        if (!ReadStructFields(*pc.info, fields, pc.info->self(pc.component.get()), ctx))
            return Fail(ctx.error());
        if (isOverride) {
            // Tells whether a reference belongs to this very component and lies at or inside a
            // field just written. If the override wrote "targets", the old references at
            // "targets[0]" and "targets[1]" both go, even when the new list is shorter.
            auto overridden = [&](int node, int comp, const std::string& fieldPath) {
                if (node != n || comp != c) return false;
                for (const std::string& w : ctx.written)
                    if (StartsWithPath(fieldPath, w)) return true;
                return false;
            };
            auto& refs = plan_.references;
            refs.erase(std::remove_if(refs.begin(), refs.end(),
                                      [&](const PlanReference& r) {
                                          return overridden(r.node, r.component, r.fieldPath);
                                      }),
                       refs.end());
            // This file's own waiting references need the same treatment: two overrides may set
            // the same field of the same component, and the later one must win.
            pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                          [&](const Pending& p) {
                                              return overridden(p.node, p.component, p.ref.fieldPath);
                                          }),
                           pending_.end());
        }
        // Queued after the clearing above, which would otherwise drop these new references as
        // well, since they lie in the fields just written.
        for (auto& r : ctx.references) pending_.push_back({n, c, std::move(r)});
        return true;
    }

    // Changes components that are already there and adds none. An entry goes to the first
    // component whose type name matches, so a second one of the same type on the object cannot be
    // reached this way.
    bool ReadComponentOverrides(const Json& list, int n, const std::string& path) {
        if (!list.is_array()) return Fail(At(path), "components: expected a list, got " + Describe(list));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            std::string typeName, where;
            if (!ReadComponentEntry(c, i, path, typeName, where)) return false;
            auto& comps = Node(n).components;
            auto found = std::find_if(comps.begin(), comps.end(),
                                      [&](const PlanComponent& pc) { return pc.info->name == typeName; });
            if (found == comps.end())
                return Fail(where,
                            "the prefab has no such component to override (add one with \"addComponents\")");
            const int index = static_cast<int>(found - comps.begin());
            if (auto e = c.find("enabled"); e != c.end()) {
                if (!e->is_boolean())
                    return Fail(where, "enabled: expected true or false, got " + Describe(*e));
                found->enabled = e->get<bool>();
            }
            if (auto f = c.find("fields"); f != c.end() && !ReadFields(*f, n, index, where, true))
                return false;
        }
        return true;
    }

    // Copies the prefab in first and then lays the instance's changes over it. The order matters:
    // overrides of the root's components run before "addComponents", so they match what the prefab
    // brought, and "children" come before "overrides", so an override path can reach an added
    // child too.
    bool ReadInstance(const Json& j, int parent, const std::string& parentPath, const std::string& slot,
                      std::string name) {
        const Json& pj = j.at("prefab");
        if (!pj.is_string()) return Fail(slot, "prefab: expected a content path, got " + Describe(pj));
        const std::string prefabPath = pj.get<std::string>();
        // Until the prefab is loaded its root's name is unknown, so messages use the file's stem:
        // "prefabs/Ally.json" gives "Ally".
        const std::string provisional =
            Join(parentPath, name.empty() ? std::filesystem::path(prefabPath).stem().string() : name);
        if (!OnlyKeys(j,
                      {"prefab", "name", "tag", "layer", "active", "transform", "components", "addComponents",
                       "children", "overrides"},
                      At(provisional)))
            return false;
        std::string why;
        std::shared_ptr<const JsonPrefab> prefab;
        {
            Resources::NestedLoad nested;
            prefab = Resources::LoadJsonPrefab(prefabPath, &why);
        }
        if (!prefab) return Fail(At(provisional), "prefab " + Quote(prefabPath) + ": " + why);
        if (!prefab->ready())
            return Fail(At(provisional), "prefab " + Quote(prefabPath) + " contains an instance of itself");
        int root = -1;
        if (!Append(prefab->plan(), parent, root, At(provisional))) return false;
        // The name is settled before `path` is formed, so later messages show the object under the
        // name it ends up with.
        if (!name.empty()) Node(root).name = name;
        const std::string path = Join(parentPath, Node(root).name);
        if (!ReadObjectKeys(j, root, path)) return false;
        if (auto it = j.find("components"); it != j.end() && !ReadComponentOverrides(*it, root, path))
            return false;
        if (auto it = j.find("addComponents"); it != j.end() && !ReadComponents(*it, root, path))
            return false;
        if (auto it = j.find("children"); it != j.end() && !ReadList(*it, root, path)) return false;
        if (auto it = j.find("overrides"); it != j.end()) {
            if (!it->is_array()) return Fail(At(path), "overrides: expected a list, got " + Describe(*it));
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& o = (*it)[i];
                const std::string oslot = At(path) + ": overrides[" + std::to_string(i) + "]";
                if (!o.is_object()) return Fail(oslot, "expected an object, got " + Describe(o));
                auto op = o.find("path");
                if (op == o.end() || !op->is_string())
                    return Fail(oslot, "needs a \"path\" below the instance");
                // The path starts below the instance and leaves out its root: "Model", not
                // "Ally/Model". The root itself is changed through the instance's own keys.
                int target = FindBelow(root, op->get<std::string>());
                if (target < 0)
                    return Fail(oslot, "no object " + Quote(op->get<std::string>()) + " in the prefab");
                std::string tpath = path + "/" + op->get<std::string>();
                if (!OnlyKeys(o,
                              {"path", "name", "tag", "layer", "active", "transform", "components",
                               "addComponents"},
                              At(tpath)))
                    return false;
                if (auto nm = o.find("name"); nm != o.end()) {
                    if (!nm->is_string())
                        return Fail(At(tpath), "name: expected a string, got " + Describe(*nm));
                    // The new name counts at once. If one override renames "Model" to "Body", a
                    // later one in the list must say "Body" to find the object.
                    Node(target).name = nm->get<std::string>();
                }
                if (!ReadObjectKeys(o, target, tpath)) return false;
                if (auto c = o.find("components"); c != o.end() && !ReadComponentOverrides(*c, target, tpath))
                    return false;
                if (auto c = o.find("addComponents"); c != o.end() && !ReadComponents(*c, target, tpath))
                    return false;
            }
        }
        return true;
    }

    // Copies a prefab's plan in under `parent`, with fresh components holding its values.
    bool Append(const Plan& src, int parent, int& root, const std::string& where) {
        // Every index copied from the prefab moves up by the number of nodes already here. With 5
        // nodes present, the prefab's node 2 becomes 7 and its parent 0 becomes 5.
        const int offset = static_cast<int>(plan_.nodes.size());
        for (const PlanNode& s : src.nodes) {
            PlanNode d;
            d.name = s.name;
            d.tag = s.tag;
            d.layer = s.layer;
            d.active = s.active;
            d.position = s.position;
            d.rotation = s.rotation;
            d.scale = s.scale;
            d.parent = s.parent < 0 ? parent : s.parent + offset;
            for (int c : s.children) d.children.push_back(c + offset);
            for (const PlanComponent& pc : s.components) {
                PlanComponent copy;
                copy.info = pc.info;
                copy.enabled = pc.enabled;
                try {
                    // The prefab's plan is shared and read-only, so the instance gets its own
                    // clones and overriding their fields leaves the prefab as it was.
                    copy.component = pc.info->Clone(*pc.component);
                } catch (...) {
                    return Fail(where, "component " + Quote(pc.info->name) + ": its constructor threw: " +
                                           ExceptionText(std::current_exception()));
                }
                d.components.push_back(std::move(copy));
            }
            plan_.nodes.push_back(std::move(d));
        }
        for (int r : src.roots) {
            if (parent < 0)
                plan_.roots.push_back(r + offset);
            else
                Node(parent).children.push_back(r + offset);
        }
        for (const PlanReference& r : src.references) {
            // The prefab's references were resolved when it was read. Shifting both ends by the
            // same offset makes them point inside this instance.
            PlanReference d = r;
            d.node += offset;
            d.target += offset;
            plan_.references.push_back(std::move(d));
        }
        // The first root stands for the instance. It is -1 for a plan without roots, which fails
        // here before the caller can use it as an index.
        root = src.roots.empty() ? -1 : src.roots.front() + offset;
        return root >= 0 || Fail(where, "the prefab is empty");
    }

    // Follows a path one name at a time, starting among `candidates`. Each step takes the first
    // match and does not go back: with two roots named "Road" where only the second has a
    // "Finish", "Road/Finish" is not found. Returns -1 for no match.
    int FindIn(const std::vector<int>& candidates, const std::string& path) {
        const std::vector<int>* at = &candidates;
        int found = -1;
        std::size_t start = 0;
        while (true) {
            std::size_t slash = path.find('/', start);
            std::string seg =
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            // An empty path, or a slash at the start, at the end or doubled, gives an empty name
            // and finds nothing.
            if (seg.empty()) return -1;
            found = -1;
            for (int c : *at)
                if (Node(c).name == seg) {
                    found = c;
                    break;
                }
            if (found < 0) return -1;
            if (slash == std::string::npos) return found;
            at = &Node(found).children;
            start = slash + 1;
        }
    }
    int FindPath(const std::string& path) { return FindIn(plan_.roots, path); }
    int FindBelow(int root, const std::string& path) { return FindIn(Node(root).children, path); }

    std::string display_;
    Plan& plan_;
    const char* fileKind_;
    std::vector<Pending> pending_;
};

}  // namespace

// A document without "objects" is a valid, empty scene. On failure `error` is set and `out` may
// hold part of the file, so the caller must throw it away.
bool ReadScenePlan(const Json& doc, const std::string& display, Plan& out, std::string& error) {
    PlanReader reader(display, out, "scene");
    if (!doc.is_object()) {
        error = display + ": expected an object with \"objects\", got " + Describe(doc);
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") {
            error = display + ": unknown key " + Quote(it.key());
            return false;
        }
    bool ok = true;
    if (auto it = doc.find("objects"); it != doc.end()) ok = reader.ReadList(*it, -1, "");
    // References are resolved only after a full read; a half-read file would report missing
    // objects in place of the real error.
    ok = ok && reader.Resolve();
    if (!ok) error = reader.error;
    return ok;
}

// The document itself is the root object, so a prefab has one root. It may have a "prefab" key of
// its own and so be a changed instance of another prefab.
bool ReadPrefabPlan(const Json& doc, const std::string& display, Plan& out, std::string& error) {
    PlanReader reader(display, out, "prefab");
    bool ok = reader.ReadObject(doc, -1, "", display) && reader.Resolve();
    if (!ok) error = reader.error;
    return ok;
}

// Makes the plan's objects and returns the roots still alive. With `consume` the plan's components
// are moved into the scene, so it can be built only once; otherwise they are cloned and it can be
// built again. An empty result may also mean an empty plan, so failure shows in `error`, which is
// not cleared here and should come in empty.
std::vector<GameObject*> BuildPlan(Plan& plan, Scene* scene, const Placement& where, bool consume,
                                   std::string& error) {
    World* w = World::Current();
    if (!w) {
        error = "there is no running world to make objects in";
        return {};
    }
    if (!scene) scene = where.parent ? where.parent->gameObject()->scene() : w->activeScene();
    const std::size_t n = plan.nodes.size();

    // The components first: a constructor that throws stops the build before any object exists.
    // One list for the whole plan, node i's components from first[i]: a prefab is built every
    // time a pool grows, and a list per object would be an allocation per object.
    std::vector<std::size_t> first(n + 1, 0);
    // Running totals: nodes with 2, 0 and 3 components give 0, 2, 2, 5, so the third node's
    // components are made[2] to made[4]. The last entry is the total.
    for (std::size_t i = 0; i < n; ++i) first[i + 1] = first[i] + plan.nodes[i].components.size();
    std::vector<std::unique_ptr<Component>> made;
    made.reserve(first[n]);
    try {
        for (std::size_t i = 0; i < n; ++i)
            for (PlanComponent& pc : plan.nodes[i].components)
                made.push_back(consume ? std::move(pc.component) : pc.info->Clone(*pc.component));
    } catch (...) {
        error = std::string("a component's constructor threw: ") + ExceptionText(std::current_exception());
        return {};
    }

    // The objects, asleep: roots are held inactive until everything is in place, so no Awake
    // runs before every field and reference is set.
    std::vector<GameObject*> objects(n, nullptr);
    // A parent comes earlier in the list than its children, so objects[node.parent] is already
    // filled in when a child asks for it.
    for (std::size_t i = 0; i < n; ++i) {
        const PlanNode& node = plan.nodes[i];
        GameObject* g = w->CreateObject(node.name, scene, node.components.size());
        objects[i] = g;
        Transform* t = g->transform();
        if (node.parent < 0) {
            g->SetActive(false);
            if (where.parent) t->SetParent(where.parent, false);
        } else {
            t->SetParent(objects[static_cast<std::size_t>(node.parent)]->transform(), false);
            // An inner object can take its inactive flag now, as the sleeping root holds
            // everything below it. A root's own flag has to wait for the last loop.
            if (!node.active) g->SetActive(false);
        }
        g->tag(node.tag);
        g->layer(node.layer);
        t->localPosition(node.position);
        t->localRotation(node.rotation);
        t->localScale(node.scale);
        // The placement is set after the parent and the file's local values, so it wins over them.
        // It applies to every root of the plan.
        if (node.parent < 0 && where.position) t->position(*where.position);
        if (node.parent < 0 && where.rotation) t->rotation(*where.rotation);
    }
    std::vector<Component*> added(first[n], nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = first[i]; k < first[i + 1]; ++k) {
            std::unique_ptr<Component>& c = made[k];
            // Turned off before it is attached, so the object never holds it enabled.
            if (!plan.nodes[i].components[k - first[i]].enabled) c->enabled(false);
            added[k] = objects[i]->AddComponent(std::move(c));
        }
    }
    // Runs once all the components are attached, because a target may stand later in the list than
    // the object that refers to it.
    for (const PlanReference& r : plan.references) {
        const auto node = static_cast<std::size_t>(r.node);
        const auto comp = static_cast<std::size_t>(r.component);
        const ComponentInfo* info = plan.nodes[node].components[comp].info;
        void* slot = info->self(added[first[node] + comp]);
        // Each step goes from the address of a containing value to that of the part inside it,
        // ending at the reference field. With no steps the component's own address is used.
        for (const Locator& step : r.steps) slot = step(slot);
        r.kind->assign(slot, objects[static_cast<std::size_t>(r.target)]);
    }

    // Handles, not pointers, because waking one root can destroy another that is still to be woken
    // or returned.
    std::vector<Handle<GameObject>> roots;
    for (std::size_t i = 0; i < n; ++i)
        if (plan.nodes[i].parent < 0) roots.emplace_back(objects[i]);
    for (std::size_t i = 0, r = 0; i < n; ++i) {
        if (plan.nodes[i].parent >= 0) continue;
        // An Awake may destroy what it likes; the handle tells.
        if (plan.nodes[i].active && roots[r]) roots[r]->SetActive(true);
        // `r` counts roots in the order they were gathered, so it also moves on past one that
        // stays inactive or is already destroyed.
        ++r;
    }
    // Roots destroyed while waking are left out, so the result can be shorter than the plan's list
    // of roots.
    std::vector<GameObject*> out;
    for (auto& h : roots)
        if (h) out.push_back(h.get());
    return out;
}

}  // namespace engine::content_detail
