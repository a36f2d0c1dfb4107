/*
 * Lists a scene's roots and carries out scene operations on the current World. Lookups by index or
 * name skip scenes that are not loaded, and queries quietly return zero or null without a world,
 * while loading and unloading log an error. The async calls hand the work to the World; LoadScene
 * finishes it before returning.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* g : roots_)
        if (!g->destroying()) out.push_back(g);
    return out;
}

int Scene::RootIndex(const GameObject* root) const {
    int i = 0;
    for (GameObject* g : roots_) {
        // Skips the same objects as GetRootGameObjects, so the index fits that list: with A being
        // destroyed, then B and C, C is 1.
        if (g->destroying()) continue;
        if (g == root) return i;
        ++i;
    }
    return i;
}

void Scene::RemoveRoot(GameObject* g) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), g), roots_.end());
}

namespace {
World* W() {
    World* w = World::Current();
    if (!w) Log::Error("SceneManager used with no running world");
    return w;
}
}  // namespace

int SceneManager::sceneCount() {
    World* w = World::Current();
    if (!w) return 0;
    int n = 0;
    for (auto& s : w->scenes())
        if (s->isLoaded()) ++n;
    return n;
}

Scene* SceneManager::GetSceneAt(int index) {
    World* w = World::Current();
    if (!w || index < 0) return nullptr;
    for (auto& s : w->scenes()) {
        if (!s->isLoaded()) continue;
        // Counts down over loaded scenes only: with A loaded, B not and C loaded, index 1 gives C.
        if (index-- == 0) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    World* w = World::Current();
    if (!w) return nullptr;
    for (auto& s : w->scenes())
        if (s->name() == name && s->isLoaded()) return s.get();
    return nullptr;
}

Scene* SceneManager::GetActiveScene() {
    World* w = World::Current();
    return w ? w->activeScene() : nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    World* w = World::Current();
    if (!w || !scene || !scene->isLoaded()) return false;
    w->SetActiveScene(scene);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    World* w = W();
    return w ? w->BeginLoad(name, mode) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    Scene* s = GetSceneByName(name);
    if (!s) {
        Log::Error("Scene '" + name + "' cannot be unloaded: it is not loaded");
        return nullptr;
    }
    return UnloadSceneAsync(s);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    World* w = W();
    return w ? w->BeginUnload(scene) : nullptr;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    World* w = W();
    if (!w) return nullptr;
    // Checked before any scene is removed, so an unknown name in Single mode leaves the others in
    // place. Without a locator the check is skipped.
    if (w->sceneLocator && !w->sceneLocator(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no such scene in the content");
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        std::vector<Scene*> others;
        // Starts at 1, so the first scene stays even in Single mode. Pointers are gathered first
        // so that removal does not disturb the indexing.
        for (std::size_t i = 1; i < w->scenes().size(); ++i) others.push_back(w->scenes()[i].get());
        for (Scene* s : others) w->RemoveScene(s);
    }
    Scene* s = w->NewScene(name);
    if (!w->BuildScene(name, *s)) {
        Log::Error("Scene '" + name + "' failed to load: " + s->loadError());
        // Comes after the log line, which still reads the error text from the scene.
        w->DiscardScene(s);
        return nullptr;
    }
    // Set before listeners run, so they can already find the scene by name or index.
    s->loaded_ = true;
    sceneLoaded.Invoke(s, mode);
    return s;
}

void SceneManager::SetBuilder(SceneBuilder builder, SceneLocator locator) {
    World* w = W();
    if (!w) return;
    w->sceneBuilder = std::move(builder);
    // Both are replaced together: leaving out the locator clears an earlier one.
    w->sceneLocator = std::move(locator);
}

}  // namespace engine
