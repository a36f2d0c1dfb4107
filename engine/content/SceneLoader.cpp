#include "engine/content/SceneLoader.h"

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/content/ScenePlan.h"
#include "engine/core/FileIO.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

namespace {

std::string DisplayOf(const std::filesystem::path& file) {
    std::filesystem::path root = Resources::Root().lexically_normal();
    std::filesystem::path rel = file.lexically_normal().lexically_relative(root);
    if (!rel.empty() && *rel.begin() != "..") return Resources::DisplayPath(rel.generic_string());
    return file.generic_string();
}

// Scene files read lately, each with its plan. A stage is loaded again and again (a retry, the
// same stage after a loss): a file that reads back byte for byte as it was is not parsed or
// checked again, and its objects are built as copies of the kept plan's. A few at most, the
// latest first; gone with the loaded resources, whose prefabs the plans name.
struct KeptScene {
    std::filesystem::path file;
    std::string text;
    std::unique_ptr<content_detail::Plan> plan;
};
constexpr std::size_t kKeptScenes = 2;
std::vector<KeptScene>& KeptScenes() {
    static std::vector<KeptScene> kept;
    return kept;
}

// A scene file read and parsed on a worker ahead of its load (the loading screen knows the stage
// a few frames before it builds it); only the parsing moves, building stays on the main thread.
struct Prefetch {
    std::filesystem::path file;
    std::future<std::pair<std::string, std::optional<Json>>> parsed;  // the text and its document
    std::future<void> freed;  // the last document read into a plan, let go of on a worker
};
int parsedAhead = 0;
Prefetch& Pending() {
    static Prefetch pending;
    return pending;
}

// The document the worker parsed from `text`, when it read this very file as it is now.
std::optional<Json> TakePrefetched(const std::filesystem::path& file, const std::string& text) {
    Prefetch& p = Pending();
    if (p.file != file || !p.parsed.valid()) return std::nullopt;
    auto [read, doc] = p.parsed.get();
    p.file.clear();
    if (read != text || !doc) return std::nullopt;
    ++parsedAhead;
    return std::move(doc);
}

// A stage's document is a tree of some ten thousand nodes; once its plan is read, taking it
// apart is work the main thread need not wait for.
void FreeOnWorker(Json&& doc) {
    Prefetch& p = Pending();
    if (p.freed.valid()) p.freed.wait();
    p.freed = std::async(std::launch::async, [done = std::move(doc)]() mutable { Json().swap(done); });
}

bool ValidSceneName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name.find('\\') == std::string::npos &&
           name.front() != '/';
}

}  // namespace

bool LoadSceneJson(const Json& doc, const std::string& display, Scene& scene, std::string& error) {
    content_detail::Plan plan;
    {
        Resources::NestedLoad nested;  // the prefabs it names report to this load
        if (!content_detail::ReadScenePlan(doc, display, plan, error)) return false;
    }
    content_detail::BuildPlan(plan, &scene, {}, true, error);
    return error.empty();
}

bool LoadSceneJson(const std::filesystem::path& file, Scene& scene, std::string& error) {
    const std::string display = DisplayOf(file);
    std::string why;
    auto text = ReadWholeFile(file, &why);
    if (!text) {
        error = display + ": " + (why.empty() ? "cannot be read" : why);
        return false;
    }
    auto& kept = KeptScenes();
    auto same = std::find_if(kept.begin(), kept.end(),
                             [&](const KeptScene& k) { return k.file == file && k.text == *text; });
    if (same == kept.end()) {
        auto doc = TakePrefetched(file, *text);
        if (!doc) doc = ParseJson(*text, display, error);  // a failure is reported from here
        if (!doc) return false;
        auto plan = std::make_unique<content_detail::Plan>();
        {
            Resources::NestedLoad nested;  // the prefabs it names report to this load
            if (!content_detail::ReadScenePlan(*doc, display, *plan, error)) return false;
        }
        FreeOnWorker(std::move(*doc));
        std::erase_if(kept, [&](const KeptScene& k) { return k.file == file; });
        if (kept.size() >= kKeptScenes) kept.pop_back();
        kept.insert(kept.begin(), KeptScene{file, std::move(*text), std::move(plan)});
    } else if (same != kept.begin()) {
        std::rotate(kept.begin(), same, same + 1);
    }
    content_detail::BuildPlan(*kept.front().plan, &scene, {}, false, error);
    return error.empty();
}

void ForgetKeptScenes() { KeptScenes().clear(); }

int ScenesParsedAhead() { return parsedAhead; }

void PrefetchScene(const std::string& name) {
    if (!ValidSceneName(name)) return;
    const std::filesystem::path file = Resources::Root() / "scenes" / (name + ".json");
    const auto& kept = KeptScenes();
    if (std::any_of(kept.begin(), kept.end(), [&](const KeptScene& k) { return k.file == file; })) return;
    Prefetch& p = Pending();
    if (p.file == file && p.parsed.valid()) return;
    if (p.parsed.valid()) p.parsed.wait();  // one at a time: the one before is not wanted now
    p.file = file;
    p.parsed = std::async(std::launch::async, [file] {
        std::pair<std::string, std::optional<Json>> out;
        auto text = ReadWholeFile(file, nullptr);
        if (!text) return out;
        std::string error;  // not kept: a bad file is parsed again on the main thread, which reports it
        out.second = ParseJson(*text, std::string(), error);
        out.first = std::move(*text);
        return out;
    });
}

void InstallContent(World& world, const std::filesystem::path& contentDir) {
    Resources::SetRoot(contentDir);
    world.sceneBuilder = [](const std::string& name, Scene& scene, std::string& error) {
        if (!ValidSceneName(name)) {
            error = "\"" + name + "\" is not a scene name";
            return false;
        }
        return LoadSceneJson(Resources::Root() / "scenes" / (name + ".json"), scene, error);
    };
    world.sceneLocator = [](const std::string& name) {
        std::error_code ec;
        return ValidSceneName(name) &&
               std::filesystem::is_regular_file(Resources::Root() / "scenes" / (name + ".json"), ec);
    };
}

}  // namespace engine
