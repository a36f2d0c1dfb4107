/*
 * Turns a content path and a type into a shared asset, either at once or spread over frames, and
 * caches it so that later asks get the same object. Both ways take the same steps: Resolve finds
 * the file, Prepare reads and parses it, Build makes the asset and remembers it. They share the
 * one State behind R(), which has no lock, so only Prepare, which touches none of it, runs on a
 * worker thread. Assets may load others while they are built; if the outer one fails, what it
 * added to the cache is taken back. Waiting requests are counted down by a hook on the current
 * World, or completed by FinishPending.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <future>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/content/FieldTypes.h"
#include "engine/content/JsonPrefab.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"

namespace engine {

namespace content_detail {
// Gives the free functions below, which are not members of Resources, a way to fill in the result
// members of a request.
struct RequestWriter {
    static std::shared_ptr<void>& asset(ResourceRequest& r) { return r.asset_; }
    static float& progress(ResourceRequest& r) { return r.progress_; }
    static bool& done(ResourceRequest& r) { return r.done_; }
    static std::string& error(ResourceRequest& r) { return r.error_; }
};
}  // namespace content_detail

namespace {

using W = content_detail::RequestWriter;

using Key = std::pair<std::type_index, std::string>;
using LoadFn = std::function<std::shared_ptr<void>(const AssetSource&, std::string&)>;

// How one asset type is made. With `json` set, Prepare parses the text first and `load` finds it
// in the source; otherwise the source's `json` is null. An empty `load` is only understood for
// Prefab, which Build handles itself.
struct Loader {
    std::vector<std::string> extensions;
    bool json = false;
    LoadFn load;
};

// What the worker thread hands back: the file and, when asked, its parsed JSON.
struct Prepared {
    std::string text;
    std::optional<Json> json;
    // Not empty means the read or parse failed; callers test this and not the other two members.
    std::string error;
};

// One asynchronous load waiting for its turn. `work` is only valid when a worker was started: a
// request that failed early, or whose asset was already cached, has none.
struct Pending {
    std::shared_ptr<ResourceRequest> request;
    std::type_index type = typeid(void);
    std::string path;   // resolved
    std::string error;  // known before any work started
    std::future<Prepared> work;
    // Counts down once per Tick, and the load completes when it reaches 0; `frames` keeps the
    // starting number so that progress can be worked out.
    int framesLeft = 1;
    int frames = 1;
};

struct State {
    bool rootSet = false;
    std::filesystem::path root;
    std::unordered_map<std::type_index, Loader> loaders;
    // The type is part of the key because one file can be loaded as several types: "a.json" may be
    // held both as a Prefab and as a TextAsset.
    std::map<Key, std::shared_ptr<void>> cache;
    // A path as asked for (no extension, "./" and all) -> the file it named, for the assets in
    // the cache: a scene names the same material hundreds of times, and each ask would otherwise
    // look the file up on disk again.
    std::map<Key, std::string> resolved;
    // Asset address to its path, for PathOf. Build and UnloadAll drop these together with the
    // cache entries, since a freed address can be used again by another object.
    std::unordered_map<const void*, std::string> paths;
    std::vector<Key> journal;  // cache entries in the order they came, so a failed load can take its own back
    // What is being built right now; meeting one of these keys again in LoadErased means that an
    // asset refers back to itself.
    std::set<Key> loading;
    // Prefabs whose Parse is still running, by path, so a reference back to one can be given the
    // object before it is complete.
    std::map<std::string, std::shared_ptr<JsonPrefab>> unfinishedPrefabs;
    std::vector<Pending> pending;
    World* hooked = nullptr;
    // How many NestedLoad scopes are open. It is a count and not a flag because a nested load can
    // start further ones; Report logs only at 0.
    int nested = 0;
    // Every prefab read, so the ones that name themselves (a cycle of shared pointers) can be
    // let go of when the program ends.
    std::vector<std::weak_ptr<JsonPrefab>> prefabs;

    State() = default;
    // Declaring a destructor suppresses the implicit move constructor, and R() returns a State by
    // value. Copying is no way out, because the futures in `pending` can't be copied.
    State(State&&) = default;
    ~State() {
        // Runs before the members are destroyed, so prefabs held by the cache are still alive
        // here. The list holds weak pointers, so it keeps no prefab alive by itself.
        for (auto& w : prefabs)
            if (auto p = w.lock()) p->Release();
    }
};

std::shared_ptr<void> LoadTextAsset(const AssetSource& s, std::string&) {
    auto t = std::make_shared<TextAsset>();
    t->path = s.path;
    t->text = s.text;
    return t;
}

// Built on the first call, so code that runs during static initialisation can already register a
// loader.
State& R() {
    static State s = [] {
        State st;
        st.loaders[typeid(Prefab)] = Loader{{".json"}, true, nullptr};  // built in Build(): see there
        st.loaders[typeid(TextAsset)] = Loader{{".txt", ".json", ".csv", ".bytes"}, false, &LoadTextAsset};
        return st;
    }();
    return s;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::filesystem::path RootDir() {
    State& s = R();
    return s.rootSet ? s.root : Paths::ContentDir();
}

// {"type": "GameConfig", "fields": {...}} -> a GameConfig.
std::shared_ptr<void> LoadDataAsset(const TypeInfo& info, const AssetSource& src, std::string& error) {
    // Needs a loader with `json` set, as FindLoader sets up for registered structs.
    const Json& doc = *src.json;
    if (!doc.is_object()) {
        error = src.display + ": expected an object with \"type\" and \"fields\", got " +
                ReadContext::Describe(doc);
        return nullptr;
    }
    // Unknown keys are refused, so a misspelt "fields" gives an error and not an asset with only
    // default values.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "type" && it.key() != "fields") {
            error = src.display + ": unknown key " + Quote(it.key());
            return nullptr;
        }
    auto type = doc.find("type");
    if (type == doc.end() || !type->is_string()) {
        error = src.display + ": needs a \"type\" naming the asset type";
        return nullptr;
    }
    if (*type != info.name) {
        // dump() already puts quotes around the string, so only the registered name goes through
        // Quote.
        error = src.display + ": the asset is a " + type->dump() + ", not a " + Quote(info.name);
        return nullptr;
    }
    std::shared_ptr<void> value = info.makeValue();
    ReadContext ctx(src.display);
    ctx.allowReferences = false;  // a data asset lives outside every scene
    // "fields" may be left out: the asset then keeps the values that makeValue gave it.
    if (auto f = doc.find("fields"); f != doc.end() && !ReadStructFields(info, *f, value.get(), ctx)) {
        error = ctx.error();
        return nullptr;
    }
    return value;
}

// A loader registered for the type wins; failing that, any registered struct is loaded as a JSON
// data asset. That second loader is written into `scratch`, so the caller must keep `scratch`
// alive as long as it uses the returned pointer.
const Loader* FindLoader(std::type_index type, Loader& scratch) {
    State& s = R();
    if (auto it = s.loaders.find(type); it != s.loaders.end()) return &it->second;
    if (const TypeInfo* info = ComponentRegistry::FindStruct(type)) {
        scratch.extensions = {".json"};
        scratch.json = true;
        scratch.load = [info](const AssetSource& src, std::string& e) {
            return LoadDataAsset(*info, src, e);
        };
        return &scratch;
    }
    return nullptr;
}

// A content path -> the file's path relative to the content folder, trying the loader's
// extensions when the path names no file as it is.
bool Resolve(const std::string& path, const std::vector<std::string>& extensions, std::string& rel,
             std::string& why) {
    if (path.empty()) {
        why = "an empty path";
        return false;
    }
    // Normalising first gives different spellings one cache key and brings a leading ".." to the
    // front: "a/../b" becomes "b", while "a/../../b" becomes "../b" and is refused.
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    if (p.is_absolute() || p.empty() || *p.begin() == "..") {
        why = "the path leaves the content folder";
        return false;
    }
    const std::filesystem::path root = RootDir();
    std::error_code ec;
    if (std::filesystem::is_regular_file(root / p, ec)) {
        rel = p.generic_string();
        return true;
    }
    // The extension is appended, never swapped: "waves" tries "waves.json", and "waves.v2" tries
    // "waves.v2.json". The first extension in the list that names a file wins.
    for (const std::string& ext : extensions) {
        std::filesystem::path q = p;
        q += ext;
        if (std::filesystem::is_regular_file(root / q, ec)) {
            rel = q.generic_string();
            return true;
        }
    }
    why = "not found";
    return false;
}

void Remember(const Key& key, const std::shared_ptr<void>& asset) {
    State& s = R();
    s.cache[key] = asset;
    s.paths[asset.get()] = key.second;
    s.journal.push_back(key);
}

// Builds an asset from its file and caches it. What it loaded along the way is taken back out
// of the cache if it fails, so nothing half-made (a prefab naming an unfinished one) stays.
std::shared_ptr<void> Build(const Loader& loader, std::type_index type, const std::string& rel,
                            const std::string& text, const Json* json, std::string& error) {
    State& s = R();
    const Key key{type, rel};
    // Everything journalled from here on was loaded on behalf of this asset. With a mark of 5, two
    // assets loaded along the way take places 5 and 6; a failure drops both and cuts the journal
    // back to 5 entries.
    const std::size_t mark = s.journal.size();
    AssetSource src;
    src.path = rel;
    src.display = Resources::DisplayPath(rel);
    src.text = text;
    src.json = json;
    s.loading.insert(key);
    std::shared_ptr<void> out;
    {
        // Keeps failures of inner loads out of the log while this asset is built; the caller
        // reports the outer error once, after this scope has closed.
        Resources::NestedLoad nested;
        try {
            if (type == std::type_index(typeid(Prefab)) && !loader.load) {
                auto prefab = std::make_shared<JsonPrefab>(rel);
                s.unfinishedPrefabs[rel] = prefab;  // its own fields may name it
                // Clears out prefabs that are already gone, so the list doesn't grow with every
                // reload.
                s.prefabs.erase(
                    std::remove_if(s.prefabs.begin(), s.prefabs.end(), [](auto& w) { return w.expired(); }),
                    s.prefabs.end());
                s.prefabs.push_back(prefab);
                // The pointer is turned into a Prefab before it becomes void, because LoadPrefab
                // casts the void pointer straight back to Prefab. Going to void from JsonPrefab
                // directly would skip the conversion between the two types.
                if (prefab->Parse(*json, src.display, error))
                    out = std::static_pointer_cast<void>(std::shared_ptr<Prefab>(prefab));
                s.unfinishedPrefabs.erase(rel);
            } else {
                out = loader.load(src, error);
            }
        } catch (const std::exception& e) {
            error = src.display + ": " + e.what();
            out = nullptr;
        }
    }
    s.loading.erase(key);
    if (!out) {
        if (error.empty()) error = src.display + ": could not be loaded";
        // Only the cache's own reference is dropped: an asset someone else holds lives on, but the
        // next ask for it builds a new one.
        for (std::size_t i = mark; i < s.journal.size(); ++i) {
            auto it = s.cache.find(s.journal[i]);
            if (it == s.cache.end()) continue;
            s.paths.erase(it->second.get());
            s.cache.erase(it);
        }
        // The journal can be shorter than the mark if UnloadAll ran in the meantime, hence the
        // min.
        s.journal.erase(s.journal.begin() + static_cast<std::ptrdiff_t>(std::min(mark, s.journal.size())),
                        s.journal.end());
        return nullptr;
    }
    Remember(key, out);
    return out;
}

// Runs on a worker for asynchronous loads, so it must not touch R(). That is why the caller works
// out the full path and the display name beforehand.
Prepared Prepare(const std::filesystem::path& file, bool json, const std::string& display) {
    Prepared p;
    std::string why;
    auto text = ReadWholeFile(file, &why);
    if (!text) {
        p.error = display + ": " + (why.empty() ? "cannot be read" : why);
        return p;
    }
    p.text = std::move(*text);
    if (json) {
        p.json = ParseJson(p.text, display, p.error);
        if (!p.json && p.error.empty()) p.error = display + ": malformed JSON";
    }
    return p;
}

// Inside a nested load the message only goes to `error`, and the outer load includes it in its
// own. Otherwise each level would log the same failure again.
void Report(const std::string& message, std::string* error) {
    if (error) *error = message;
    if (R().nested == 0) Log::Error(message);
}

void Finish(Pending& p) {
    State& s = R();
    auto& req = *p.request;
    if (p.error.empty()) {
        const Key key{p.type, p.path};
        // Another load may have cached the same asset while this request waited. That object is
        // used, so both callers share it, and the worker's result is left unread.
        if (auto it = s.cache.find(key); it != s.cache.end()) {
            W::asset(req) = it->second;
            if (p.work.valid()) p.work.wait();
        } else {
            // Blocks until the worker is done, if the file takes longer than the frames given.
            Prepared prep = p.work.get();
            if (!prep.error.empty()) {
                p.error = prep.error;
            } else {
                Loader scratch;
                const Loader* loader = FindLoader(p.type, scratch);
                std::string why;
                W::asset(req) =
                    loader ? Build(*loader, p.type, p.path, prep.text, prep.json ? &*prep.json : nullptr, why)
                           : nullptr;
                if (!W::asset(req)) p.error = why;
            }
        }
    }
    // A failed request also ends with full progress and `done` set; the error text tells the two
    // outcomes apart.
    W::progress(req) = 1.0f;
    W::done(req) = true;
    if (!p.error.empty()) {
        W::error(req) = p.error;
        Report(p.error, nullptr);
    }
    // Keeps the request alive while its handlers run, even if they let go of it.
    auto hold = p.request;
    World::Guard("resource load completed", nullptr, [&] { hold->completed.Invoke(hold.get()); });
}

void Tick() {
    State& s = R();
    if (s.pending.empty()) return;
    // The list is moved out first because Finish calls handlers, and these may ask for new loads,
    // which add to `pending` during the loop.
    auto batch = std::move(s.pending);
    s.pending.clear();
    std::vector<Pending> keep;
    for (auto& p : batch) {
        if (--p.framesLeft > 0) {
            // Progress stops short of 0.9 until the load completes. With 4 frames the first Tick
            // leaves 3, giving 0.9 * (1 - 3/4) = 0.225; with 1 frame the first Tick finishes the
            // load.
            W::progress(*p.request) =
                0.9f * (1.0f - static_cast<float>(p.framesLeft) / static_cast<float>(p.frames));
            keep.push_back(std::move(p));
        } else {
            Finish(p);
        }
    }
    // Loads asked for by completion handlers wait their own frames, after these.
    for (auto& p : s.pending) keep.push_back(std::move(p));
    s.pending = std::move(keep);
}

void EnsureHook(World& w) {
    State& s = R();
    // One hook per world is enough. The teardown below clears `hooked`, so the next world gets its
    // own hook even if it has the same address.
    if (s.hooked == &w) return;
    s.hooked = &w;
    w.AddHook(FramePhase::AfterUpdate, [](float) { Tick(); });
    w.OnTeardown([] {
        State& st = R();
        st.hooked = nullptr;
        // Whoever asked is going away with the world: say so, but call no one back.
        for (auto& p : st.pending) {
            if (p.work.valid()) p.work.wait();
            W::error(*p.request) = "the world ended before the load finished";
            W::progress(*p.request) = 1.0f;
            W::done(*p.request) = true;
        }
        st.pending.clear();
    });
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Resources::NestedLoad::NestedLoad() { ++R().nested; }
Resources::NestedLoad::~NestedLoad() { --R().nested; }

void Resources::SetRoot(const std::filesystem::path& contentDir) {
    State& s = R();
    s.root = contentDir;
    s.rootSet = true;
    // Cache keys are relative to the root, so the old entries would answer for files under the new
    // one.
    UnloadAll();
}

std::filesystem::path Resources::Root() { return RootDir(); }

std::string Resources::DisplayPath(const std::string& path) {
    std::filesystem::path root = RootDir().lexically_normal();
    std::string name = root.filename().string();
    // A root written with a trailing slash has an empty file name, so the folder's name comes from
    // its parent path: "game/content/" still shows "content/a.json".
    if (name.empty()) name = root.parent_path().filename().string();
    return name.empty() ? path : name + "/" + path;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, const std::string& path,
                                            std::string* error) {
    State& s = R();
    const Key asked{type, path};
    if (auto r = s.resolved.find(asked); r != s.resolved.end()) {
        if (auto it = s.cache.find(Key{type, r->second}); it != s.cache.end()) return it->second;
        s.resolved.erase(r);  // its asset was taken back (a failed load): look again
    }
    Loader scratch;
    const Loader* loader = FindLoader(type, scratch);
    if (!loader) {
        Report("cannot load " + Quote(path) + ": there is no loader for " + content_detail::NameOf(type),
               error);
        return nullptr;
    }
    std::string rel, why;
    if (!Resolve(path, loader->extensions, rel, why)) {
        Report(DisplayPath(path) + ": " + why, error);
        return nullptr;
    }
    const Key key{type, rel};
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        s.resolved[asked] = rel;
        return it->second;
    }
    // A prefab that names itself, directly or through others, gets the unfinished object, which
    // fills in once its own Parse ends. Other asset types have nothing to hand out yet, so the
    // cycle is an error.
    if (s.loading.count(key)) {
        if (auto it = s.unfinishedPrefabs.find(rel); it != s.unfinishedPrefabs.end())
            return std::static_pointer_cast<void>(std::shared_ptr<Prefab>(it->second));
        Report(DisplayPath(rel) + ": refers back to itself while it loads", error);
        return nullptr;
    }
    Prepared prep = Prepare(RootDir() / rel, loader->json, DisplayPath(rel));
    if (!prep.error.empty()) {
        Report(prep.error, error);
        return nullptr;
    }
    auto out = Build(*loader, type, rel, prep.text, prep.json ? &*prep.json : nullptr, why);
    if (!out)
        Report(why, error);
    else
        s.resolved[asked] = rel;
    return out;
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(const std::string& path, std::string* error) {
    return std::static_pointer_cast<const Prefab>(LoadErased(typeid(Prefab), path, error));
}

std::shared_ptr<const JsonPrefab> Resources::LoadJsonPrefab(const std::string& path, std::string* error) {
    auto p = std::static_pointer_cast<Prefab>(LoadErased(typeid(Prefab), path, error));
    auto j = std::dynamic_pointer_cast<const JsonPrefab>(p);
    if (p && !j) Report(DisplayPath(path) + ": is not a JSON prefab", error);
    return j;
}

// Reads the file anew on each call and caches nothing, unlike loading a TextAsset.
std::optional<std::string> Resources::LoadText(const std::string& path, std::string* error) {
    std::string rel, why;
    if (!Resolve(path, {".txt", ".json"}, rel, why)) {
        Report(DisplayPath(path) + ": " + why, error);
        return std::nullopt;
    }
    auto text = ReadWholeFile(RootDir() / rel, &why);
    if (!text) Report(DisplayPath(rel) + ": " + why, error);
    return text;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(const std::string& path, std::string* error) {
    std::string rel, why;
    if (!Resolve(path, {".bytes"}, rel, why)) {
        Report(DisplayPath(path) + ": " + why, error);
        return std::nullopt;
    }
    auto text = ReadWholeFile(RootDir() / rel, &why);
    if (!text) {
        Report(DisplayPath(rel) + ": " + why, error);
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool Resources::Exists(const std::string& path) {
    std::string rel, why;
    // Only ".json" is tried as an extension, so other kinds of file must be asked for by their
    // full name.
    return Resolve(path, {".json"}, rel, why);
}

std::shared_ptr<ResourceRequest> Resources::LoadAsyncErased(std::type_index type, const std::string& path) {
    State& s = R();
    auto req = std::make_shared<ResourceRequest>();
    req->path_ = path;
    req->type_ = type;
    Pending p;
    p.request = req;
    p.type = type;
    Loader scratch;
    const Loader* loader = FindLoader(type, scratch);
    std::string why;
    // Early failures are stored and not reported here, so they reach the caller through the
    // request like any other result.
    if (!loader) {
        p.error = "cannot load " + Quote(path) + ": there is no loader for " + content_detail::NameOf(type);
    } else if (!Resolve(path, loader->extensions, p.path, why)) {
        p.error = DisplayPath(path) + ": " + why;
    } else if (!s.cache.count({type, p.path})) {
        // Reading and parsing are the slow part and touch nothing shared: a worker does them.
        p.work =
            std::async(std::launch::async, &Prepare, RootDir() / p.path, loader->json, DisplayPath(p.path));
    }
    World* w = World::Current();
    // With no world there are no frames to wait for: the load completes here, and the request is
    // already done when the caller receives it.
    if (!w) {
        Finish(p);
        return req;
    }
    EnsureHook(*w);
    p.frames = p.framesLeft = std::max(1, asyncFrames);
    s.pending.push_back(std::move(p));
    return req;
}

void Resources::FinishPending() {
    State& s = R();
    // Ignores the frames left. It loops because completion handlers may ask for more loads, and
    // these are finished too.
    while (!s.pending.empty()) {
        auto batch = std::move(s.pending);
        s.pending.clear();
        for (auto& p : batch) Finish(p);
    }
}

int Resources::pendingCount() { return static_cast<int>(R().pending.size()); }

// Lets go of the cache's references only. Assets held elsewhere stay alive, but PathOf no longer
// knows them.
void Resources::UnloadAll() {
    ForgetKeptScenes();  // their plans hold prefabs and assets of this cache
    State& s = R();
    s.cache.clear();
    s.resolved.clear();
    s.paths.clear();
    s.journal.clear();
}

std::string Resources::PathOf(const void* asset) {
    State& s = R();
    auto it = s.paths.find(asset);
    return it == s.paths.end() ? std::string() : it->second;
}

void Resources::RegisterLoaderErased(
    std::type_index type, std::vector<std::string> extensions, bool json,
    std::function<std::shared_ptr<void>(const AssetSource&, std::string&)> load) {
    // Replaces any earlier loader for the type; assets already in the cache stay as they are.
    R().loaders[type] = Loader{std::move(extensions), json, std::move(load)};
}

// Returns an optional because a document holding just `null` is valid JSON and must differ from a
// failed parse. Comments in the text are accepted.
std::optional<Json> ParseJson(const std::string& text, const std::string& display, std::string& error) {
    try {
        return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, ..." -> "parse error at line 3, ..."
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        error = display + ": malformed JSON: " + what;
        return std::nullopt;
    }
}

// The asset half of ReadContext lives here, beside the cache it uses.
std::shared_ptr<void> ReadContext::Asset(std::type_index type, const std::string& path,
                                         std::string_view what) {
    std::string why;
    std::shared_ptr<void> a;
    {
        // Silences the inner load's own logging; its reason goes into Fail below, together with
        // what was being read.
        Resources::NestedLoad nested;
        a = Resources::LoadErased(type, path, &why);
    }
    if (!a) Fail("cannot load " + std::string(what) + " " + Quote(path) + ": " + why);
    return a;
}

std::string WriteContext::AssetPath(const void* asset) const { return Resources::PathOf(asset); }

}  // namespace engine
