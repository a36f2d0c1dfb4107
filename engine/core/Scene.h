#pragma once
// Scenes: the start-up scene and the stage scenes loaded beside it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

class GameObject;
class World;

class Scene {
public:
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    // Roots in order (including inactive ones, excluding those being destroyed).
    std::vector<GameObject*> GetRootGameObjects() const;
    // Where `root` stands among those roots (their count when it is not one), with no list made.
    int RootIndex(const GameObject* root) const;
    // Where the content loader reports what went wrong, if anything.
    const std::string& loadError() const { return loadError_; }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    void RemoveRoot(GameObject* g);

    std::string name_;
    int handle_;
    bool loaded_ = false;
    bool unloading_ = false;
    std::string loadError_;
    std::vector<GameObject*> roots_;
};

enum class LoadSceneMode { Single, Additive };

// An asynchronous load or unload: progress in 0..1, isDone when finished (successfully or not).
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    Notification<AsyncOperation*> completed;

private:
    friend class World;
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    std::string error_;
};

// Builds the objects of a scene by name. The content layer installs one that reads
// content/scenes/<name>.json. It returns false and fills `error` on failure.
using SceneBuilder = std::function<bool(const std::string& name, Scene& scene, std::string& error)>;
// Whether a scene of that name can be loaded at all (checked when the load starts).
using SceneLocator = std::function<bool(const std::string& name)>;

// The engine's scene manager, acting on the current World.
class SceneManager {
public:
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);

    // Loads beside the scenes already loaded; the objects appear in the frame the load ends.
    // An unknown name logs an error and returns nullptr.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Additive);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // Loads at once (used for the start-up scene and by tests).
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);

    static void SetBuilder(SceneBuilder builder, SceneLocator locator = {});

    static inline Notification<Scene*, LoadSceneMode> sceneLoaded;
    static inline Notification<Scene*> sceneUnloaded;
    // How many frames an asynchronous load spreads over before its objects are built.
    static inline int loadFrames = 3;
};

}  // namespace engine
