#pragma once
// Plays an AnimatorController on its object: parameters addressed by hashed names, states and
// their transitions, cross-fades, 1D blend trees, animation events, and the resulting pose
// written into the object's child transforms by name (see AnimationClip).
//
// Animators advance once a frame in the after-update phase (AnimatorSystem), after every
// script's Update and the routines, before LateUpdate: what Update asks for shows in this
// frame's pose, and LateUpdate may still adjust the pose. Normal animators run on scaled time
// (they stand still while the game is paused); updateMode UnscaledTime runs on real time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;
struct CompiledController;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator final : public Component {
public:
    Animator();
    ~Animator() override;

    // A stable 32-bit hash of a parameter or state name (FNV-1a), the id game code keeps.
    static int StringToHash(std::string_view name);

    // Designer fields.
    std::shared_ptr<const AnimatorController> controller;  // read when first played; see Rebind
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;  // otherwise re-enabling starts over from defaults

    // Parameters. Ids the controller does not have are ignored (reads give 0 / false).
    void SetFloat(int id, float value);
    // Moves the float towards `value` like a critically damped spring that takes about
    // `dampTime` seconds, over `deltaTime` seconds of this call.
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(int id) const;
    void SetInteger(int id, int value);
    int GetInteger(int id) const;
    void SetBool(int id, bool value);
    bool GetBool(int id) const;
    // A trigger stays set until a transition uses it (or it is reset).
    void SetTrigger(int id);
    void ResetTrigger(int id);
    bool IsParameterControlledByCurve(int) const { return false; }
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool HasParameter(int id) const;

    // States. Play jumps to a state at once (no fade), at `normalizedTime`.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    void Play(int stateHash, float normalizedTime = 0.0f);
    // The state playing (the one being left, during a cross-fade), and the one faded into.
    const std::string& GetCurrentStateName() const;
    const std::string& GetNextStateName() const;  // empty unless in a transition
    bool IsInTransition() const { return next_.state >= 0; }
    float GetCurrentNormalizedTime() const { return current_.time; }
    bool HasState(std::string_view stateName) const;
    // Weights of the current state's blend-tree children, in the order content lists them
    // (one weight of 1 for a single clip).
    std::vector<float> GetCurrentBlendWeights() const;

    // Reads the controller again and finds the body parts again (after either changed).
    void Rebind();
    // Advances by `deltaTime` seconds (already scaled as the update mode wants); the
    // AnimatorSystem calls it every frame. Tests and tools may call it directly.
    void Tick(float deltaTime);
    // Asks the memory for what a coming Tick reads, a few animators ahead of the one ticking:
    // stage 0 this object, 1 its lists, 2 its body parts (each stage needs the one before in cache).
    void Prefetch(int stage) const;

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "Animator"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int state = -1;
        float time = 0.0f;   // normalised, grows past 1 as it loops
        float prev = 0.0f;   // time before this frame's advance
        bool fresh = false;  // events at its start time still to fire
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
        float velocity = 0.0f;  // of the damped float
    };
    // What posing a part reads and writes each frame, packed: a body's parts are read every
    // frame, and the handles, read only when some object went, are kept apart in partHandles_.
    struct Part {
        Transform* live = nullptr;  // the handle's object, read again whenever any object was destroyed
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The last pose written and the rotation the transform held right after (a transform
        // keeps a position as given, a rotation normalised). While both still hold, writing the
        // same pose again would change nothing, so it is not written: an unmoved part keeps its
        // cached world pose and its children theirs.
        glm::vec3 wrotePosition{0.0f};
        glm::quat wroteRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat heldRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool written = false;
    };
    // A 1D blend tree weighs at most two neighbouring motions: `first` by `w0`, the next by `w1`.
    struct Blend {
        int first = 0;
        float w0 = 1.0f;
        float w1 = 0.0f;
    };

    bool Ensure();
    void ResetToDefaults();
    void BindParts();
    int FindParameter(int id) const;
    float StateRate(int state) const;
    Blend BlendOf(int state) const;
    bool TryTransitions();
    void StartTransition(int target, float duration, float offset);
    void Accumulate(const Playing& p, float weight);
    void Advance(Playing& p, float dt);
    void FireEvents(const Playing& p, float from, float to);
    void ApplyPose();

    std::shared_ptr<const CompiledController> compiled_;
    const AnimatorController* compiledFrom_ = nullptr;
    std::vector<Value> values_;
    std::vector<Part> parts_;
    std::vector<Handle<Transform>> partHandles_;  // one per part
    bool partsBound_ = false;
    std::uint64_t partsCheckedAt_ = ~std::uint64_t{0};  // Object::destroyedCount() when `live` was read
    bool wasEnabled_ = false;
    Playing current_;
    Playing next_;
    float fadeElapsed_ = 0.0f;
    float fadeDuration_ = 0.0f;
    // Scratch, kept to spare allocations each frame: the events due. (The pose being summed
    // is scratch shared by every animator: it is made and used up inside one ApplyPose.)
    struct Due {
        float at;
        const AnimationEvent* event;
    };
};

}  // namespace engine
