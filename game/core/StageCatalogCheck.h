#pragma once
// The launch check of the stage catalog against the scenes the content holds: a stage that names
// no scene would only come to light when a player reaches it. One error line per bad entry,
// naming the catalog file and the entry; the game plays on (a broken stage is skipped then).
#include <functional>
#include <string>

namespace game {

class StagesAsset;

// Whether a scene of that name exists (the world's scene locator).
using SceneExists = std::function<bool(const std::string& scene)>;

// Logs one error per entry of `list` (and of `allSceneStages`) whose scene does not exist;
// returns how many there were. `catalogFile` is the file as a designer knows it.
int CheckStageCatalog(const StagesAsset& catalog, const std::string& catalogFile,
                      const SceneExists& sceneExists);

}  // namespace game
