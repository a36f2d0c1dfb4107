#pragma once
// Writes built objects back as scene-file JSON, for tools (a stage builder, a scene dump).
// Prefab instances come out expanded into plain objects; fields equal to their type's default
// are left out; components that were never registered cannot be written and are skipped with a
// warning. References become paths in the same scene, assets their content paths.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/content/Json.h"

namespace engine {

class GameObject;
class Scene;

// {"objects": [...]}, loadable by LoadSceneJson.
Json SaveSceneJson(const Scene& scene);
// One object and its children; `pathOf` names referenced objects (empty: not writable).
Json SaveObjectJson(const GameObject& object, const std::function<std::string(const GameObject*)>& pathOf);
// Saves to a file, atomically.
bool SaveSceneFile(const Scene& scene, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
