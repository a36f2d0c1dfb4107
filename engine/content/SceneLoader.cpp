#include "engine/content/SceneLoader.h"

#include <algorithm>
#include <memory>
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
        auto doc = ParseJson(*text, display, error);
        if (!doc) return false;
        auto plan = std::make_unique<content_detail::Plan>();
        {
            Resources::NestedLoad nested;  // the prefabs it names report to this load
            if (!content_detail::ReadScenePlan(*doc, display, *plan, error)) return false;
        }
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
