/*
 * Runs two passes over the catalog, asking the caller's predicate about each scene name, and logs
 * and counts those that fail. The first pass takes stage ids, the second takes asset paths cut
 * down to their stem. Both fill one set of missing scenes, but only the second consults it, so two
 * list entries sharing a missing id are each reported.
 */
#include "game/core/StageCatalogCheck.h"

#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "game/data/StagesAsset.h"

namespace game {

namespace {

// "scenes/Stage1.json" and "Stage1" both name the scene Stage1.
std::string SceneOfAsset(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

int CheckStageCatalog(const StagesAsset& catalog, const std::string& catalogFile,
                      const SceneExists& sceneExists) {
    // Calling an empty std::function throws, so without a locator nothing is checked and the count
    // is 0.
    if (!sceneExists) return 0;
    int problems = 0;
    std::set<std::string> reported;  // a scene missing from both lists is one problem, told once
    auto report = [&](const std::string& text) {
        engine::Log::Error(catalogFile + ": " + text);
        ++problems;
    };
    for (std::size_t i = 0; i < catalog.list.size(); ++i) {
        const auto& stage = catalog.list[i];
        if (!stage) continue;
        const std::string entry =
            "list entry " + std::to_string(i) + " (\"" + stage->name.value_or("") + "\")";
        const std::string id = stage->id.value_or("");
        if (id.empty()) {
            report(entry + " has no id, so it names no scene");
        } else if (!sceneExists(id)) {
            report(entry + ": its id \"" + id + "\" names no scene (no scenes/" + id + ".json)");
            reported.insert(id);
        }
    }
    for (std::size_t i = 0; i < catalog.allSceneStages.size(); ++i) {
        const std::string& path = catalog.allSceneStages[i];
        const std::string scene = SceneOfAsset(path);
        // An empty stem never reaches the predicate; it counts as missing by itself.
        if (reported.contains(scene) || (!scene.empty() && sceneExists(scene))) continue;
        report("allSceneStages entry " + std::to_string(i) + ": \"" + path + "\" names no scene");
        reported.insert(scene);
    }
    return problems;
}

}  // namespace game
