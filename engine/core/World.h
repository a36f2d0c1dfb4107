#pragma once
// The running game: every scene, object and component, and the frame loop that calls them.
//
// One frame, in order, on one thread:
//   1. input hooks;
//   2. fixed steps (0 or more, fixedDeltaTime of scaled time each): FixedUpdate, then the
//      fixed-step hooks (physics and its trigger callbacks);
//   3. Start of new components, Update, the routines that resume this frame, then the
//      after-update hooks (tweens);
//   4. LateUpdate, then the late hooks (camera followers);
//   5. render hooks (none when headless);
//   6. routines waiting for the end of the frame;
//   7. objects destroyed this frame are removed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

enum class FramePhase { Input, FixedStep, AfterUpdate, AfterLateUpdate, Render, EndOfFrame };

class World {
public:
    // Becomes the current world. Resets the clocks; makes the start-up scene `startupScene`.
    explicit World(const std::string& startupScene = "Main");
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current_; }

    // Runs one frame of `unscaledSeconds` real seconds.
    void Step(float unscaledSeconds);
    // Application life cycle: OnApplicationPause on every live component.
    void ApplicationPause(bool paused);
    // OnApplicationQuit on every live component, then every object is destroyed.
    void Quit();
    bool quitting() const { return quitting_; }
    bool hasQuit() const { return hasQuit_; }
    // Asks the loop to end after this frame (the game's "quit" button, the window's close).
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Hooks run at fixed points of the frame; engine modules (physics, tweens, drawing) use them.
    // The callback of FixedStep gets the fixed step; the others the frame's scaled delta.
    int AddHook(FramePhase phase, std::function<void(float)> hook);
    void RemoveHook(int id);
    // Runs when the world is torn down, newest first; modules clear their state here.
    void OnTeardown(std::function<void()> fn) { teardown_.push_back(std::move(fn)); }

    // Scenes.
    Scene& startupScene() { return *scenes_.front(); }
    Scene* activeScene() const { return activeScene_; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

    // Objects.
    // `components`: how many more components are coming, so the object's list is made once.
    GameObject* CreateObject(const std::string& name, Scene* scene, std::size_t components = 0);
    void Destroy(Object* object, float delaySeconds = 0.0f);
    std::size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    int frameComponentCount() const;

    // Calls fn, catching and logging whatever it throws (so no failure stops the game). Takes
    // the callable as it is: wrapping it in a std::function would allocate for each call.
    template <class F>
    static void Guard(const char* what, const Component* c, F&& fn) {
        try {
            fn();
        } catch (...) {
            ReportCurrentException(what, c);
        }
    }
    // Logs the exception being handled, naming the call and the component.
    static void ReportCurrentException(const char* what, const Component* c);

    // Internal: used by GameObject, Component and the scene manager.
    void OnComponentAdded(Component* c);
    void OnComponentRemoved(Component* c);
    void SetEnabled(Component* c, bool enabled);
    void PropagateActive(GameObject* g);
    void StartRoutine(Component* owner, const std::shared_ptr<RoutineState>& state);
    void StopRoutines(Component* owner);
    void FinishRoutine(const std::shared_ptr<RoutineState>& s);
    Scene* NewScene(const std::string& name);
    void SetActiveScene(Scene* s) { activeScene_ = s; }
    std::shared_ptr<AsyncOperation> BeginLoad(const std::string& name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> BeginUnload(Scene* scene);
    bool BuildScene(const std::string& name, Scene& scene);
    void RemoveScene(Scene* scene);
    void DiscardScene(Scene* scene);
    int routineCount() const { return static_cast<int>(routines_.size()); }

    SceneBuilder sceneBuilder;
    SceneLocator sceneLocator;

private:
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void(float)> fn;
    };
    struct PendingLoad {
        std::shared_ptr<AsyncOperation> op;
        std::string name;
        LoadSceneMode mode;
        int framesLeft;
        Scene* unloadScene = nullptr;  // for unloads
    };
    struct DelayedDestroy {
        Handle<Object> target;
        double at;
    };

    void RunHooks(FramePhase phase, float dt);
    // Lists a change of active state walks, one pair per nesting level (a callback may activate
    // other objects), their storage kept so switching an object on or off allocates nothing.
    struct ActiveScratch {
        std::vector<Handle<GameObject>> changed;
        std::vector<Handle<Component>> components;
    };
    std::vector<std::unique_ptr<ActiveScratch>> activeScratch_;
    std::size_t activeDepth_ = 0;
    static void MarkActive(GameObject* o, bool now, std::vector<Handle<GameObject>>& changed);
    void CallEnable(Component* c);
    void CallDisable(Component* c);
    void CallAwakeAndEnable(GameObject* g);
    void RunStarts();
    void RunRoutines(bool endOfFrame);
    void ProcessLoads();
    void DestroyPending();
    void DestroyNow(GameObject* g);
    void DestroyComponentNow(Component* c);
    void CompactFrameList();
    bool Resumable(const RoutineState& s, bool endOfFrame) const;

    static inline World* current_ = nullptr;
    World* previous_ = nullptr;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<std::unique_ptr<GameObject>> objects_;

    std::vector<Component*> frameList_;  // components with OnEnable called, in order
    bool frameListDirty_ = false;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Component>> startBatch_;  // the last batch's storage, kept for the next
    std::vector<Handle<Object>> pendingDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    // Shared so that a pass over them can hold the ones it began with while a hook adds or
    // removes others; the pass's list is kept between frames (one per nesting depth).
    std::vector<std::shared_ptr<Hook>> hooks_;
    std::vector<std::vector<std::shared_ptr<Hook>>> hookPasses_;
    std::size_t hookDepth_ = 0;
    int nextHookId_ = 1;
    std::vector<std::function<void()>> teardown_;
    std::vector<PendingLoad> loads_;
    float fixedAccumulator_ = 0.0f;
    bool stoppedOutside_ = false;  // a routine ended outside the resume loop: sweep the list
    bool quitting_ = false;
    bool hasQuit_ = false;
    bool quitRequested_ = false;
};

// Destroys a game object (with its children) or a component at the end of this frame,
// or `delaySeconds` of game time later.
void Destroy(Object* object, float delaySeconds = 0.0f);
template <class T>
void Destroy(const Handle<T>& h, float delaySeconds = 0.0f) {
    if (auto* p = h.get()) Destroy(static_cast<Object*>(p), delaySeconds);
}

}  // namespace engine
