/*
 * Owns the game objects and their scenes, calls the components' life-cycle methods and drives the
 * frame. Step is the main path: input hooks, fixed steps, scene loads, starts, updates, routines,
 * late updates, render hooks, then deferred destruction. Callbacks can change the lists being
 * walked, so loops work on copies, handles or a length read beforehand, and leaving the frame list
 * just empties a slot until the frame ends. Worlds nest: the constructor makes the new one current
 * and the destructor restores the previous one.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace engine {

namespace {
// Rethrows the exception being handled to find out its type, so it must be called from inside a
// catch block; a bare throw with nothing to rethrow ends the program.
void ReportException(const char* what, const Component* c) {
    std::string msg;
    try {
        throw;
    } catch (const std::exception& e) {
        msg = e.what();
    } catch (...) {
        msg = "unknown exception";
    }
    std::string where =
        c ? " in " + c->typeName() + "." + what + " on '" + c->name() + "'" : std::string(" in ") + what;
    Log::Error("Exception" + where + ": " + msg);
}

// The one place a life-cycle call is made: a throw is logged and the frame goes on.
template <class F>
inline void Call(const char* what, Component* c, F&& f) {
    try {
        f();
    } catch (...) {
        ReportException(what, c);
    }
}
}  // namespace

void World::ReportCurrentException(const char* what, const Component* c) { ReportException(what, c); }

void Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    if (World* w = World::Current()) w->Destroy(object, delaySeconds);
}

World::World(const std::string& startupScene) : previous_(current_) {
    current_ = this;
    Time::Reset();
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
    // This scene stays at scenes_.front(): BeginUnload refuses it, a Single load skips it, and it
    // becomes the active scene when the active one is removed.
    Scene* s = NewScene(startupScene);
    s->loaded_ = true;
    activeScene_ = s;
}

World::~World() {
    quitting_ = true;
    // Tear down the objects with their OnDisable/OnDestroy so static subscriptions unwind.
    if (!hasQuit_) {
        // DestroyNow takes each root out of the scene's list, so the loop walks a copy. The loop
        // after it picks up objects that were in no root list.
        for (auto& scene : scenes_)
            for (GameObject* g : std::vector<GameObject*>(scene->roots_)) DestroyNow(g);
        while (!objects_.empty()) DestroyNow(objects_.back().get());
    }
    // Newest first; a hook may add another (a module touched again while it clears), which runs too.
    while (!teardown_.empty()) {
        // Moved out and popped before it runs, so a hook that adds another cannot disturb the one
        // being called.
        std::function<void()> fn = std::move(teardown_.back());
        teardown_.pop_back();
        Guard("teardown", nullptr, fn);
    }
    routines_.clear();
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
    current_ = previous_;
}

int World::AddHook(FramePhase phase, std::function<void(float)> hook) {
    int id = nextHookId_++;
    // Shared ownership lets a running pass keep a hook alive after RemoveHook has taken it off
    // this list.
    hooks_.push_back(std::make_shared<Hook>(Hook{id, phase, std::move(hook)}));
    return id;
}

void World::RemoveHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](const auto& h) { return h->id == id; }),
                 hooks_.end());
}

void World::RunHooks(FramePhase phase, float dt) {
    bool any = false;
    for (auto& h : hooks_) any |= h->phase == phase;
    if (!any) return;
    // A hook may add or remove hooks: the pass runs the ones there when it began.
    if (hookPasses_.size() <= hookDepth_) hookPasses_.resize(hookDepth_ + 1);
    // Each nesting level has its own list, so a hook that leads to another RunHooks call cannot
    // overwrite the list walked here. Call catches what a hook throws, so the depth is restored at
    // the end.
    const std::size_t depth = hookDepth_++;
    hookPasses_[depth].clear();
    for (auto& h : hooks_)
        if (h->phase == phase) hookPasses_[depth].push_back(h);
    // Indexed each time: a nested pass may grow the list of passes.
    for (std::size_t i = 0; i < hookPasses_[depth].size(); ++i) {
        // Refers to the hook itself, not to a slot in the pass list, so it stays valid when the
        // lists grow during the call.
        Hook& h = *hookPasses_[depth][i];
        Call("frame hook", nullptr, [&] { h.fn(dt); });
    }
    hookPasses_[depth].clear();
    hookDepth_ = depth;
}

// ---------------------------------------------------------------------------------------------
// Objects and components

Scene* World::NewScene(const std::string& name) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, nextSceneHandle_++)));
    return scenes_.back().get();
}

GameObject* World::CreateObject(const std::string& name, Scene* scene, std::size_t components) {
    if (!scene) scene = activeScene_;
    auto g = std::unique_ptr<GameObject>(new GameObject(name, scene));
    GameObject* raw = g.get();
    // Must match the object's place in objects_; DestroyNow uses it to remove the object without a
    // search.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(g));
    auto t = std::make_unique<Transform>();
    raw->transform_ = t.get();
    t->gameObject_ = raw;
    // Marked as awoken from the start, so later activation does not call Awake on the transform.
    t->awoken_ = true;
    if (components > 0) raw->components_.reserve(1 + components);
    raw->components_.push_back(std::move(t));
    scene->roots_.push_back(raw);
    // A new object is a root with no other components yet, so it can be set active without
    // PropagateActive and its callbacks.
    raw->activeInHierarchy_ = true;
    return raw;
}

void World::OnComponentAdded(Component* c) {
    GameObject* g = c->gameObject_;
    if (!g->activeInHierarchy_) return;  // Awake waits until the object is first active
    // Set before the call, so that Awake cannot run a second time if it changes the object's
    // active state.
    c->awoken_ = true;
    Call("Awake", c, [&] { c->Awake(); });
    // Awake may have disabled or destroyed the component, or deactivated its object, so all three
    // are tested after it.
    if (c->enabled_ && !c->destroying() && g->activeInHierarchy_) CallEnable(c);
}

void World::OnComponentRemoved(Component* c) { CallDisable(c); }

// Expects c->enabled_ to hold the new value already. On an inactive object nothing is called here;
// PropagateActive makes the calls once the object becomes active.
void World::SetEnabled(Component* c, bool enabled) {
    GameObject* g = c->gameObject_;
    if (!g || !g->activeInHierarchy_ || c->destroying()) return;
    if (enabled) {
        if (!c->awoken_) {
            c->awoken_ = true;
            Call("Awake", c, [&] { c->Awake(); });
        }
        // Awake may have switched the component off again, so the field counts here, not the
        // argument.
        if (c->enabled_) CallEnable(c);
    } else {
        CallDisable(c);
    }
}

// enabledCalled_ pairs the callbacks: OnEnable does not repeat until CallDisable has cleared the
// flag, and OnDisable does not run without an earlier enable.
void World::CallEnable(Component* c) {
    if (c->enabledCalled_) return;
    c->enabledCalled_ = true;
    if (c->wantsFrameCalls()) {
        c->updateIndex_ = static_cast<int>(frameList_.size());
        // Appended at the end, so a frame loop that has already read its length does not reach the
        // component in that pass.
        frameList_.push_back(c);
    }
    // A component switched off and on before its Start is queued twice; RunStarts skips the second
    // entry through started_.
    if (!c->started_) pendingStart_.emplace_back(c);
    Call("OnEnable", c, [&] { c->OnEnable(); });
}

void World::CallDisable(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    if (c->updateIndex_ >= 0) {
        // The slot is emptied, not erased, because a frame loop may be walking the list: erasing
        // would shift the next component into the current index and that component would miss its
        // call.
        frameList_[static_cast<std::size_t>(c->updateIndex_)] = nullptr;
        c->updateIndex_ = -1;
        frameListDirty_ = true;
    }
    Call("OnDisable", c, [&] { c->OnDisable(); });
}

void World::MarkActive(GameObject* o, bool now, std::vector<Handle<GameObject>>& changed) {
    o->activeInHierarchy_ = now;
    changed.emplace_back(o);
    for (Transform* t : o->transform_->children()) {
        GameObject* c = t->gameObject();
        // A child that is switched off itself ends the walk: its subtree was inactive before and
        // stays so whatever its parents do.
        if (c->activeSelf_ && c->activeInHierarchy_ != now) MarkActive(c, now, changed);
    }
}

// Works out the state the object should have from its own switch and its parent's state, and
// returns if it already has it. Under an inactive parent, an object that is switched on still
// counts as inactive.
void World::PropagateActive(GameObject* g) {
    GameObject* parent = g->parentObject();
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    bool now = g->activeSelf_ && parentActive;
    if (now == g->activeInHierarchy_) return;
    // The whole subtree changes first, then the callbacks run top-down: a parent's Awake or
    // OnDisable already sees its children as they will be, as engines do.
    if (activeScratch_.size() <= activeDepth_) activeScratch_.push_back(std::make_unique<ActiveScratch>());
    // A callback may change another object's state and come back here, so each depth has its own
    // scratch. It is held by pointer, so adding a deeper one does not move this one.
    ActiveScratch& scratch = *activeScratch_[activeDepth_];
    struct Level {
        std::size_t& depth;
        explicit Level(std::size_t& d) : depth(d) { ++depth; }
        ~Level() { --depth; }
    } level(activeDepth_);
    std::vector<Handle<GameObject>>& changed = scratch.changed;
    changed.clear();
    MarkActive(g, now, changed);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        GameObject* o = changed[i].get();
        if (!o || o->activeInHierarchy_ != now) continue;  // a callback changed it back
        std::vector<Handle<Component>>& comps = scratch.components;
        comps.clear();
        // Handles are taken because a callback may add or remove components while the loop runs.
        for (auto& c : o->components_) comps.emplace_back(c.get());
        if (now) {
            for (auto& hc : comps) {
                Component* c = hc.get();
                if (!c || !o->activeInHierarchy_) break;
                if (c->destroying()) continue;
                if (!c->awoken_) {
                    c->awoken_ = true;
                    Call("Awake", c, [&] { c->Awake(); });
                }
                if (hc && c->enabled_ && o->activeInHierarchy_) CallEnable(c);
            }
        } else {
            // Routines of all the object's components are stopped before the first OnDisable runs.
            for (auto& hc : comps)
                if (hc) StopRoutines(hc.get());
            for (auto& hc : comps) {
                if (!hc || o->activeInHierarchy_) break;
                CallDisable(hc.get());
            }
        }
    }
}

int World::frameComponentCount() const {
    return static_cast<int>(
        std::count_if(frameList_.begin(), frameList_.end(), [](Component* c) { return c; }));
}

// Closes the emptied slots and keeps the order: [A, null, B] becomes [A, B], and B's updateIndex_
// goes from 2 to 1. It must not run while a loop walks the list by index, since components move to
// lower slots.
void World::CompactFrameList() {
    if (!frameListDirty_) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        if (!c) continue;
        c->updateIndex_ = static_cast<int>(out);
        frameList_[out++] = c;
    }
    frameList_.resize(out);
    frameListDirty_ = false;
}

void World::Destroy(Object* object, float delaySeconds) {
    if (!object || object->destroying()) return;
    if (delaySeconds > 0.0f) {
        // The object is not marked as destroying while it waits, so it stays in use and may be
        // destroyed sooner; its handle is then empty and DestroyPending drops the entry.
        delayedDestroy_.push_back({Handle<Object>(object), Time::timeAsDouble() + delaySeconds});
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        // The whole subtree is marked at once, but freed later in DestroyPending, so pointers to
        // it stay valid for now. Only the top object is queued, because DestroyNow collects the
        // subtree itself.
        g->VisitSubtree(true, [](const GameObject& o) {
            auto& m = const_cast<GameObject&>(o);
            m.destroying_ = true;
            for (auto& c : m.components_) c->destroying_ = true;
            return false;
        });
        pendingDestroy_.emplace_back(object);
        return;
    }
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroying the transform component is not allowed; destroy its game object instead");
        return;
    }
    object->destroying_ = true;
    pendingDestroy_.emplace_back(object);
}

void World::DestroyPending() {
    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        // The target was freed some other way while its delay ran.
        if (!it->target) {
            it = delayedDestroy_.erase(it);
        } else if (Time::timeAsDouble() + 1e-6 >= it->at) {
            Object* o = it->target.get();
            // Erased first, so the iterator is already valid for the next turn. Destroy then only
            // queues the object, and the loop below frees it in this same call.
            it = delayedDestroy_.erase(it);
            Destroy(o, 0.0f);
        } else {
            ++it;
        }
    }
    // OnDestroy may destroy more; keep going until nothing is left (bounded against ping-pong).
    for (int round = 0; round < 64 && !pendingDestroy_.empty(); ++round) {
        // The batch is taken out, so objects that callbacks destroy land in a new list for the
        // next round. What is left after 64 rounds waits for the next call.
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& h : batch) {
            Object* o = h.get();
            // An earlier entry of the batch may have freed this one, as when a component and its
            // object are both queued.
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o))
                DestroyNow(g);
            else
                DestroyComponentNow(static_cast<Component*>(o));
        }
    }
}

// The order matters: routines stop, OnDisable runs if it is due, then OnDestroy, and only then is
// the memory freed. OnDestroy is skipped for a component that never had Awake.
void World::DestroyComponentNow(Component* c) {
    GameObject* g = c->gameObject_;
    c->destroying_ = true;
    StopRoutines(c);
    CallDisable(c);
    if (c->awoken_) Call("OnDestroy", c, [&] { c->OnDestroy(); });
    auto& list = g->components_;
    // Searched for after the callbacks, since they may have changed the list. Erasing the entry
    // frees the component, so `c` must not be used afterwards.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::DestroyNow(GameObject* g) {
    // Collect the subtree top-down first; callbacks may reparent or destroy others.
    std::vector<Handle<GameObject>> subtree;
    g->VisitSubtree(true, [&](const GameObject& o) {
        subtree.emplace_back(const_cast<GameObject*>(&o));
        return false;
    });
    // Everything is marked before the first callback, so a Destroy call on a part of this subtree
    // from OnDisable or OnDestroy does nothing.
    for (auto& h : subtree) {
        if (!h) continue;
        h->destroying_ = true;
        for (auto& c : h->components_) {
            c->destroying_ = true;
            StopRoutines(c.get());
        }
    }
    // OnDisable runs for the whole subtree before any OnDestroy, so an OnDestroy finds the other
    // objects disabled but not yet freed by this pass.
    for (auto& h : subtree) {
        if (!h) continue;
        std::vector<Component*> comps;
        for (auto& c : h->components_) comps.push_back(c.get());
        for (Component* c : comps) CallDisable(c);
        h->activeInHierarchy_ = false;
    }
    for (auto& h : subtree) {
        if (!h) continue;
        std::vector<Handle<Component>> comps;
        for (auto& c : h->components_) comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c && c->awoken_) Call("OnDestroy", c.get(), [&] { c->OnDestroy(); });
    }
    // A callback may have led to this object being freed already; then there is nothing left to
    // detach.
    if (!Handle<GameObject>(g)) return;
    // Detach from the parent or the scene, then free bottom-up.
    if (Transform* p = g->transform_->parent_) {
        p->DetachChild(g->transform_);
        g->transform_->parent_ = nullptr;
    } else if (g->scene_) {
        g->scene_->RemoveRoot(g);
    }
    // Reverse order frees children before their parents, so a child can still reach its parent's
    // list to leave it.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = it->get();
        if (!o) continue;
        // The frame list holds plain pointers, so a slot still in use here would point to freed
        // memory.
        for (auto& c : o->components_) {
            if (c->updateIndex_ >= 0) {
                frameList_[static_cast<std::size_t>(c->updateIndex_)] = nullptr;
                c->updateIndex_ = -1;
                frameListDirty_ = true;
            }
        }
        // Children still listed belong to this subtree and are freed in this same loop.
        o->transform_->children_.clear();
        if (Transform* p = o->transform_->parent_) p->DetachChild(o->transform_);
        std::size_t idx = o->worldIndex_;
        if (idx < objects_.size() && objects_[idx].get() == o) {
            // The last object fills the gap and takes over its index: removing 1 of 4 moves the
            // object at 3 to 1. `dead` holds the removed object until the list and indices agree
            // again, so its destructor runs against a consistent list.
            std::unique_ptr<GameObject> dead = std::move(objects_[idx]);
            if (idx != objects_.size() - 1) {
                objects_[idx] = std::move(objects_.back());
                objects_[idx]->worldIndex_ = idx;
            }
            objects_.pop_back();
            dead.reset();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Routines

void World::StartRoutine(Component* owner, const std::shared_ptr<RoutineState>& s) {
    // Owner and world both keep the state: the owner's list lets StopRoutines find it, the world's
    // list lets RunRoutines resume it.
    owner->routines_.push_back(s);
    routines_.push_back(s);
    s->running = true;
    s->kind = WaitKind::None;
    // Runs the routine up to its first wait right here, before StartRoutine returns. `current` is
    // the part to resume, while `root` decides whether the whole routine is done.
    s->current.resume();
    s->running = false;
    if (s->root.done() || s->failed || s->stopRequested) {
        // `kind` was None before the step, so None afterwards means the routine suspended without
        // naming a wait; it is resumed in the next frame.
        FinishRoutine(s);
    } else if (s->kind == WaitKind::None) {
        s->kind = WaitKind::NextFrame;
        s->suspendedFrame = Time::frameCount();
    }
}

void World::FinishRoutine(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->finished) return;
    // A coroutine may be destroyed only while it is suspended. The caller that resumed it tests
    // stopRequested after the step and calls this again.
    if (s->running) {  // stopped from inside its own step: ends when that step suspends
        s->stopRequested = true;
        return;
    }
    s->finished = true;
    // Tells RunRoutines to sweep its list even if no routine ends in its own pass.
    stoppedOutside_ = true;
    s->condition = nullptr;
    if (s->owner) {
        auto& list = s->owner->routines_;
        list.erase(std::remove(list.begin(), list.end(), s), list.end());
    }
    if (s->root) {
        // Both handles are cleared before the destruction, so destructors of the routine's locals
        // that look at the state do not find a frame that is going away.
        auto root = s->root;
        s->root = {};
        s->current = {};
        try {
            root.destroy();  // runs the destructors of the routine's locals
        } catch (...) {
            ReportException("routine cleanup", s->owner);
        }
    }
}

void World::StopRoutines(Component* owner) {
    // FinishRoutine takes each state out of the owner's list, so the loop walks a copy, which also
    // keeps the states alive meanwhile.
    auto list = owner->routines_;
    for (auto& s : list) FinishRoutine(s);
}

bool World::Resumable(const RoutineState& s, bool endOfFrame) const {
    const int frame = Time::frameCount();
    // The one wait that can end in the frame it began; it is tested before the frame check for
    // that reason.
    if (s.kind == WaitKind::EndOfFrame) return endOfFrame;
    // Other waits last at least until the next frame: a routine suspended in frame 10 resumes in
    // frame 11 at the earliest, even if its time is already up.
    if (endOfFrame || frame <= s.suspendedFrame) return false;
    switch (s.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::ScaledSeconds:
            return Time::timeAsDouble() + 1e-6 >= s.wakeAt;
        case WaitKind::RealtimeSeconds:
            return Time::realtimeSinceStartupAsDouble() + 1e-6 >= s.wakeAt;
        case WaitKind::Until:
        case WaitKind::While: {
            // If the condition throws, `v` stays false: an Until goes on waiting, while a While
            // ends. A missing condition counts as true.
            bool v = false;
            Call("routine wait condition", s.owner, [&] { v = s.condition ? s.condition() : true; });
            return s.kind == WaitKind::Until ? v : !v;
        }
        case WaitKind::Routine: {
            // The awaited routine is held weakly, so a state that is gone counts as finished.
            auto a = s.awaited.lock();
            return !a || a->finished;
        }
        case WaitKind::EndOfFrame:
            return endOfFrame;
    }
    return false;
}

void World::RunRoutines(bool endOfFrame) {
    // Routines started during the pass lie beyond `n`; StartRoutine has already run their first
    // step.
    const std::size_t n = routines_.size();
    bool anyFinished = false;
    for (std::size_t i = 0; i < n; ++i) {
        // The list keeps every state alive until the sweep below, so a plain pointer is safe
        // even if a resumed routine starts others (which may move the list's storage).
        RoutineState* s = routines_[i].get();
        if (s->finished) {
            anyFinished = true;
            continue;
        }
        // Skips a routine whose step is still on the call stack, because resuming a coroutine that
        // is not suspended is undefined.
        if (s->running || !s->current) continue;
        if (!Resumable(*s, endOfFrame)) continue;
        if (s->finished) continue;  // its condition stopped it
        s->running = true;
        // Reset before the step, so a wait kind left from the last suspension is not taken for a
        // new one.
        s->kind = WaitKind::None;
        s->current.resume();
        s->running = false;
        if (!s->root || s->root.done() || s->failed || s->stopRequested) {
            FinishRoutine(routines_[i]);
            anyFinished = true;
        } else if (s->kind == WaitKind::None) {
            s->kind = WaitKind::NextFrame;
            s->suspendedFrame = Time::frameCount();
        }
    }
    if (anyFinished || stoppedOutside_) {
        routines_.erase(
            std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->finished; }),
            routines_.end());
        stoppedOutside_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::RunStarts() {
    // A Start may enable further components, which the next round picks up, so they too start
    // before this frame's Update. After 16 rounds the rest wait for the next frame.
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        // The batch runs from the spare list, and the spare's storage takes the next starts:
        // bodies coming into a fight for the first time start every frame, and neither list is
        // made again for them.
        std::vector<Handle<Component>> batch = std::move(startBatch_);
        batch.clear();
        batch.swap(pendingStart_);
        for (auto& h : batch) {
            Component* c = h.get();
            // A component disabled before its turn is dropped here without losing its Start:
            // started_ is still false, so CallEnable queues it again.
            if (!c || c->started_ || !c->enabledCalled_ || c->destroying()) continue;
            c->started_ = true;
            Call("Start", c, [&] { c->Start(); });
        }
        batch.clear();
        startBatch_ = std::move(batch);
    }
}

void World::Step(float unscaledSeconds) {
    Time::BeginFrame(unscaledSeconds);
    const float dt = Time::deltaTime();
    RunHooks(FramePhase::Input, dt);

    // Fixed steps run on scaled time, so a pause stops physics too.
    fixedAccumulator_ += dt;
    const float fdt = Time::fixedDeltaTime();
    int steps = 0;
    // Whole steps are taken and the rest is kept: a dt of 0.05 with steps of 0.02 runs two and
    // carries 0.01 over. The slack lets a step run when rounding leaves the sum just short, which
    // can make the rest slightly negative, so it is clamped to 0 below.
    while (fixedAccumulator_ + 1e-6f >= fdt && steps < 32) {
        fixedAccumulator_ -= fdt;
        ++steps;
        Time::BeginFixedStep();
        // The length is read once, so components enabled during the pass wait for a later one;
        // slots emptied meanwhile are skipped as null.
        const std::size_t n = frameList_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = frameList_[i];
            if (!c || !c->started_ || c->destroying_) continue;
            Call("FixedUpdate", c, [&] { c->FixedUpdate(); });
        }
        RunHooks(FramePhase::FixedStep, fdt);
        Time::EndFixedStep();
    }
    if (fixedAccumulator_ < 0.0f) fixedAccumulator_ = 0.0f;
    if (steps == 32) fixedAccumulator_ = 0.0f;  // far behind: drop the backlog rather than spiral

    // Loads come before starts, so the components of a scene finished here get Start and their
    // first Update in the same frame.
    ProcessLoads();
    RunStarts();
    {
        const std::size_t n = frameList_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = frameList_[i];
            // A component enabled during this pass has not started yet, so LateUpdate skips it as
            // well; its Start comes with a later RunStarts.
            if (!c || !c->started_ || c->destroying_) continue;
            Call("Update", c, [&] { c->Update(); });
        }
    }
    RunRoutines(false);
    RunHooks(FramePhase::AfterUpdate, dt);
    {
        const std::size_t n = frameList_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = frameList_[i];
            if (!c || !c->started_ || c->destroying_) continue;
            Call("LateUpdate", c, [&] { c->LateUpdate(); });
        }
    }
    RunHooks(FramePhase::AfterLateUpdate, dt);
    RunHooks(FramePhase::Render, dt);
    // Resumes routines waiting for the end of the frame, after the render hooks have run.
    RunRoutines(true);
    RunHooks(FramePhase::EndOfFrame, dt);
    // Destruction empties frame slots, so it comes before the list is compacted.
    DestroyPending();
    CompactFrameList();
}

void World::ApplicationPause(bool paused) {
    // Collected before the first call, because a callback may create or destroy objects and so
    // change the lists walked here.
    std::vector<Handle<Component>> all;
    for (auto& g : objects_)
        for (auto& c : g->components_)
            if (c->awoken_ && !c->destroying()) all.emplace_back(c.get());
    for (auto& h : all)
        if (h) Call("OnApplicationPause", h.get(), [&] { h->OnApplicationPause(paused); });
}

void World::Quit() {
    if (hasQuit_) return;
    quitting_ = true;
    // Every collected component still alive gets its quit call before the first object is torn
    // down, so these callbacks can still reach other objects.
    std::vector<Handle<Component>> all;
    for (auto& g : objects_)
        for (auto& c : g->components_)
            if (c->awoken_ && !c->destroying()) all.emplace_back(c.get());
    for (auto& h : all)
        if (h) Call("OnApplicationQuit", h.get(), [&] { h->OnApplicationQuit(); });
    for (auto& scene : scenes_)
        for (GameObject* g : std::vector<GameObject*>(scene->roots_))
            if (Handle<GameObject>(g)) DestroyNow(g);
    while (!objects_.empty()) DestroyNow(objects_.back().get());
    // Preferences changed this run are kept even if nobody saved them, as engines do on quit.
    if (Prefs::dirty()) Prefs::Save();
    // Keeps a second Quit from doing anything and tells the destructor that the objects are
    // already gone.
    hasQuit_ = true;
}

// ---------------------------------------------------------------------------------------------
// Scenes

bool World::BuildScene(const std::string& name, Scene& scene) {
    if (!sceneBuilder) {
        scene.loadError_ = "no scene loader is installed";
        return false;
    }
    std::string error;
    bool ok = false;
    // A loader that throws leaves `ok` false, so it counts as a failed build. What it had already
    // made stays in the scene; ProcessLoads discards it.
    Call("scene loader", nullptr, [&] { ok = sceneBuilder(name, scene, error); });
    if (!ok) scene.loadError_ = error.empty() ? "the scene could not be built" : error;
    return ok;
}

std::shared_ptr<AsyncOperation> World::BeginLoad(const std::string& name, LoadSceneMode mode) {
    // With a locator, its answer decides; without one, an installed builder is enough and a wrong
    // name shows up only when the scene is built.
    if ((sceneLocator && !sceneLocator(name)) || (!sceneLocator && !sceneBuilder)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no such scene in the content");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // At least one frame, and the work is done in ProcessLoads, so the caller gets the operation
    // back before it completes and can attach to it.
    int frames = std::max(1, SceneManager::loadFrames);
    loads_.push_back({op, name, mode, frames, nullptr});
    return op;
}

std::shared_ptr<AsyncOperation> World::BeginUnload(Scene* scene) {
    if (!scene) return nullptr;
    if (scene == scenes_.front().get()) {
        Log::Error("The start-up scene '" + scene->name() + "' cannot be unloaded");
        return nullptr;
    }
    if (scene->unloading_) return nullptr;
    // A second request for the same scene returns null instead of queueing it twice.
    scene->unloading_ = true;
    auto op = std::make_shared<AsyncOperation>();
    loads_.push_back({op, scene->name(), LoadSceneMode::Additive, 1, scene});
    return op;
}

void World::RemoveScene(Scene* scene) {
    for (GameObject* g : std::vector<GameObject*>(scene->roots_))
        if (Handle<GameObject>(g)) DestroyNow(g);
    // Objects moved into this scene by reparenting are gone with their roots above.
    scene->loaded_ = false;
    // Done before the event, so listeners do not find the removed scene active. The scene itself
    // is freed after the event, so they can still read it.
    if (activeScene_ == scene) activeScene_ = scenes_.front().get();
    SceneManager::sceneUnloaded.Invoke(scene);
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; }),
                  scenes_.end());
}

void World::DiscardScene(Scene* scene) {
    // A scene that never finished loading: its objects go, and nobody hears of an unload.
    for (GameObject* g : std::vector<GameObject*>(scene->roots_))
        if (Handle<GameObject>(g)) DestroyNow(g);
    if (activeScene_ == scene) activeScene_ = scenes_.front().get();
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == scene; }),
                  scenes_.end());
}

void World::ProcessLoads() {
    if (loads_.empty()) return;
    // The queue is taken out first: callbacks below may begin new loads, which go into the empty
    // loads_ and are handled in a later frame.
    auto current = std::move(loads_);
    loads_.clear();
    std::vector<PendingLoad> keep;
    for (auto& l : current) {
        l.framesLeft -= 1;
        int total = std::max(1, SceneManager::loadFrames);
        if (l.framesLeft > 0) {
            // Waiting covers progress up to 0.9: with loadFrames at 3, the passes give 0.3, then
            // 0.6, and the third finishes at 1.
            l.op->progress_ = 0.9f * (1.0f - static_cast<float>(l.framesLeft) / static_cast<float>(total));
            keep.push_back(std::move(l));
            continue;
        }
        if (l.unloadScene) {
            RemoveScene(l.unloadScene);
        } else {
            if (l.mode == LoadSceneMode::Single) {
                // RemoveScene erases from scenes_, so the scenes are listed first. Index 0, the
                // start-up scene, stays.
                std::vector<Scene*> others;
                for (std::size_t i = 1; i < scenes_.size(); ++i) others.push_back(scenes_[i].get());
                for (Scene* s : others) RemoveScene(s);
            }
            Scene* s = NewScene(l.name);
            if (BuildScene(l.name, *s)) {
                s->loaded_ = true;
                SceneManager::sceneLoaded.Invoke(s, l.mode);
            } else {
                l.op->error_ = s->loadError_;
                Log::Error("Scene '" + l.name + "' failed to load: " + s->loadError_);
                DiscardScene(s);
            }
        }
        l.op->progress_ = 1.0f;
        // Set for failures too; error_ tells them apart, and it is filled in before `completed` is
        // invoked.
        l.op->done_ = true;
        auto op = l.op;
        Call("scene operation completed", nullptr, [&] { op->completed.Invoke(op.get()); });
    }
    // Loads still waiting go back behind those that callbacks queued during this pass.
    for (auto& l : keep) loads_.push_back(std::move(l));
}

}  // namespace engine
