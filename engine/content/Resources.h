#pragma once
// Content by path, relative to the content folder: prefabs, data assets, text and bytes. Loaded
// once and cached; an extension may be left out ("data/ConfigAsset" finds ConfigAsset.json).
//
//     auto config = engine::Resources::Load<GameConfig>("data/ConfigAsset");    // a data asset
//     auto ally = engine::Resources::LoadPrefab("prefabs/Ally");                // a JSON prefab
//     auto text = engine::Resources::LoadText("texts/en.txt");
//     auto req = engine::Resources::LoadAsync<StageCatalog>("data/StageCatalog");
//     ... req->isDone(), req->progress(), req->asset<StageCatalog>(), req->completed
//
// A data asset file names its registered type: {"type": "GameConfig", "fields": {...}}.
//
// Asynchronous loads read and parse the file on a worker thread and finish on the main thread
// exactly `asyncFrames` frames after they were asked for (deterministic in tests), in the
// after-update phase of the current World. With no World they finish at once.
//
// A failed load returns nothing and logs one error naming the file, the object and the field.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/FieldCodec.h"  // the JSON type, declared only
#include "engine/core/Delegate.h"
#include "engine/core/Prefab.h"

namespace engine {

class JsonPrefab;
namespace content_detail {
struct RequestWriter;
}

// A file's contents as text (or bytes: text holds them as they are).
struct TextAsset {
    std::string path;
    std::string text;
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(text.data()); }
    std::size_t size() const { return text.size(); }
};

// What a loader is given: the file, resolved, and its contents.
struct AssetSource {
    std::string path;     // relative to the content folder, with its extension
    std::string display;  // for messages: "content/prefabs/Ally.json"
    std::string text;
    const Json* json = nullptr;  // parsed, for loaders that asked for JSON
};

class ResourceRequest {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }
    // The asset once done (nullptr before, on failure, or when asked as another type).
    template <class T>
    std::shared_ptr<T> asset() const {
        if (type_ != std::type_index(typeid(std::remove_const_t<T>))) return nullptr;
        return std::static_pointer_cast<std::remove_const_t<T>>(asset_);
    }
    Notification<ResourceRequest*> completed;

private:
    friend class Resources;
    friend struct content_detail::RequestWriter;
    std::string path_;
    std::type_index type_ = typeid(void);
    std::shared_ptr<void> asset_;
    std::string error_;
    float progress_ = 0.0f;
    bool done_ = false;
};

class Resources {
public:
    // The content folder. Defaults to Paths::ContentDir(); changing it empties the cache.
    static void SetRoot(const std::filesystem::path& contentDir);
    static std::filesystem::path Root();

    // A prefab, a data asset (a registered struct), a TextAsset, or any type with a loader.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path, std::string* error = nullptr) {
        using U = std::remove_const_t<T>;
        return std::static_pointer_cast<U>(LoadErased(typeid(U), path, error));
    }
    static std::shared_ptr<const Prefab> LoadPrefab(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<const JsonPrefab> LoadJsonPrefab(const std::string& path,
                                                            std::string* error = nullptr);
    // Raw text and bytes, uncached.
    static std::optional<std::string> LoadText(const std::string& path, std::string* error = nullptr);
    static std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& path,
                                                              std::string* error = nullptr);
    static bool Exists(const std::string& path);

    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path) {
        return LoadAsyncErased(typeid(std::remove_const_t<T>), path);
    }
    static inline int asyncFrames = 2;
    // Finishes every pending asynchronous load now.
    static void FinishPending();
    static int pendingCount();

    // Forgets every cached asset (those still held elsewhere live on).
    static void UnloadAll();
    // The content path of a cached asset; empty for anything else.
    static std::string PathOf(const void* asset);
    // "content/prefabs/Ally.json": a path as messages show it (the content folder's own name first).
    static std::string DisplayPath(const std::string& path);

    // Teaches Resources a new asset type (sprites, sounds): the extensions tried when a path has
    // none, and whether the file is handed over parsed as JSON.
    template <class T>
    static void RegisterLoader(
        std::vector<std::string> extensions, bool json,
        std::function<std::shared_ptr<T>(const AssetSource&, std::string& error)> load) {
        RegisterLoaderErased(
            typeid(T), std::move(extensions), json,
            [load](const AssetSource& s, std::string& e) -> std::shared_ptr<void> { return load(s, e); });
    }

    static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& path,
                                            std::string* error);
    static std::shared_ptr<ResourceRequest> LoadAsyncErased(std::type_index type, const std::string& path);
    static void RegisterLoaderErased(
        std::type_index type, std::vector<std::string> extensions, bool json,
        std::function<std::shared_ptr<void>(const AssetSource&, std::string&)> load);

    // Loads nested in another load (a scene's prefabs) report to that load, not to the log.
    class NestedLoad {
    public:
        NestedLoad();
        ~NestedLoad();
        NestedLoad(const NestedLoad&) = delete;
        NestedLoad& operator=(const NestedLoad&) = delete;
    };
};

// Reads JSON text, allowing // and /* */ comments. On failure names the file, line and column.
std::optional<Json> ParseJson(const std::string& text, const std::string& display, std::string& error);

}  // namespace engine
