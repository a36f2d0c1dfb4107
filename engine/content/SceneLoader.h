#pragma once
// Scenes from JSON files: content/scenes/<name>.json, one per stage scene, named by its id.
//
//     {"objects": [
//         {"name": "Road", "layer": "Ground", "transform": {"position": [0, 0, 0]},
//          "components": [{"type": "RoadBuilder", "fields": {"length": 120}}],
//          "children": [
//             {"name": "Finish", "active": false, "components": [{"type": "InteractFinish"}]},
//             {"prefab": "prefabs/Ally.json", "name": "Ally (1)", "transform": {"position": [0, 0, 4]},
//              "components": [{"type": "Ally", "fields": {"speed": 6}}],     // overrides
//              "overrides": [{"path": "Model", "active": false}]}]}]}
//
// An object has: name, tag, layer (a name or 0..31), active, transform {position, rotation (euler
// degrees), scale}, components [{type, enabled, fields}], children. A prefab instance names the
// prefab and may change its name, tag, layer, active flag and transform, override fields of its
// root's components ("components"), add components ("addComponents") and children, and change
// objects inside it ("overrides": [{path below the instance, ...}]).
//
// A reference field holds the path of an object in the same file, from one of its roots
// ("Canvas/MainScreen/PlayButton"); a component reference takes the first component of its type
// on that object. References inside a prefab point inside each of its instances.
//
// Every object is made, with its fields and references set, before any of them wakes; objects
// inactive in the file get no Awake until they are activated.
#include <filesystem>
#include <string>

#include "engine/content/Json.h"

namespace engine {

class Scene;
class World;

// Builds a scene file's objects into `scene`. On failure returns false with one message naming
// the file, the object and the field, and makes no object at all. Does not log (the scene
// manager does, for the loads it runs).
bool LoadSceneJson(const std::filesystem::path& file, Scene& scene, std::string& error);
bool LoadSceneJson(const Json& doc, const std::string& display, Scene& scene, std::string& error);
// The file form keeps the plans of the last scene files it read: one read again unchanged is
// built from its plan, not parsed again. Resources::UnloadAll forgets them with the prefabs.
void ForgetKeptScenes();
// Starts reading and parsing scenes/<name>.json on a worker, for a load of it soon after (the
// loading screen's): that load then finds the document ready. One at a time; a scene kept from
// an earlier load needs none.
void PrefetchScene(const std::string& name);
// How many scene loads so far found their document parsed ahead.
int ScenesParsedAhead();

// Makes `world` read scenes from <contentDir>/scenes/<name>.json (SceneManager::LoadScene and
// LoadSceneAsync) and points Resources at contentDir.
void InstallContent(World& world, const std::filesystem::path& contentDir);

}  // namespace engine
