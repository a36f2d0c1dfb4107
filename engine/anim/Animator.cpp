/*
 * Runs a controller's state machine and poses child transforms from it. Ensure compiles the
 * controller into an index-based form, and Tick does the frame's work in a fixed order: bind the
 * parts, advance the current and incoming states and fire their events, finish or start a
 * cross-fade, then sum the weighted clips and write the pose. current_ is the state being played
 * or faded out and next_ the one fading in, a negative state meaning none. values_ runs parallel
 * to the compiled parameters, and parts_ and partHandles_ to the compiled part names.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// A body part's pose: rotation about x, y, z (degrees), then position x, y, z, in the order of
// ClipProperty, so a channel adds straight into slot * kPoseFloats + property.
constexpr int kPoseFloats = 6;

// The controller as the animator runs it: names resolved to hashes and indices, clips found,
// every channel pointed at its body-part slot. Shared by all animators of one controller.
struct CompiledController {
    struct Param {
        int hash;
        AnimatorParameterType type;
        float f;
        int i;
        bool b;
    };
    struct Condition {
        int param;  // -1: names no parameter; never holds
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int target;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime, duration, offset;
        bool toSelf;
    };
    // targets has one entry per channel of the clip, in the clip's channel order, and Accumulate
    // indexes both together, so a clip's channels must not change once it is compiled in.
    struct Motion {
        std::shared_ptr<const AnimationClip> clip;  // null: a missing clip, poses nothing
        std::vector<int> targets;                   // per channel: its part's slot * 6 + property
        float threshold, speed;
        int speedParam;
        int order;  // its place in the content's list
    };
    struct State {
        std::string name;
        int hash;
        std::vector<Motion> motions;  // sorted by threshold
        int blendParam;
        float speed;
        int speedParam;
        bool loop;
        std::vector<AnimationEvent> events;
        std::vector<Transition> transitions;
    };
    std::vector<Param> params;
    std::vector<State> states;
    std::vector<Transition> anyState;
    std::vector<std::string> parts;
    int defaultState = 0;
};

namespace {

// The pose every animator sums into and writes from: one run of memory that stays warm, not
// one cold list per animator. Nothing runs between filling and using it up.
std::vector<float>& PoseScratch() {
    static std::vector<float> scratch;
    return scratch;
}

int ParamIndex(const CompiledController& c, const std::string& name) {
    const int h = Animator::StringToHash(name);
    for (std::size_t i = 0; i < c.params.size(); ++i)
        if (c.params[i].hash == h) return static_cast<int>(i);
    return -1;
}

// Turns names into indices. Parameters go first, because conditions, speeds and blend trees look
// them up through ParamIndex in the form being built. Unknown states, clips, and condition or
// blend parameters are logged with the owner's name, and compiling goes on so that the rest still
// plays.
std::shared_ptr<const CompiledController> Compile(const AnimatorController& src, const std::string& owner) {
    auto c = std::make_shared<CompiledController>();
    for (const auto& p : src.parameters)
        c->params.push_back(
            {Animator::StringToHash(p.name), p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    auto stateIndex = [&](const std::string& name) {
        for (std::size_t i = 0; i < src.states.size(); ++i)
            if (src.states[i].name == name) return static_cast<int>(i);
        return -1;
    };
    // Gives each distinct part name the next free slot. With slot 2 and PositionY, whose value is
    // 4, the channel's target is 2 * 6 + 4 = 16.
    auto slotOf = [&](const std::string& part) {
        auto it = std::find(c->parts.begin(), c->parts.end(), part);
        if (it != c->parts.end()) return static_cast<int>(it - c->parts.begin());
        c->parts.push_back(part);
        return static_cast<int>(c->parts.size() - 1);
    };
    auto transitions = [&](const std::vector<AnimatorTransition>& list, const std::string& from) {
        std::vector<CompiledController::Transition> out;
        for (const auto& t : list) {
            const int target = stateIndex(t.to);
            if (target < 0) {
                Log::Error("[Animator] " + owner + ": a transition from " + from +
                           " goes to the unknown state '" + t.to + "'");
                continue;
            }
            CompiledController::Transition ct{target,     {},       t.hasExitTime,        t.exitTime,
                                              t.duration, t.offset, t.canTransitionToSelf};
            for (const auto& cond : t.conditions) {
                const int pi = ParamIndex(*c, cond.parameter);
                if (pi < 0)
                    Log::Error("[Animator] " + owner + ": a transition from " + from +
                               " reads the unknown parameter '" + cond.parameter + "'");
                // Kept as -1 even when unknown: the transition then never fires, whereas dropping
                // the condition would let it fire on fewer tests than authored.
                ct.conditions.push_back({pi, cond.mode, cond.threshold});
            }
            out.push_back(std::move(ct));
        }
        return out;
    };
    auto motion = [&](const std::string& clipName, float threshold, float speed,
                      const std::string& speedParam, int order, const std::string& state) {
        CompiledController::Motion m{AnimationClipLibrary::Find(clipName),
                                     {},
                                     threshold,
                                     speed,
                                     speedParam.empty() ? -1 : ParamIndex(*c, speedParam),
                                     order};
        if (!m.clip)
            Log::Error("[Animator] " + owner + ": state '" + state + "' plays the unknown clip '" + clipName +
                       "'");
        else
            for (const auto& ch : m.clip->channels)
                m.targets.push_back(slotOf(ch.part) * kPoseFloats + static_cast<int>(ch.property));
        return m;
    };

    for (const auto& s : src.states) {
        CompiledController::State cs{
            s.name,  Animator::StringToHash(s.name),
            {},      -1,
            s.speed, s.speedParameter.empty() ? -1 : ParamIndex(*c, s.speedParameter),
            true,    s.events,
            {}};
        if (s.blendTree.empty()) {
            cs.motions.push_back(motion(s.clip, 0.0f, 1.0f, "", 0, s.name));
        } else {
            cs.blendParam = ParamIndex(*c, s.blendParameter);
            if (cs.blendParam < 0)
                Log::Error("[Animator] " + owner + ": the blend tree of '" + s.name +
                           "' follows the unknown parameter '" + s.blendParameter + "'");
            for (std::size_t i = 0; i < s.blendTree.size(); ++i) {
                const auto& b = s.blendTree[i];
                cs.motions.push_back(
                    motion(b.clip, b.threshold, b.speed, b.speedParameter, static_cast<int>(i), s.name));
            }
            // BlendOf searches neighbouring pairs and needs rising thresholds. The stable sort
            // keeps equal ones as listed, and order still remembers each motion's place in the
            // content.
            std::stable_sort(cs.motions.begin(), cs.motions.end(),
                             [](const auto& a, const auto& b) { return a.threshold < b.threshold; });
        }
        // The state loops if its clips do; their events are the state's, once each.
        for (const auto& m : cs.motions) {
            if (!m.clip) continue;
            // One clip that does not loop makes the whole state one-shot; a missing clip has no
            // say.
            cs.loop = cs.loop && m.clip->loop;
            for (const auto& e : m.clip->events) {
                // Sameness is time and function name only, so of two Step events at 0.5 with
                // different parameters the first listed stays, the state's own before any clip's.
                const bool dup =
                    std::any_of(cs.events.begin(), cs.events.end(), [&](const AnimationEvent& x) {
                        return x.time == e.time && x.functionName == e.functionName;
                    });
                if (!dup) cs.events.push_back(e);
            }
        }
        c->states.push_back(std::move(cs));
    }
    for (std::size_t i = 0; i < src.states.size(); ++i)
        c->states[i].transitions = transitions(src.states[i].transitions, "'" + src.states[i].name + "'");
    c->anyState = transitions(src.anyStateTransitions, "any state");
    if (!src.defaultState.empty()) {
        c->defaultState = stateIndex(src.defaultState);
        if (c->defaultState < 0) {
            Log::Error("[Animator] " + owner + ": the default state '" + src.defaultState +
                       "' does not exist");
            c->defaultState = 0;
        }
    }
    if (c->states.empty()) c->defaultState = -1;
    return c;
}

// One compiled form per controller asset, however many animators play it.
std::shared_ptr<const CompiledController> CompiledFor(const std::shared_ptr<const AnimatorController>& ctrl,
                                                      const std::string& owner) {
    // Entries hold the controller weakly and the compiled form strongly, so a controller can die
    // while cached; its entry goes the next time a scan reaches it.
    static std::vector<
        std::pair<std::weak_ptr<const AnimatorController>, std::shared_ptr<const CompiledController>>>
        cache;
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->first.expired()) {
            it = cache.erase(it);
            continue;
        }
        // Equal ownership both ways means the same control block, a test that a new controller at
        // a freed one's address would not pass.
        if (!it->first.owner_before(ctrl) && !ctrl.owner_before(it->first) &&
            it->first.lock().get() == ctrl.get())
            return it->second;
        ++it;
    }
    auto compiled = Compile(*ctrl, owner);
    cache.emplace_back(ctrl, compiled);
    return compiled;
}

}  // namespace

// 32-bit FNV-1a. Unsigned arithmetic makes the overflow wrap, and unsigned char keeps bytes above
// 127 from being sign-extended. The result may be negative as an int, so a negative id is as valid
// as any other.
int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : name) {
        h ^= ch;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

Animator::Animator() = default;
Animator::~Animator() = default;

// The first enable leaves parameters set beforehand alone; a later one starts over from the
// defaults unless keepAnimatorStateOnDisable is set. OnDisable itself resets nothing, which is
// what lets the state be kept.
void Animator::OnEnable() {
    if (World* w = World::Current(); w && !w->quitting()) InstallAnimation(*w).Add(this);
    if (wasEnabled_ && !keepAnimatorStateOnDisable && compiled_) ResetToDefaults();
    wasEnabled_ = true;
}

void Animator::OnDisable() {
    if (AnimatorSystem* s = AnimatorSystem::Find()) s->Remove(this);
}

// Compiles lazily, and again whenever a different controller has been assigned, which also
// discards the parameter values and the playing state. Returns false when there is no controller
// or it has no states.
bool Animator::Ensure() {
    if (controller.get() != compiledFrom_) {
        compiledFrom_ = controller.get();
        compiled_ = controller ? CompiledFor(controller, gameObject() ? gameObject()->name() : "?") : nullptr;
        partsBound_ = false;
        ResetToDefaults();
    }
    return compiled_ && !compiled_->states.empty();
}

void Animator::Rebind() {
    compiledFrom_ = nullptr;
    if (controller) {
        // The asset may have been edited: compile it afresh rather than take the shared form.
        compiled_ = Compile(*controller, gameObject() ? gameObject()->name() : "?");
        // The fresh form stays with this animator and does not enter the shared cache, so others
        // with the same controller keep theirs. Setting compiledFrom_ stops Ensure from swapping
        // the shared form back in.
        compiledFrom_ = controller.get();
        ResetToDefaults();
    }
    partsBound_ = false;
}

void Animator::ResetToDefaults() {
    values_.clear();
    current_ = Playing{};
    next_ = Playing{};
    fadeElapsed_ = fadeDuration_ = 0.0f;
    if (!compiled_) return;
    for (const auto& p : compiled_->params) values_.push_back(Value{p.f, p.i, p.b, 0.0f});
    current_.state = compiled_->defaultState;
    // Marks a state just entered, so that an event exactly at its start time still fires.
    current_.fresh = true;
}

// Finds each part by a depth-first search, a child's whole subtree before its next sibling, so the
// first match in that order wins when names repeat. A part not found still gets an entry, with an
// empty handle, because slots must match the compiled list.
void Animator::BindParts() {
    partsBound_ = true;
    std::vector<Part> old = std::move(parts_);
    std::vector<Handle<Transform>> oldHandles = std::move(partHandles_);
    parts_.clear();
    partHandles_.clear();
    Transform* root = transform();
    std::function<Transform*(Transform*, const std::string&)> find =
        [&](Transform* t, const std::string& name) -> Transform* {
        for (Transform* child : t->children()) {
            if (child->name() == name) return child;
            if (Transform* deeper = find(child, name)) return deeper;
        }
        return nullptr;
    };
    for (const std::string& name : compiled_->parts) {
        Part part;
        Transform* t = name.empty() ? root : find(root, name);
        if (t) {
            // A part seen before keeps its rest pose: it may be posed by now.
            auto seen = std::find_if(oldHandles.begin(), oldHandles.end(),
                                     [t](const Handle<Transform>& h) { return h.get() == t; });
            const Part* before = seen != oldHandles.end()
                                     ? &old[static_cast<std::size_t>(seen - oldHandles.begin())]
                                     : nullptr;
            part.restPosition = before ? before->restPosition : t->localPosition();
            part.restRotation = before ? before->restRotation : t->localRotation();
        }
        parts_.push_back(part);
        partHandles_.emplace_back(t);
    }
    // A value the destroyed count will not reach, so the next ApplyPose is sure to refresh the
    // live pointers.
    partsCheckedAt_ = ~std::uint64_t{0};
}

// Ensure runs here so that parameters can be set before the first Tick. -1 means an unknown id;
// the setters then do nothing and the getters return 0 or false.
int Animator::FindParameter(int id) const {
    const_cast<Animator*>(this)->Ensure();
    if (!compiled_) return -1;
    for (std::size_t i = 0; i < compiled_->params.size(); ++i)
        if (compiled_->params[i].hash == id) return static_cast<int>(i);
    return -1;
}

bool Animator::HasParameter(int id) const { return FindParameter(id) >= 0; }

void Animator::SetFloat(int id, float value) {
    const int i = FindParameter(id);
    if (i < 0) return;
    values_[static_cast<std::size_t>(i)].f = value;
    values_[static_cast<std::size_t>(i)].velocity = 0.0f;
}

// The velocity is kept between calls. From 0 at rest toward 1 with dampTime 0.2 and deltaTime 0.1,
// omega is 10, decay e^-1 = 0.368, change -1 and temp -1, so the value becomes 1 - 2 * 0.368 =
// 0.264 and the velocity 3.68. A dampTime of zero jumps to the target; otherwise a deltaTime of
// zero changes nothing.
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    const int i = FindParameter(id);
    if (i < 0) return;
    Value& v = values_[static_cast<std::size_t>(i)];
    if (dampTime <= 0.0f) {
        v.f = value;
        v.velocity = 0.0f;
        return;
    }
    if (deltaTime <= 0.0f) return;
    // A critically damped spring stepped exactly: x(t) = target + (c + (v0 + w c) t) e^(-w t).
    const float omega = 2.0f / dampTime;
    const float decay = std::exp(-omega * deltaTime);
    const float change = v.f - value;
    const float temp = (v.velocity + omega * change) * deltaTime;
    v.velocity = (v.velocity - omega * temp) * decay;
    v.f = value + (change + temp) * decay;
}

float Animator::GetFloat(int id) const {
    const int i = FindParameter(id);
    return i < 0 ? 0.0f : values_[static_cast<std::size_t>(i)].f;
}

void Animator::SetInteger(int id, int value) {
    const int i = FindParameter(id);
    if (i >= 0) values_[static_cast<std::size_t>(i)].i = value;
}

int Animator::GetInteger(int id) const {
    const int i = FindParameter(id);
    return i < 0 ? 0 : values_[static_cast<std::size_t>(i)].i;
}

void Animator::SetBool(int id, bool value) {
    const int i = FindParameter(id);
    if (i >= 0) values_[static_cast<std::size_t>(i)].b = value;
}

bool Animator::GetBool(int id) const {
    const int i = FindParameter(id);
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

void Animator::SetTrigger(int id) { SetBool(id, true); }
void Animator::ResetTrigger(int id) { SetBool(id, false); }

void Animator::Play(std::string_view stateName, float normalizedTime) {
    Play(StringToHash(stateName), normalizedTime);
}

void Animator::Play(int stateHash, float normalizedTime) {
    if (!Ensure()) return;
    for (std::size_t i = 0; i < compiled_->states.size(); ++i)
        if (compiled_->states[i].hash == stateHash) {
            // Time and previous time start equal and the fresh mark is set, so the next advance
            // fires an event lying exactly at normalizedTime. Clearing next_ drops any cross-fade.
            current_ = Playing{static_cast<int>(i), normalizedTime, normalizedTime, true};
            next_ = Playing{};
            return;
        }
    Log::Warning("[Animator] " + name() + ": Play: no such state");
}

const std::string& Animator::GetCurrentStateName() const {
    static const std::string none;
    const_cast<Animator*>(this)->Ensure();
    return compiled_ && current_.state >= 0 ? compiled_->states[static_cast<std::size_t>(current_.state)].name
                                            : none;
}

const std::string& Animator::GetNextStateName() const {
    static const std::string none;
    return compiled_ && next_.state >= 0 ? compiled_->states[static_cast<std::size_t>(next_.state)].name
                                         : none;
}

bool Animator::HasState(std::string_view stateName) const {
    const_cast<Animator*>(this)->Ensure();
    if (!compiled_) return false;
    const int h = StringToHash(stateName);
    return std::any_of(compiled_->states.begin(), compiled_->states.end(),
                       [h](const auto& s) { return s.hash == h; });
}

// Picks at most two neighbouring motions. With thresholds 0, 2 and 6 and a parameter of 3, the
// pair is 2 and 6 and t = (3 - 2) / 4 = 0.25, so first is 1, w0 0.75 and w1 0.25. Values outside
// the range take the end motion alone.
Animator::Blend Animator::BlendOf(int state) const {
    const auto& s = compiled_->states[static_cast<std::size_t>(state)];
    Blend b;
    const std::size_t n = s.motions.size();
    if (n <= 1 || s.blendParam < 0) return b;
    const float x = values_[static_cast<std::size_t>(s.blendParam)].f;
    if (x <= s.motions.front().threshold) return b;
    if (x >= s.motions.back().threshold) {
        b.first = static_cast<int>(n - 1);
        return b;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float lo = s.motions[i].threshold, hi = s.motions[i + 1].threshold;
        if (x >= lo && x <= hi) {
            const float t = hi > lo ? (x - lo) / (hi - lo) : 0.0f;
            b.first = static_cast<int>(i);
            b.w0 = 1.0f - t;
            b.w1 = t;
            return b;
        }
    }
    // Only a value that is no number gets here: no motion weighs anything.
    b.w0 = 0.0f;
    return b;
}

// Weights come back in the content's order, not the sorted one. Children listed with thresholds 5
// and 0 and a parameter of 1 sort to 0, 5 with weights 0.8 and 0.2, and are returned as 0.2, 0.8.
std::vector<float> Animator::GetCurrentBlendWeights() const {
    const_cast<Animator*>(this)->Ensure();
    if (!compiled_ || current_.state < 0) return {};
    const auto& s = compiled_->states[static_cast<std::size_t>(current_.state)];
    std::vector<float> out(s.motions.size(), 0.0f);
    if (out.empty()) return out;
    const Blend b = BlendOf(current_.state);
    const auto first = static_cast<std::size_t>(b.first);
    out[static_cast<std::size_t>(s.motions[first].order)] = b.w0;
    if (first + 1 < s.motions.size()) out[static_cast<std::size_t>(s.motions[first + 1].order)] = b.w1;
    return out;
}

// Normalised time per second of a state: its speed over the weighted length of its clips.
float Animator::StateRate(int state) const {
    // Two clips of 1 s and 0.5 s at equal weight give a length of 0.75 s, so a rate of 1.33 per
    // second at speed 1. Blended clips share this one normalised time and so stay in step.
    const auto& s = compiled_->states[static_cast<std::size_t>(state)];
    float mul = s.speed;
    if (s.speedParam >= 0) mul *= values_[static_cast<std::size_t>(s.speedParam)].f;
    float length = 0.0f, weight = 0.0f;
    auto add = [&](std::size_t i, float w) {
        if (w <= 0.0f || i >= s.motions.size()) return;
        const auto& m = s.motions[i];
        float childSpeed = m.speed;
        if (m.speedParam >= 0) childSpeed *= values_[static_cast<std::size_t>(m.speedParam)].f;
        // A child that stands still or runs backwards is left out of both sums, which also avoids
        // dividing by zero. If none is left the rate is 0 and the state stands still.
        if (childSpeed <= 0.0f) return;
        length += w * (m.clip ? m.clip->length : 1.0f) / childSpeed;
        weight += w;
    };
    const Blend b = BlendOf(state);
    add(static_cast<std::size_t>(b.first), b.w0);
    add(static_cast<std::size_t>(b.first) + 1, b.w1);
    if (length <= 0.0f || weight <= 0.0f) return 0.0f;
    return mul * weight / length;
}

// The window is from < time <= to, so an event on a frame boundary fires in one frame only; just a
// fresh state includes from itself. Time running backwards fires nothing.
void Animator::FireEvents(const Playing& p, float from, float to) {
    const auto& s = compiled_->states[static_cast<std::size_t>(p.state)];
    if (s.events.empty() || to < from) return;
    GameObject* self = gameObject();
    if (!self) return;
    // Each pass over an event's time fires it once, however far the frame jumped, in the
    // order the passes happened. A handler may tick an animator again: each nesting level has a
    // list of its own, shared by every animator and kept, so that a fighter's first attack
    // allocates nothing.
    static std::deque<std::vector<Due>> levels;
    static std::size_t depth = 0;
    if (levels.size() <= depth) levels.emplace_back();
    std::vector<Due>& due = levels[depth];
    struct Level {
        std::size_t& depth;
        ~Level() { --depth; }
    } level{++depth};
    due.clear();
    for (const AnimationEvent& e : s.events) {
        if (s.loop) {
            // Passes at e.time + k inside (from, to], and at `from` itself on a fresh start.
            float k = std::floor(from - e.time);
            // k is the pass number. For an event at 0.25 and a frame from 0.9 to 1.3, floor(0.65)
            // is 0, so k becomes 1 and the event is due at 1.25. On a fresh start at exactly 0.25,
            // k stays 0 and the event is due at once.
            if (!(p.fresh && from - e.time == k)) k += 1.0f;
            for (int n = 0; n < 16 && e.time + k <= to; ++n, k += 1.0f) due.push_back({e.time + k, &e});
        } else if ((p.fresh ? from <= e.time : from < e.time) && to >= e.time) {
            due.push_back({e.time, &e});
        }
    }
    // In order of time, equal times as listed: an insertion sort, as std::stable_sort would
    // borrow heap memory (a frame has a few events due at most).
    for (std::size_t i = 1; i < due.size(); ++i)
        for (std::size_t j = i; j > 0 && due[j].at < due[j - 1].at; --j) std::swap(due[j], due[j - 1]);
    for (const Due& d : due) AnimationEvents::Dispatch(*self, *d.event);
}

void Animator::Advance(Playing& p, float dt) {
    p.prev = p.time;
    p.time += dt * StateRate(p.state);
    // Handlers may call Play, which overwrites the Playing that p refers to. The fresh mark is
    // therefore cleared before the events go out, or clearing it would wipe the new state's mark,
    // and the copy keeps the state and window steady for FireEvents.
    const Playing snapshot = p;
    p.fresh = false;
    FireEvents(snapshot, snapshot.prev, snapshot.time);
}

// Any-state transitions come before the state's own and can interrupt a cross-fade. In each list
// the first ready one wins, and at most one fires per call.
bool Animator::TryTransitions() {
    auto ready = [this](const CompiledController::Transition& t) {
        if (t.conditions.empty() && !t.hasExitTime) return false;  // would fire every frame
        for (const auto& c : t.conditions) {
            if (c.param < 0) return false;
            const Value& v = values_[static_cast<std::size_t>(c.param)];
            const auto type = compiled_->params[static_cast<std::size_t>(c.param)].type;
            const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
            bool ok = false;
            switch (c.mode) {
                case AnimatorConditionMode::If:
                case AnimatorConditionMode::Trigger:
                    ok = v.b;
                    break;
                case AnimatorConditionMode::IfNot:
                    ok = !v.b;
                    break;
                case AnimatorConditionMode::Greater:
                    ok = x > c.threshold;
                    break;
                case AnimatorConditionMode::Less:
                    ok = x < c.threshold;
                    break;
                case AnimatorConditionMode::Equals:
                    ok = x == c.threshold;
                    break;
                case AnimatorConditionMode::NotEqual:
                    ok = x != c.threshold;
                    break;
            }
            if (!ok) return false;
        }
        if (t.hasExitTime) {
            // With exitTime 0.75, a frame from 1.7 to 1.8 goes from floor(0.95) = 0 to floor(1.05)
            // = 1 and passes; if the transition is not taken in that frame, the next chance comes
            // a loop later. For a state that does not loop, or an exitTime of 1 or more, it is
            // enough that the time has been reached.
            const bool loop = compiled_->states[static_cast<std::size_t>(current_.state)].loop;
            if (t.exitTime < 1.0f && loop) {
                // Comes round every loop: the frame that passes exitTime + k.
                if (std::floor(current_.time - t.exitTime) <= std::floor(current_.prev - t.exitTime))
                    return false;
            } else if (current_.time < t.exitTime) {
                return false;
            }
        }
        return true;
    };
    auto fire = [this](const CompiledController::Transition& t) {
        // The ready test has refused any condition with param -1, so the index is valid. Triggers
        // are used up only here, so one whose transition is not yet ready stays set.
        for (const auto& c : t.conditions)
            if (compiled_->params[static_cast<std::size_t>(c.param)].type == AnimatorParameterType::Trigger)
                values_[static_cast<std::size_t>(c.param)].b = false;  // used up
        StartTransition(t.target, t.duration, t.offset);
    };
    // An any-state condition may stay true for many frames. Comparing with the state being
    // entered, not the one being left, keeps the fade from restarting each frame unless toSelf
    // allows it.
    const int heading = next_.state >= 0 ? next_.state : current_.state;
    for (const auto& t : compiled_->anyState) {
        if (t.target == heading && !t.toSelf) continue;
        if (ready(t)) {
            fire(t);
            return true;
        }
    }
    if (next_.state >= 0) return false;  // a cross-fade is not cut short by the state's own transitions
    for (const auto& t : compiled_->states[static_cast<std::size_t>(current_.state)].transitions)
        if (ready(t)) {
            fire(t);
            return true;
        }
    return false;
}

// Only two states can be blended, so interrupting a fade drops one: at 0.25 s into a 0.4 s fade
// the incoming state is past half and becomes the one faded from, while at 0.1 s it is discarded
// and current_ stays.
void Animator::StartTransition(int target, float duration, float offset) {
    if (next_.state >= 0 && fadeDuration_ > 0.0f && fadeElapsed_ >= 0.5f * fadeDuration_) current_ = next_;
    next_ = Playing{};
    const Playing entering{target, offset, offset, true};
    if (duration <= 0.0f) {
        current_ = entering;
        fadeElapsed_ = fadeDuration_ = 0.0f;
        return;
    }
    next_ = entering;
    fadeElapsed_ = 0.0f;
    fadeDuration_ = duration;
}

// Adds to the shared pose buffer, which ApplyPose must have sized and zeroed first. Angles are
// summed as degrees and turned into a quaternion afterwards. A missing clip's share is not
// redistributed, so the part moves toward its rest pose by that much.
void Animator::Accumulate(const Playing& p, float weight) {
    if (weight <= 0.0f || p.state < 0) return;
    const auto& s = compiled_->states[static_cast<std::size_t>(p.state)];
    if (s.motions.empty()) return;
    const Blend b = BlendOf(p.state);
    float* pose = PoseScratch().data();
    auto add = [&](std::size_t mi, float share) {
        const float w = weight * share;
        if (w <= 0.0f || mi >= s.motions.size()) return;
        const auto& m = s.motions[mi];
        if (!m.clip) return;
        const AnimationClip& clip = *m.clip;
        for (std::size_t ci = 0; ci < clip.channels.size(); ++ci)
            pose[m.targets[ci]] += clip.Sample(clip.channels[ci], p.time) * w;
    };
    add(static_cast<std::size_t>(b.first), b.w0);
    add(static_cast<std::size_t>(b.first) + 1, b.w1);
}

namespace {
// EulerToQuat (z, then x, then y) without the turns about axes the pose leaves alone: a zero
// angle is the identity, which multiplies out to the very same numbers.
glm::quat PoseRotation(float x, float y, float z) {
    constexpr float kDegToRad = 0.017453292519943295f;
    const int turned = (x != 0.0f) + (y != 0.0f) + (z != 0.0f);
    if (turned == 0) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (turned > 1) return EulerToQuat(glm::vec3(x, y, z));
    if (x != 0.0f) return glm::normalize(glm::angleAxis(x * kDegToRad, glm::vec3(1, 0, 0)));
    if (y != 0.0f) return glm::normalize(glm::angleAxis(y * kDegToRad, glm::vec3(0, 1, 0)));
    return glm::normalize(glm::angleAxis(z * kDegToRad, glm::vec3(0, 0, 1)));
}
}  // namespace

void Animator::ApplyPose() {
    std::vector<float>& scratch = PoseScratch();
    if (scratch.size() < parts_.size() * kPoseFloats) scratch.resize(parts_.size() * kPoseFloats);
    std::fill_n(scratch.begin(), parts_.size() * kPoseFloats, 0.0f);
    const float fade =
        next_.state >= 0 && fadeDuration_ > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 0.0f;
    Accumulate(current_, 1.0f - fade);
    if (next_.state >= 0) Accumulate(next_, fade);
    // Each handle is a look-up in memory of its own, cold by now: read them only when something
    // may have gone since the last frame.
    if (const std::uint64_t destroyed = Object::destroyedCount(); destroyed != partsCheckedAt_) {
        for (std::size_t i = 0; i < parts_.size(); ++i) parts_[i].live = partHandles_[i].get();
        partsCheckedAt_ = destroyed;
    }
    const float* pose = scratch.data();
    for (std::size_t i = 0; i < parts_.size(); ++i, pose += kPoseFloats) {
        Part& part = parts_[i];
        Transform* t = part.live;
        if (!t) continue;
        const glm::vec3 position = part.restPosition + glm::vec3(pose[3], pose[4], pose[5]);
        const glm::quat rotation = part.restRotation * PoseRotation(pose[0], pose[1], pose[2]);
        // Something else (a tween, a script) may have moved the part since: then it is posed again.
        const bool same = part.written && t->localPosition() == part.wrotePosition &&
                          t->localRotation() == part.heldRotation;
        // Position and rotation are written separately, each only when it changed or something
        // else moved the part, so a still pose calls no transform setter.
        if (same && position == part.wrotePosition && rotation == part.wroteRotation) continue;
        if (!same || position != part.wrotePosition) t->localPosition(position);
        if (!same || rotation != part.wroteRotation) t->localRotation(rotation);
        part.written = true;
        part.wrotePosition = position;
        part.wroteRotation = rotation;
        // Read back because the transform may hold a slightly different quaternion than was
        // written; comparing with the held one keeps that difference from looking like an outside
        // move.
        part.heldRotation = t->localRotation();
    }
}

// Stages belong in rising order: 1 reads members that 0 fetched, and the last reads the parts that
// 1 fetched. They are hints to the processor and change no state.
void Animator::Prefetch(int stage) const {
    switch (stage) {
        case 0:
            __builtin_prefetch(this);
            __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
            __builtin_prefetch(reinterpret_cast<const char*>(this) + 128);
            break;
        case 1:
            __builtin_prefetch(values_.data());
            // Every line of the parts: each part spans more than one.
            if (!parts_.empty()) {
                const char* at = reinterpret_cast<const char*>(parts_.data());
                const char* end = reinterpret_cast<const char*>(parts_.data() + parts_.size());
                for (; at < end; at += 64) __builtin_prefetch(at);
                // The parts may not start on a line boundary, so steps of 64 can miss the last
                // line: 100 bytes starting 48 into a line are touched at 48 and 112, while the
                // last byte, at 147, lies in a third line.
                __builtin_prefetch(end - 1);
            }
            break;
        default:
            if (partsCheckedAt_ != Object::destroyedCount()) break;  // `live` may name a gone part
            for (const Part& p : parts_)
                if (p.live) p.live->PrefetchLocal();
            break;
    }
}

void Animator::Tick(float deltaTime) {
    if (!Ensure() || current_.state < 0) return;
    // Done before the pause check, so that the rest pose is taken on the first Tick even at speed
    // 0.
    if (!partsBound_) BindParts();
    const float dt = deltaTime * speed;
    if (dt <= 0.0f) return;  // paused: the pose stays as it is
    Advance(current_, dt);
    // Tested after current_ has advanced, since its event handlers may have called Play and
    // cleared next_.
    if (next_.state >= 0) {
        Advance(next_, dt);
        // The fade runs on the speed-scaled time, so at speed 2 a 0.4 s fade lasts 0.2 s.
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) {
            current_ = next_;
            next_ = Playing{};
            fadeElapsed_ = fadeDuration_ = 0.0f;
        }
    }
    if (current_.state >= 0) TryTransitions();
    ApplyPose();
}

}  // namespace engine
